// The ASN.1 object model: element headers and primitive values, SEQUENCE
// with OPTIONAL and DEFAULT members, SEQUENCE OF lists and the explicit and
// implicit tagging wrappers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "asnbase.h"
#include "nuvexception.h"
#include "support/testder.h"

namespace {

using Bytes = TestDer::Bytes;

// Bytes from hexadecimal pairs; spaces only group them for the reader.
Bytes hex(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != ' ') digits += c;
    Bytes out;
    // Each pair of digits becomes one octet, so "2A" gives 42. A single digit left over at the end
    // is dropped.
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// Returns the encoding of an object. A failed write is recorded as a test failure but does not
// stop the test; the empty result then normally fails the caller's comparison as well.
Bytes der(const NUVASNObject& object) {
    NUVASNBuffer out;
    int rc = object.write(out);
    EXPECT_EQ(rc, 0) << "write";
    return rc == 0 ? out.bytes() : Bytes();
}

// Reads one element that must take up the whole input.
int decode(NUVASNObject& object, const Bytes& input) {
    // The cursor is checked only after a successful read, so tests that expect an error code can
    // use this helper too.
    NUVASNCBuffer cursor(input.data(), static_cast<uint32_t>(input.size()));
    int rc = object.read(cursor);
    if (rc == 0) {
        EXPECT_EQ(cursor.length, 0u) << "bytes left after the element";
    }
    return rc;
}

// Hides the concrete type behind the base class, so that one function pointer type in the table of
// malformed inputs can create any kind of object.
template <class T>
std::unique_ptr<NUVASNObject> make() {
    return std::make_unique<T>(0);
}

using IntList = NUVASNSequenceOf<NUVASNInteger>;

// A list of lists of itself: nesting of any depth.
class Nest : public NUVASNSequenceOf<Nest> {
public:
    explicit Nest(NUVASNSecurityType security) : NUVASNSequenceOf<Nest>(security) {}
};

Bytes nested(int depth) {
    Bytes out = hex("30 00");
    for (int i = 1; i < depth; ++i) out = TestDer::tlv(0x30, out);
    return out;
}

// Sample ::= SEQUENCE {
//     version   [0] EXPLICIT INTEGER DEFAULT 0,
//     serial    INTEGER,
//     critical  BOOLEAN DEFAULT FALSE,
//     note      IA5String OPTIONAL,
//     kind      OBJECT IDENTIFIER,
//     extras    [3] EXPLICIT SEQUENCE OF INTEGER OPTIONAL }
class Sample : public NUVASNSequence {
public:
    explicit Sample(NUVASNSecurityType security)
        : NUVASNSequence(security), version(0), serial(0), critical(0), note(0), kind(0), extras(0) {
        // The default belongs to the inner integer, and the explicit wrapper answers
        // is_default_value from it.
        version.inner.set_default_value(0);
        critical.set_default_value(false);
        note.set_optional(true);
        extras.set_optional(true);
        // The order of registration is the order of the members in the encoding, so it must follow
        // the definition above.
        for (NUVASNObject* member : std::initializer_list<NUVASNObject*>{&version, &serial, &critical, &note, &kind, &extras})
            register_child(member);
    }

    // The template arguments are the tag class and the tag number. Class 2 is context-specific,
    // and with the constructed bit number 0 gives the octet A0, and number 3 below gives A3.
    NUVASNExplicit<NUVASNInteger, 2, 0> version;
    NUVASNInteger serial;
    NUVASNBoolean critical;
    NUVASNIA5String note;
    NUVASNObjectID kind;
    NUVASNExplicit<IntList, 2, 3> extras;
};

const Bytes kSerial5 = hex("02 01 05");
// The first octet joins two arcs: 2A is 42, which is 1 * 40 + 2, so the value is 1.2.3.
const Bytes kKind123 = hex("06 02 2A 03");

// ---------------------------------------------------------------- refusals

struct Malformed {
    // It also becomes part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // A factory and not an object, so that each test reads into a fresh one.
    std::unique_ptr<NUVASNObject> (*make)();
    Bytes input;
    int error;
};

// GoogleTest finds this by its name and prints the case as its label instead of dumping the raw
// bytes of the struct.
void PrintTo(const Malformed& c, std::ostream* out) { *out << c.name; }

Bytes utc(const char* text) { return TestDer::text(TestDer::UtcTime, text); }
Bytes generalized(const char* text) { return TestDer::text(TestDer::GeneralizedTime, text); }

// "Evil" as BER may write it: a constructed UTF8String of "Ev" and "il".
const Bytes kSplitUtf8 = hex("2C 08 0C 02 45 76 0C 02 69 6C");

const Malformed kMalformed[] = {
    {"TruncatedHeader", make<NUVASNInteger>, hex("02"), NUVASN_ERR_TRUNCATED},
    {"TruncatedLongFormTag", make<NUVASNInteger>, hex("1F 81"), NUVASN_ERR_TRUNCATED},
    {"LongFormTagBelow31", make<NUVASNInteger>, hex("1F 02 01 00"), NUVASN_ERR_BAD_VALUE},
    {"LengthBeyondInput", make<NUVASNOctetString>, hex("04 05 01 02"), NUVASN_ERR_TRUNCATED},
    {"LongLengthBeyondInput", make<NUVASNOctetString>, hex("04 82 01 00 00"), NUVASN_ERR_TRUNCATED},
    {"TruncatedLengthOctets", make<NUVASNOctetString>, hex("04 84 00 00"), NUVASN_ERR_TRUNCATED},
    {"FiveOctetLength", make<NUVASNOctetString>, hex("04 85 00 00 00 00 01 00"), NUVASN_ERR_LENGTH},
    // DER lengths: definite, and in as few octets as they take.
    {"LongFormLengthThatFitsShortForm", make<NUVASNOctetString>, hex("04 81 05 01 02 03 04 05"), NUVASN_ERR_LENGTH},
    {"LongFormLengthWithLeadingZero", make<NUVASNOctetString>, hex("04 82 00 05 01 02 03 04 05"), NUVASN_ERR_LENGTH},
    {"LongFormLengthWithLeadingZeroAbove127", make<NUVASNOctetString>,
     TestDer::cat({hex("04 82 00 80"), Bytes(0x80, 0x41)}), NUVASN_ERR_LENGTH},
    {"IndefiniteLengthOnPrimitive", make<NUVASNOctetString>, hex("04 80 01 00 00"), NUVASN_ERR_INDEFINITE},
    {"IndefiniteLengthOfList", make<IntList>, hex("30 80 02 01 01 00 00"), NUVASN_ERR_INDEFINITE},
    {"IndefiniteLengthInsideList", make<NUVASNSequenceOf<IntList>>, hex("30 07 30 80 02 01 01 00 00"),
     NUVASN_ERR_INDEFINITE},
    {"IndefiniteLengthOfExplicitTag", make<NUVASNExplicit<NUVASNInteger, 2, 0>>, hex("A0 80 02 01 05 00 00"),
     NUVASN_ERR_INDEFINITE},
    {"WrongTag", make<NUVASNInteger>, hex("04 01 05"), NUVASN_ERR_TAG},
    // DER encodes strings and the other simple types primitive only.
    {"ConstructedOctetString", make<NUVASNOctetString>, hex("24 06 04 01 41 04 01 42"), NUVASN_ERR_CONSTRUCTED},
    {"ConstructedBitString", make<NUVASNBitString>, hex("23 08 03 02 00 41 03 02 00 42"), NUVASN_ERR_CONSTRUCTED},
    {"ConstructedUtf8String", make<NUVASNCharString>, kSplitUtf8, NUVASN_ERR_CONSTRUCTED},
    {"ConstructedIa5String", make<NUVASNIA5String>, hex("36 06 16 01 61 16 01 62"), NUVASN_ERR_CONSTRUCTED},
    {"ConstructedImplicitOctetString", make<NUVASNImplicit<NUVASNOctetString, 2, 0>>, hex("A0 03 04 01 41"),
     NUVASN_ERR_CONSTRUCTED},
    {"SequenceMemberInConstructedForm", make<Sample>, TestDer::sequence({hex("22 03 02 01 05"), kKind123}),
     NUVASN_ERR_CONSTRUCTED},
    {"BooleanOfTwoOctets", make<NUVASNBoolean>, hex("01 02 FF 00"), NUVASN_ERR_BAD_VALUE},
    {"BooleanTrueOtherThanFF", make<NUVASNBoolean>, hex("01 01 01"), NUVASN_ERR_BAD_VALUE},
    {"EmptyInteger", make<NUVASNInteger>, hex("02 00"), NUVASN_ERR_BAD_VALUE},
    {"NullWithContents", make<NUVASNNull>, hex("05 01 00"), NUVASN_ERR_BAD_VALUE},
    {"EmptyObjectId", make<NUVASNObjectID>, hex("06 00"), NUVASN_ERR_BAD_VALUE},
    {"ObjectIdArcWithLeading80", make<NUVASNObjectID>, hex("06 03 2A 80 01"), NUVASN_ERR_BAD_VALUE},
    {"ObjectIdUnterminatedArc", make<NUVASNObjectID>, hex("06 02 2A 86"), NUVASN_ERR_BAD_VALUE},
    {"ObjectIdArcBeyond63Bits", make<NUVASNObjectID>, hex("06 0B 2A 81 80 80 80 80 80 80 80 80 00"),
     NUVASN_ERR_BAD_VALUE},
    {"BitStringUnusedBitsBeyond7", make<NUVASNBitString>, hex("03 02 08 00"), NUVASN_ERR_BAD_VALUE},
    {"BitStringUnusedBitsWithoutOctets", make<NUVASNBitString>, hex("03 01 03"), NUVASN_ERR_BAD_VALUE},
    {"Utf8BadContinuation", make<NUVASNCharString>, hex("0C 02 C3 28"), NUVASN_ERR_BAD_VALUE},
    {"Utf8Overlong", make<NUVASNCharString>, hex("0C 02 C0 80"), NUVASN_ERR_BAD_VALUE},
    {"Utf8Surrogate", make<NUVASNCharString>, hex("0C 03 ED A0 80"), NUVASN_ERR_BAD_VALUE},
    {"Utf8BeyondU10FFFF", make<NUVASNCharString>, hex("0C 04 F4 90 80 80"), NUVASN_ERR_BAD_VALUE},
    {"Utf8TruncatedSequence", make<NUVASNCharString>, hex("0C 02 E2 82"), NUVASN_ERR_BAD_VALUE},
    {"BmpStringOddLength", make<NUVASNCharString>, hex("1E 03 00 41 00"), NUVASN_ERR_BAD_VALUE},
    {"Ia5StringEightBit", make<NUVASNIA5String>, hex("16 01 E9"), NUVASN_ERR_BAD_VALUE},
    {"Ia5StringGivenPrintable", make<NUVASNIA5String>, hex("13 01 41"), NUVASN_ERR_TAG},
    {"UtcTimeMonth13", make<NUVASNUTCTime>, utc("491301000000Z"), NUVASN_ERR_BAD_VALUE},
    {"UtcTimeFebruary30", make<NUVASNUTCTime>, utc("490230000000Z"), NUVASN_ERR_BAD_VALUE},
    {"UtcTimeWithoutZone", make<NUVASNUTCTime>, utc("490101000000"), NUVASN_ERR_BAD_VALUE},
    {"UtcTimeBadOffset", make<NUVASNUTCTime>, utc("490101000000+2400"), NUVASN_ERR_BAD_VALUE},
    // Times in the DER forms only: seconds written, Z, no fraction.
    {"UtcTimeWithoutSeconds", make<NUVASNUTCTime>, utc("4901010000Z"), NUVASN_ERR_BAD_VALUE},
    {"UtcTimeWithOffset", make<NUVASNUTCTime>, utc("490101000000+0100"), NUVASN_ERR_BAD_VALUE},
    {"UtcTimeWithFraction", make<NUVASNUTCTime>, utc("490101000000.5Z"), NUVASN_ERR_BAD_VALUE},
    {"UtcTimeWithLowerCaseZone", make<NUVASNUTCTime>, utc("490101000000z"), NUVASN_ERR_BAD_VALUE},
    {"GeneralizedTimeWithFraction", make<NUVASNGeneralizedTime>, generalized("20500101000000.5Z"),
     NUVASN_ERR_BAD_VALUE},
    {"GeneralizedTimeWithOffset", make<NUVASNGeneralizedTime>, generalized("20500101000000+0100"),
     NUVASN_ERR_BAD_VALUE},
    {"GeneralizedTimeWithoutZone", make<NUVASNGeneralizedTime>, generalized("20500101000000"), NUVASN_ERR_BAD_VALUE},
    {"GeneralizedTimeWithoutSeconds", make<NUVASNGeneralizedTime>, generalized("205001010000Z"),
     NUVASN_ERR_BAD_VALUE},
    {"GeneralizedTimeOfHoursOnly", make<NUVASNGeneralizedTime>, generalized("2050010100Z"), NUVASN_ERR_BAD_VALUE},
    {"TimeWithOffset", make<NUVASNOrvelTime>, generalized("20500101000000-0100"), NUVASN_ERR_BAD_VALUE},
    {"GeneralizedTimeFebruary29NotLeap", make<NUVASNGeneralizedTime>, generalized("21000229000000Z"),
     NUVASN_ERR_BAD_VALUE},
    {"GeneralizedTimeHour24", make<NUVASNGeneralizedTime>, generalized("20240101240000Z"), NUVASN_ERR_BAD_VALUE},
    {"GeneralizedTimeEmptyFraction", make<NUVASNGeneralizedTime>, generalized("20240101000000.Z"),
     NUVASN_ERR_BAD_VALUE},
    {"TimeOfNeitherForm", make<NUVASNOrvelTime>, TestDer::text(0x13, "491231235959Z"), NUVASN_ERR_TAG},
    {"ListElementOverrunsList", make<IntList>, hex("30 03 02 02 01 05"), NUVASN_ERR_TRUNCATED},
    {"NestingBeyondDepthLimit", make<Nest>, nested(100), NUVASN_ERR_TOO_DEEP},
    // An ANY is held as its bytes, so what a typed decode refuses it refuses
    // too, at any depth inside it.
    {"ConstructedStringInAny", make<NUVASNAny>, kSplitUtf8, NUVASN_ERR_CONSTRUCTED},
    {"ConstructedStringDeepInAny", make<NUVASNAny>, TestDer::sequence({TestDer::tlv(0xA0, kSplitUtf8)}),
     NUVASN_ERR_CONSTRUCTED},
    {"ConstructedIntegerInAny", make<NUVASNAny>, hex("22 03 02 01 05"), NUVASN_ERR_CONSTRUCTED},
    {"IndefiniteLengthOfAny", make<NUVASNAny>, hex("30 80 02 01 05 00 00"), NUVASN_ERR_INDEFINITE},
    {"IndefiniteLengthInsideAny", make<NUVASNAny>, hex("30 07 30 80 02 01 05 00 00"), NUVASN_ERR_INDEFINITE},
    {"LongFormLengthInsideAny", make<NUVASNAny>, hex("30 04 04 81 01 00"), NUVASN_ERR_LENGTH},
    {"BooleanTrueOtherThanFFInAny", make<NUVASNAny>, hex("30 03 01 01 01"), NUVASN_ERR_BAD_VALUE},
    {"UtcTimeWithoutSecondsInAny", make<NUVASNAny>, TestDer::sequence({utc("4901010000Z")}), NUVASN_ERR_BAD_VALUE},
    {"GeneralizedTimeWithFractionInAny", make<NUVASNAny>, generalized("20500101000000.5Z"), NUVASN_ERR_BAD_VALUE},
    {"ElementInsideAnyOverrunsIt", make<NUVASNAny>, hex("30 03 02 02 01"), NUVASN_ERR_TRUNCATED},
    {"NestingInAnyBeyondDepthLimit", make<NUVASNAny>, nested(100), NUVASN_ERR_TOO_DEEP},
    {"SequenceMandatoryMemberMissing", make<Sample>, TestDer::sequence({kKind123}), NUVASN_ERR_TAG},
    {"SequenceEndsBeforeMandatoryMember", make<Sample>, TestDer::sequence({kSerial5}), NUVASN_ERR_MISSING},
    {"SequenceMembersOutOfOrder", make<Sample>, TestDer::sequence({kKind123, kSerial5}), NUVASN_ERR_TAG},
    {"SequenceExtraMember", make<Sample>, TestDer::sequence({kSerial5, kKind123, hex("05 00")}),
     NUVASN_ERR_TRAILING},
    {"ExplicitWrongInnerTag", make<NUVASNExplicit<NUVASNOctetString, 2, 0>>, hex("A0 03 02 01 05"), NUVASN_ERR_TAG},
    {"ExplicitDefaultWithoutInnerElement", make<Sample>, TestDer::sequence({hex("A0 00"), kSerial5, kKind123}),
     NUVASN_ERR_MISSING},
    {"ExplicitDefaultWithWrongInnerTag", make<Sample>, TestDer::sequence({hex("A0 03 04 01 02"), kSerial5, kKind123}),
     NUVASN_ERR_MISSING},
    {"ExplicitTrailingInnerBytes", make<Sample>,
     TestDer::sequence({hex("A0 06 02 01 02 02 01 03"), kSerial5, kKind123}), NUVASN_ERR_TRAILING},
};

class AsnMalformedTest : public testing::TestWithParam<Malformed> {};

// Besides the code, this pins down that a failed read gives back the cursor untouched, in position
// and in length, so that a caller may read the same octets again as something else.
TEST_P(AsnMalformedTest, IsRefusedAndTheCursorStays) {
    const Malformed& c = GetParam();
    std::unique_ptr<NUVASNObject> object = c.make();
    NUVASNCBuffer cursor(c.input.data(), static_cast<uint32_t>(c.input.size()));
    EXPECT_EQ(object->read(cursor), c.error);
    EXPECT_EQ(cursor.data, c.input.data());
    EXPECT_EQ(cursor.length, c.input.size());
}

// The first argument is empty on purpose, so the tests carry no instantiation prefix, and the
// lambda names each one after its row instead of its index.
INSTANTIATE_TEST_SUITE_P(, AsnMalformedTest, testing::ValuesIn(kMalformed),
                         [](const testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

TEST(AsnDepthTest, NestingUpToTheLimitDecodesAfterADeeperOneFailed) {
    Nest tooDeep(0);
    EXPECT_EQ(decode(tooDeep, nested(NUVASNObject::kMaxDepth + 1)), NUVASN_ERR_TOO_DEEP);
    Nest deepest(0);
    ASSERT_EQ(decode(deepest, nested(NUVASNObject::kMaxDepth)), 0);
    const NUVASNComposite* level = &deepest;
    int depth = 1;
    while (level->get_child_count() == 1) {
        level = static_cast<const NUVASNComposite*>(level->get_child(0));
        ++depth;
    }
    EXPECT_EQ(depth, NUVASNObject::kMaxDepth);
    NUVASNAny any(0);
    EXPECT_EQ(decode(any, nested(NUVASNObject::kMaxDepth)), 0);
}

// What DER leaves to BER but deployed certificates carry stays accepted,
// and is kept as received: a DEFAULT value written out, SET OF elements
// out of order, an INTEGER with a redundant leading octet. Long-form
// lengths from 128 up, and BOOLEAN and times in their DER forms, are DER.
TEST(AsnDerTest, WhatDeployedCertificatesCarryStaysAccepted) {
    const struct {
        const char* name;
        std::unique_ptr<NUVASNObject> (*make)();
        Bytes input;
    } cases[] = {
        {"DefaultWrittenOut", make<Sample>, TestDer::sequence({kSerial5, hex("01 01 00"), kKind123})},
        {"SetOfOutOfOrder", make<NUVASNAny>, hex("31 06 02 01 02 02 01 01")},
        {"RedundantLeadingOctet", make<NUVASNInteger>, hex("02 02 00 05")},
        {"RedundantLeadingOctetInAny", make<NUVASNAny>, hex("30 04 02 02 FF 80")},
        {"LongFormLengthOf128", make<NUVASNOctetString>, TestDer::cat({hex("04 81 80"), Bytes(0x80, 0x41)})},
        {"LongFormLengthOf128InAny", make<NUVASNAny>,
         TestDer::cat({hex("30 82 01 86 04 82 01 82"), Bytes(0x182, 0x41)})},
        {"BooleansInAny", make<NUVASNAny>, hex("30 06 01 01 FF 01 01 00")},
        {"TimesInAny", make<NUVASNAny>, TestDer::sequence({utc("491231235959Z"), generalized("20491231235959Z")})},
        {"ContextTaggedPrimitiveInAny", make<NUVASNAny>, TestDer::sequence({hex("81 01 01"), hex("A0 02 80 00")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<NUVASNObject> object = c.make();
        ASSERT_EQ(decode(*object, c.input), 0);
        EXPECT_EQ(der(*object), c.input);
    }
}

// ---------------------------------------------------------------- primitives

TEST(AsnIntegerTest, ValuesRoundTripThroughMinimalEncodings) {
    // The values sit on either side of a change in length. 128 needs a leading 00, because 80
    // alone means -128, and -129 is the first negative value that needs two octets, FF 7F. The
    // eight-octet rows presume a long of 64 bits.
    const struct {
        long value;
        const char* der;
    } cases[] = {
        {0, "02 01 00"},
        {127, "02 01 7F"},
        {128, "02 02 00 80"},
        {-1, "02 01 FF"},
        {-128, "02 01 80"},
        {-129, "02 02 FF 7F"},
        {LONG_MIN, "02 08 80 00 00 00 00 00 00 00"},
        {LONG_MAX, "02 08 7F FF FF FF FF FF FF FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        NUVASNInteger written(0);
        ASSERT_EQ(written.set_value(c.value), 0);
        EXPECT_EQ(der(written), hex(c.der));
        // A second object is used for reading, so the value checked below can only come from the
        // decoded octets.
        NUVASNInteger read(0);
        ASSERT_EQ(decode(read, hex(c.der)), 0);
        long value = 0;
        ASSERT_EQ(read.get_value(value), 0);
        EXPECT_EQ(value, c.value);
    }
}

// Decoding accepts integers of any of these lengths; only the conversion to long reports a range
// error. Of the nine-octet values, 00 followed by 7F FF and so on is LONG_MAX with a sign octet
// that adds nothing, so it fits. The row beginning with 01 is 2^64, whose low eight octets are all
// zero and would pass for 0 if the first were ignored.
TEST(AsnIntegerTest, NineOctetValuesFitALongOnlyWithARedundantSignOctet) {
    const struct {
        const char* der;
        int rc;
        long value;
    } cases[] = {
        {"02 09 00 80 00 00 00 00 00 00 00", NUVASN_ERR_RANGE, 0},  // 2^63
        {"02 09 FF 7F FF FF FF FF FF FF FF", NUVASN_ERR_RANGE, 0},  // -2^63 - 1
        {"02 09 01 00 00 00 00 00 00 00 00", NUVASN_ERR_RANGE, 0},
        {"02 09 00 7F FF FF FF FF FF FF FF", 0, LONG_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.der);
        const Bytes input = hex(c.der);
        NUVASNInteger number(0);
        ASSERT_EQ(decode(number, input), 0);
        long value = 0;
        EXPECT_EQ(number.get_value(value), c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(value, c.value);
        }
        // The octets themselves stay readable, as for a long serial number.
        const unsigned char* bytes = nullptr;
        unsigned int length = 0;
        ASSERT_EQ(number.get_value(bytes, length), 0);
        // Skipping two octets leaves the contents, as the tag and the short length take one octet
        // each. The redundant 00 or FF must still be there.
        EXPECT_EQ(Bytes(bytes, bytes + length), Bytes(input.begin() + 2, input.end()));
    }
}

// Arcs are written in groups of seven bits, the high bit marking that more follow. In 2.999.3 the
// first two arcs join to 2 * 40 + 999 = 1079, which is 8 * 128 + 55 and so becomes 88 37. The last
// row holds 2^63 - 1, the largest arc accepted: nine groups with all bits set.
TEST(AsnObjectIdTest, DottedTextRoundTrips) {
    const struct {
        const char* dotted;
        const char* der;
    } cases[] = {
        {"1.2.840.113549.1.1.11", "06 09 2A 86 48 86 F7 0D 01 01 0B"},
        {"2.5.29.15", "06 03 55 1D 0F"},
        {"0.39", "06 01 27"},
        {"2.999.3", "06 03 88 37 03"},
        {"1.2.9223372036854775807", "06 0A 2A FF FF FF FF FF FF FF FF 7F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dotted);
        NUVASNObjectID written(0);
        ASSERT_EQ(written.set_value(c.dotted), 0);
        EXPECT_EQ(der(written), hex(c.der));
        NUVASNObjectID read(0);
        ASSERT_EQ(decode(read, hex(c.der)), 0);
        EXPECT_EQ(read.to_string(), c.dotted);
        EXPECT_EQ(NUVASNObjectID::compare(read, written), 0);
        // Checks the raw arcs as a third way of comparing, next to the text and compare.
        EXPECT_TRUE(read.is_equal(written.arcs().data(), static_cast<unsigned int>(written.arcs().size())));
    }
}

// An identifier needs at least two arcs, the first at most 2, and the second at most 39 when the
// first is 0 or 1. That rules out "1", "3.1" and "1.40". 18446744073709551616 is 2^64, which would
// wrap to 0 in a 64-bit arc if overflow went unnoticed.
TEST(AsnObjectIdTest, MalformedDottedTextIsRefused) {
    for (const char* dotted : {"", "1", "3.1", "1.40", "1..2", "1.2.", ".1.2", "1.a", "-1.2", " 1.2",
                               "1.2.18446744073709551616", "1.2.99999999999999999999"}) {
        SCOPED_TRACE(dotted);
        NUVASNObjectID oid(0);
        EXPECT_NE(oid.set_value(dotted), 0);
        // Text that is refused must not leave the arcs read so far behind as a value.
        EXPECT_FALSE(oid.is_valid());
    }
}

TEST(AsnObjectIdTest, IsEqualComparesEveryArc) {
    static const unsigned long kKeyUsage[] = {2, 5, 29, 15};
    static const unsigned long kOther[] = {2, 5, 29, 16};
    NUVASNObjectID oid(0);
    EXPECT_FALSE(oid.is_equal(kKeyUsage, 4));  // no value yet
    ASSERT_EQ(oid.set_value(kKeyUsage, 4), 0);
    EXPECT_TRUE(oid.is_equal(kKeyUsage, 4));
    // The first three arcs agree, so only the comparison of the counts can tell these apart.
    EXPECT_FALSE(oid.is_equal(kKeyUsage, 3));
    EXPECT_FALSE(oid.is_equal(kOther, 4));

    NUVASNObjectID prefix(0), other(0);
    ASSERT_EQ(prefix.set_value(kKeyUsage, 3), 0);
    ASSERT_EQ(other.set_value(kOther, 4), 0);
    EXPECT_LT(NUVASNObjectID::compare(prefix, oid), 0);
    EXPECT_LT(NUVASNObjectID::compare(oid, other), 0);
    EXPECT_GT(NUVASNObjectID::compare(other, prefix), 0);
}

// A copy holds every arc of its source, whether they fit in place or not,
// replaces the arcs it held, and a copy onto itself keeps them.
TEST(AsnObjectIdTest, CopiesHoldTheSourcesArcs) {
    NUVASNObjectID held(0);
    ASSERT_EQ(held.set_value("1.2.3.4.5.6.7.8.9.10.11.12.13"), 0);
    for (const char* dotted : {"2.5.29.15", "1.3.6.1.4.1.311.21.8.1.2.3.4.5.6"}) {
        SCOPED_TRACE(dotted);
        NUVASNObjectID source(0);
        ASSERT_EQ(source.set_value(dotted), 0);
        ASSERT_EQ(held.copy_value(source), 0);
        EXPECT_EQ(held.to_string(), dotted);
        EXPECT_EQ(NUVASNObjectID::compare(held, source), 0);
        ASSERT_EQ(held.copy_value(held), 0);
        EXPECT_EQ(held.to_string(), dotted);
    }
}

TEST(AsnBitStringTest, LengthIsCountedInBitsAndUnusedBitsAreCleared) {
    const unsigned char bits[] = {0xFF};
    NUVASNBitString written(0);
    // Only the top three bits of FF are kept, giving E0, and the octet before it counts the 5
    // unused bits.
    ASSERT_EQ(written.set_value(bits, 3), 0);
    EXPECT_EQ(der(written), hex("03 02 05 E0"));

    NUVASNBitString read(0);
    // Two octets hold 16 bits, of which 7 are unused, so 9 remain. Bit 0 is the highest bit of the
    // first octet: A0 has bits 0 and 2 set, and 80 supplies bit 8.
    ASSERT_EQ(decode(read, hex("03 03 07 A0 80")), 0);
    const unsigned char* bytes = nullptr;
    unsigned int count = 0;
    ASSERT_EQ(read.get_value(bytes, count), 0);
    EXPECT_EQ(count, 9u);
    EXPECT_EQ(Bytes(bytes, bytes + 2), hex("A0 80"));
    // Bits 0 and 8 fall in different octets, so a count from the wrong end of an octet or a wrong
    // octet index would show.
    EXPECT_TRUE(read.get_bit(0));
    EXPECT_FALSE(read.get_bit(1));
    EXPECT_TRUE(read.get_bit(8));
    EXPECT_FALSE(read.get_bit(9));  // beyond the string
}

// ---------------------------------------------------------------- times

TEST(AsnTimeTest, TimeTakesUtcTimeFrom1950To2049AndGeneralizedTimeOutside) {
    // The pairs lie one second apart at both borders. A two-digit year from 50 to 99 means 19xx
    // and from 00 to 49 means 20xx, so "491231235959Z" is the last second of 2049, while the same
    // day in 1949 needs four digits.
    const struct {
        long seconds;
        unsigned char tag;
        const char* text;
    } cases[] = {
        {-631152001, TestDer::GeneralizedTime, "19491231235959Z"},
        {-631152000, TestDer::UtcTime, "500101000000Z"},
        {0, TestDer::UtcTime, "700101000000Z"},
        {2524607999, TestDer::UtcTime, "491231235959Z"},
        {2524608000, TestDer::GeneralizedTime, "20500101000000Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NUVASNOrvelTime written(0);
        ASSERT_EQ(written.set_seconds(c.seconds), 0);
        // Alternative 0 is UTCTime and alternative 1 is GeneralizedTime; setting the seconds has
        // to choose between them by the year.
        EXPECT_EQ(written.selected(), c.tag == TestDer::UtcTime ? 0 : 1);
        EXPECT_EQ(der(written), TestDer::text(c.tag, c.text));

        NUVASNOrvelTime read(0);
        ASSERT_EQ(decode(read, TestDer::text(c.tag, c.text)), 0);
        long seconds = 0;
        ASSERT_EQ(read.get_value(seconds), 0);
        EXPECT_EQ(seconds, c.seconds);
        EXPECT_EQ(NUVASNOrvelTime::compare(read, written), 0);
    }
    // Instants whose year no time type can write, one of them in the year 2^32 + 2000.
    for (long seconds : {LONG_MAX, LONG_MIN, 135536077748188800L}) {
        SCOPED_TRACE(seconds);
        // The year 2^32 + 2000 would turn into 2000 if it were cut to 32 bits, and so pass for an
        // ordinary date. A refused value must leave the object without one.
        NUVASNOrvelTime absurd(0);
        EXPECT_NE(absurd.set_seconds(seconds), 0);
        EXPECT_FALSE(absurd.is_valid());
    }
}

// The written text against the C library's calendar: every field two
// digits, the GeneralizedTime year four, over the years each type writes.
TEST(AsnTimeTest, WrittenTimesSpellTheCalendarFieldsOfTheCLibrary) {
    constexpr long kYear0 = -62167219200L;    // 0000-01-01T00:00:00Z
    constexpr long kYear10000 = 253402300800L;  // 10000-01-01T00:00:00Z
    for (long seconds = kYear0; seconds < kYear10000; seconds += 98765432L + seconds % 7919) {
        SCOPED_TRACE(seconds);
        const time_t instant = static_cast<time_t>(seconds);
        std::tm f{};
        ASSERT_NE(gmtime_r(&instant, &f), nullptr);
        char text[32];
        std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02dZ", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
                      f.tm_hour, f.tm_min, f.tm_sec);
        NUVASNGeneralizedTime generalized(0);
        ASSERT_EQ(generalized.set_seconds(seconds), 0);
        EXPECT_EQ(der(generalized), TestDer::text(TestDer::GeneralizedTime, text));
        NUVASNUTCTime utc(0);
        const bool utcYear = f.tm_year + 1900 >= 1950 && f.tm_year + 1900 <= 2049;
        ASSERT_EQ(utc.set_seconds(seconds), utcYear ? 0 : NUVASN_ERR_RANGE);
        if (utcYear) {
            EXPECT_EQ(der(utc), TestDer::text(TestDer::UtcTime, text + 2));
        }
    }
    for (long seconds : {kYear0 - 1, kYear10000}) {
        NUVASNGeneralizedTime generalized(0);
        EXPECT_EQ(generalized.set_seconds(seconds), NUVASN_ERR_RANGE) << seconds;
    }
}

// A GeneralizedTime before 2050 is not the form DER certificates use, yet
// it is accepted as the time it writes.
TEST(AsnTimeTest, GeneralizedTimeGivesItsFieldsWithoutFractionOrOffset) {
    NUVASNGeneralizedTime time(0);
    ASSERT_EQ(decode(time, generalized("20240229123456Z")), 0);
    int year, month, day, hour, minute, second, offsetHours = -1, offsetMinutes = -1;
    long fraction = -1;
    ASSERT_EQ(time.get_value(year, month, day, hour, minute, second, fraction, offsetHours, offsetMinutes), 0);
    EXPECT_EQ((std::vector<int>{year, month, day, hour, minute, second}), (std::vector<int>{2024, 2, 29, 12, 34, 56}));
    EXPECT_EQ(fraction, 0);
    EXPECT_EQ(offsetHours, 0);
    EXPECT_EQ(offsetMinutes, 0);
    long seconds = 0;
    ASSERT_EQ(time.get_value(seconds), 0);
    EXPECT_EQ(seconds, 1709210096);
}

// ---------------------------------------------------------------- SEQUENCE

TEST(AsnSequenceTest, OptionalAndDefaultMembersDecodeAndReencodeIdentically) {
    // An extras count of 0 stands for an absent member. The rows leave out different members, so
    // the decoder has to skip an optional or defaulted member whenever the next tag belongs to a
    // later one.
    const struct {
        const char* name;
        Bytes input;
        long version;
        bool critical;
        bool notePresent;
        unsigned int extras;
    } cases[] = {
        {"AllPresent",
         TestDer::sequence({hex("A0 03 02 01 02"), kSerial5, hex("01 01 FF"), TestDer::text(0x16, "x"), kKind123,
                            hex("A3 05 30 03 02 01 07")}),
         2, true, true, 1},
        {"DefaultsAndOptionalsAbsent", TestDer::sequence({kSerial5, kKind123}), 0, false, false, 0},
        {"OnlyTheNote", TestDer::sequence({kSerial5, TestDer::text(0x16, "x"), kKind123}), 0, false, true, 0},
        {"OnlyTheExtras", TestDer::sequence({kSerial5, kKind123, hex("A3 08 30 06 02 01 07 02 01 08")}), 0, false,
         false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sample sample(0);
        ASSERT_EQ(decode(sample, c.input), 0);
        // The initial -1 is no expected version, so a getter that succeeds without writing would
        // be noticed.
        long value = -1;
        ASSERT_EQ(sample.version.inner.get_value(value), 0);
        EXPECT_EQ(value, c.version);
        // This shortcut works because 0 is the default and the only other version in the table is
        // 2.
        EXPECT_EQ(sample.version.is_default_value(), c.version == 0);
        // Starts as the opposite of the expected value, so the getter has to write it for the next
        // check to pass.
        bool critical = !c.critical;
        ASSERT_EQ(sample.critical.get_value(critical), 0);
        EXPECT_EQ(critical, c.critical);
        EXPECT_EQ(sample.serial.get_value(value), 0);
        EXPECT_EQ(value, 5);
        EXPECT_EQ(sample.note.is_present(), c.notePresent);
        EXPECT_EQ(sample.extras.is_present(), c.extras != 0);
        EXPECT_EQ(sample.extras.inner.size(), c.extras);
        EXPECT_EQ(sample.kind.to_string(), "1.2.3");

        sample.invalidate_encoding();  // encode from the values, not the received bytes
        // The inputs are already in DER, with defaults left out, so encoding from the values must
        // give back the same octets.
        EXPECT_EQ(der(sample), c.input);
    }
}

TEST(AsnSequenceTest, MembersHoldingTheirDefaultAreOmitted) {
    Sample sample(0);
    ASSERT_EQ(sample.serial.set_value(5L), 0);
    ASSERT_EQ(sample.kind.set_value("1.2.3"), 0);
    // Setting a member to its default explicitly must have the same effect as never setting it,
    // since DER does not allow a default value to be written.
    ASSERT_EQ(sample.version.inner.set_value(0L), 0);
    ASSERT_EQ(sample.critical.set_value(false), 0);
    EXPECT_TRUE(sample.version.is_default_value());
    EXPECT_EQ(der(sample), TestDer::sequence({kSerial5, kKind123}));

    // The sample has been written once by now, so this also shows that a change deep in the
    // wrapper's inner value is noticed by the enclosing sequence.
    ASSERT_EQ(sample.version.inner.set_value(2L), 0);
    EXPECT_FALSE(sample.version.is_default_value());
    EXPECT_EQ(der(sample), TestDer::sequence({hex("A0 03 02 01 02"), kSerial5, kKind123}));
}

// A member removed or added after the encoding was cached makes the cache
// stale: the next write reflects the change.
TEST(AsnSequenceTest, AddingOrRemovingAMemberAfterWritingReencodes) {
    // The same sample goes through writing with the note, without it and with it again, so both a
    // removal and an addition meet an encoding cached just before.
    Sample sample(0);
    ASSERT_EQ(sample.serial.set_value(5L), 0);
    ASSERT_EQ(sample.kind.set_value("1.2.3"), 0);
    ASSERT_EQ(sample.note.set_value(NUVASN_IA5String, "n"), 0);
    const Bytes withNote = TestDer::sequence({kSerial5, hex("16 01 6E"), kKind123});
    EXPECT_EQ(der(sample), withNote);
    // Emptying drops the value but leaves the member registered and optional, so it is omitted now
    // and can be set again below.
    sample.note.empty();
    EXPECT_EQ(der(sample), TestDer::sequence({kSerial5, kKind123}));
    ASSERT_EQ(sample.note.set_value(NUVASN_IA5String, "n"), 0);
    EXPECT_EQ(der(sample), withNote);
}

// ---------------------------------------------------------------- SEQUENCE OF

// An element that counts its instances, so that a list can be shown to
// delete each element it made exactly once.
class CountedInteger : public NUVASNInteger {
public:
    // Counts every construction, including objects a test creates directly, not only those made by
    // a list.
    explicit CountedInteger(NUVASNSecurityType security) : NUVASNInteger(security) { ++created; }
    ~CountedInteger() override { ++destroyed; }
    static inline int created = 0;
    static inline int destroyed = 0;
};

using CountedList = NUVASNSequenceOf<CountedInteger>;

// Collects the numbers in list order. An element without a readable value is recorded as a failure
// and appears as 0, so the positions of the others do not shift.
std::vector<long> values(const CountedList& list) {
    std::vector<long> out;
    for (unsigned int i = 0; i < list.get_child_count(); ++i) {
        long value = 0;
        EXPECT_EQ(list.at(i)->get_value(value), 0);
        out.push_back(value);
    }
    return out;
}

// Every test leaves as many elements destroyed as it created.
class AsnSequenceOfTest : public testing::Test {
protected:
    // The counters are static and keep their values from one test to the next, so each test must
    // start them from zero.
    void SetUp() override { CountedInteger::created = CountedInteger::destroyed = 0; }
    // This runs after the test body has ended, when its local lists are gone. A leaked element
    // leaves the destroyed count short, and a double deletion makes it too high.
    void TearDown() override { EXPECT_EQ(CountedInteger::destroyed, CountedInteger::created); }
};

TEST_F(AsnSequenceOfTest, DecodeReplacesWhatTheListHeld) {
    const struct {
        Bytes input;
        std::vector<long> values;
    } cases[] = {
        {hex("30 00"), {}},
        {hex("30 03 02 01 04"), {4}},
    };
    for (const auto& c : cases) {
        CountedList list(0);
        // Gives the list two elements first. The second decode must drop both, even when the new
        // input is empty and no element comes in to replace them.
        ASSERT_EQ(decode(list, hex("30 06 02 01 01 02 01 02")), 0);
        ASSERT_EQ(decode(list, c.input), 0);
        EXPECT_EQ(values(list), c.values);
        // Catches an encoding cached by the first decode that was kept past the second.
        EXPECT_EQ(der(list), c.input);
    }
}

TEST_F(AsnSequenceOfTest, EmptyContentsLeaveTheCursorWhereItWas) {
    const Bytes after = hex("05 00");
    CountedList list(0);
    // The list starts with one element, so the count of 0 below proves that decoding empty
    // contents clears it.
    ASSERT_NE(list.add_child(), nullptr);
    NUVASNCBuffer cursor(after.data(), static_cast<uint32_t>(after.size()));
    // A length of 0 on a list of definite length means no contents at all. The 05 00 behind the
    // cursor belongs to whatever follows and must not be read as an element.
    EXPECT_EQ(list.decode_value(cursor, 0), 0);
    EXPECT_EQ(list.get_child_count(), 0u);
    EXPECT_EQ(cursor.data, after.data());
    EXPECT_EQ(cursor.length, after.size());
}

TEST_F(AsnSequenceOfTest, MalformedElementEndsTheDecodeWithItsCode) {
    // The second element is in turn an integer without octets, an element with the wrong tag, and
    // one whose length of 127 runs past the end.
    for (const char* second : {"02 00", "04 01 00", "02 7F 01"}) {
        SCOPED_TRACE(second);
        CountedInteger probe(0);
        // The expected code comes from reading the bad element alone, so the test demands that the
        // list passes it on unchanged without fixing which code it is.
        const int expected = decode(probe, hex(second));
        ASSERT_NE(expected, 0);

        const Bytes contents = TestDer::cat({hex("02 01 01"), hex(second), hex("02 01 03")});
        CountedList list(0);
        NUVASNCBuffer cursor(contents.data(), static_cast<uint32_t>(contents.size()));
        EXPECT_EQ(list.decode_value(cursor, static_cast<unsigned int>(contents.size())), expected);
        // The element before the bad one is kept, and the good one after it is never reached.
        EXPECT_EQ(values(list), std::vector<long>{1});
        // Although one element was read, the cursor returns to the start of the contents.
        EXPECT_EQ(cursor.data, contents.data());
        EXPECT_EQ(cursor.length, contents.size());
    }
}

// Decoded elements keep their encodings as views of one copy of the input,
// which must stay theirs once the caller's buffer is gone.
TEST_F(AsnSequenceOfTest, EncodingsOutliveTheInputTheyWereDecodedFrom) {
    const Bytes original = hex("30 0A 30 03 02 01 01 30 03 02 01 02");
    NUVASNSequenceOf<CountedList> lists(0);
    auto input = std::make_unique<Bytes>(original);
    ASSERT_EQ(decode(lists, *input), 0);
    input.reset();
    EXPECT_EQ(der(lists), original);
    EXPECT_EQ(der(*lists.at(1)), hex("30 03 02 01 02"));
    EXPECT_EQ(der(*lists.at(1)->at(0)), hex("02 01 02"));
}

// Which members were present at the last write is kept for lists of any
// length: an element emptied since, past the first 64, still makes the
// cached encoding stale.
TEST_F(AsnSequenceOfTest, AnElementEmptiedAfterDecodingIsNoticedAtAnyPosition) {
    Bytes contents;
    // Builds the contents of 70 integers, so that the positions run from 0 to 69 and go past 64.
    for (int i = 0; i < 70; ++i) contents = TestDer::cat({contents, TestDer::integer(i)});
    // One position lies within the first 64 and the other beyond them.
    for (unsigned int emptied : {3u, 69u}) {
        SCOPED_TRACE(emptied);
        CountedList list(0);
        ASSERT_EQ(decode(list, TestDer::tlv(TestDer::Sequence, contents)), 0);
        list.at(emptied)->empty();
        NUVASNBuffer out;
        // An emptied element has no value to write and is not optional, so a fresh encoding must
        // fail. Success would mean that the cached octets were returned.
        EXPECT_EQ(list.write(out), NUVASN_ERR_INVALID);
    }
}

TEST_F(AsnSequenceOfTest, DeleteChildRemovesOneElement) {
    CountedList list(0);
    ASSERT_EQ(decode(list, hex("30 09 02 01 0A 02 01 14 02 01 1E")), 0);
    // The valid positions are 0 to 2. A position one past the end is refused with its own code,
    // and neither the list nor its elements may change.
    EXPECT_EQ(list.delete_child(3), 0x4E80005);
    EXPECT_EQ(list.get_child_count(), 3u);
    EXPECT_EQ(CountedInteger::destroyed, 0);

    EXPECT_EQ(list.delete_child(1), 0);
    // The removed element is deleted at once and not only with the list.
    EXPECT_EQ(CountedInteger::destroyed, 1);
    EXPECT_EQ(list.get_child_count(), 2u);
    // 0A, 14 and 1E are 10, 20 and 30; taking out position 1 removes the 20 and closes the gap.
    EXPECT_EQ(values(list), (std::vector<long>{10, 30}));
    EXPECT_EQ(der(list), hex("30 06 02 01 0A 02 01 1E"));
}

TEST_F(AsnSequenceOfTest, AddChildAppendsElementsOfTheListsSecurityType) {
    // The list is made with security type 1, unlike the 0 used elsewhere, so that an element
    // created with a fixed 0 would be noticed.
    CountedList list(1);
    CountedInteger* first = list.add_child();
    CountedInteger* second = list.add_child();
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->set_value(1L), 0);
    ASSERT_EQ(second->set_value(2L), 0);
    // The pointer from the first call must stay valid after the second element is added.
    EXPECT_EQ(list.at(0), first);
    EXPECT_EQ(first->get_security(), 1);
    EXPECT_EQ(der(list), hex("30 06 02 01 01 02 01 02"));

    // Called without a position, it inserts at the front. The list has been written before, so the
    // insertion must also make the cached encoding stale.
    CountedInteger* front = list.add_child_before();
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(front->set_value(0L), 0);
    EXPECT_EQ(der(list), hex("30 09 02 01 00 02 01 01 02 01 02"));
}

TEST_F(AsnSequenceOfTest, OptionalListMayNotBeEmptyEvenAfterwards) {
    CountedList plain(0);
    // A list that was never optional may be empty and is then written as a header without
    // contents.
    EXPECT_EQ(der(plain), hex("30 00"));
    CountedList list(0);
    EXPECT_EQ(list.set_optional(true), 0);
    NUVASNBuffer out;
    EXPECT_NE(list.write(out), 0);
    // Making the list optional withdraws the permission to be empty, and undoing it does not bring
    // the permission back. The list can be written again only once it has an element.
    EXPECT_EQ(list.set_optional(false), 0);
    EXPECT_FALSE(list.is_optional());
    EXPECT_FALSE(list.get_empty_permitted());
    EXPECT_NE(list.write(out), 0);
    ASSERT_EQ(list.add_child()->set_value(7L), 0);
    EXPECT_EQ(der(list), hex("30 03 02 01 07"));
}

TEST_F(AsnSequenceOfTest, DestroyingDeletesEveryElementOnce) {
    std::unique_ptr<NUVASNObject> list = make<CountedList>();
    ASSERT_EQ(decode(*list, hex("30 09 02 01 01 02 01 02 02 01 03")), 0);
    // The fourth element is added by hand, so the list deletes both those it decoded and those it
    // was asked to create.
    ASSERT_NE(static_cast<CountedList&>(*list).add_child(), nullptr);
    EXPECT_EQ(CountedInteger::created, 4);
    // The deletion goes through a pointer to the base class and so depends on the virtual
    // destructors.
    list.reset();
    EXPECT_EQ(CountedInteger::destroyed, 4);
}

// ---------------------------------------------------------------- tagging

TEST(AsnExplicitTest, OptionalListMayNotBeEmptyButOptionalOctetsMay) {
    NUVASNExplicit<IntList, 2, 2> list(0);
    // The wrapper passes the setting on to its inner value, so the list loses its permission to be
    // empty just as it does when it stands alone.
    EXPECT_EQ(list.set_optional(true), 0);
    EXPECT_TRUE(list.is_optional());
    EXPECT_TRUE(list.inner.is_optional());
    EXPECT_FALSE(list.inner.get_empty_permitted());
    NUVASNBuffer out;
    EXPECT_NE(list.inner.write(out), 0);
    EXPECT_NE(list.write(out), 0);
    ASSERT_EQ(list.inner.add_child()->set_value(1L), 0);
    EXPECT_EQ(der(list), hex("A2 05 30 03 02 01 01"));

    NUVASNExplicit<NUVASNOctetString, 2, 0> octets(0);
    EXPECT_EQ(octets.set_optional(true), 0);
    EXPECT_TRUE(octets.is_optional());
    // A value of no octets is still a value. It is written as 04 00 inside the wrapper, whereas an
    // optional list without elements is refused.
    ASSERT_EQ(octets.inner.set_value(nullptr, 0), 0);
    EXPECT_EQ(der(octets), hex("A0 02 04 00"));
}

TEST(AsnExplicitTest, AnswersForItsInnerValue) {
    NUVASNExplicit<NUVASNInteger, 2, 0> version(0);
    EXPECT_FALSE(version.is_defaultable());
    // The default is set on the inner integer alone, and the wrapper's own answers change with it.
    version.inner.set_default_value(0);
    EXPECT_TRUE(version.is_defaultable());
    EXPECT_TRUE(version.is_default_value());
    EXPECT_FALSE(version.is_optional());
    version.inner.set_optional(true);
    EXPECT_TRUE(version.is_optional());
    // No children of its own to report, yet the inner value is coded.
    EXPECT_EQ(version.get_child_count(), 0u);
    ASSERT_EQ(version.inner.set_value(1L), 0);
    // The value 1 differs from the default 0, so it is written although the member is both
    // optional and defaultable.
    EXPECT_EQ(der(version), hex("A0 03 02 01 01"));

    NUVASNExplicit<IntList, 2, 1> list(0);
    for (long v : {1L, 2L, 3L}) ASSERT_EQ(list.inner.add_child()->set_value(v), 0);
    // The wrapper reports the children of its inner value: an integer has none, and this list has
    // three.
    EXPECT_EQ(list.get_child_count(), 3u);
    // Three integers of three octets make 09, and the list header adds two more, so the outer
    // length is 0B.
    EXPECT_EQ(der(list), hex("A1 0B 30 09 02 01 01 02 01 02 02 01 03"));
}

TEST(AsnImplicitTest, CodesTheInnerContentsUnderItsTag) {
    NUVASNImplicit<NUVASNNull, 2, 0> good(0);
    NUVASNImplicit<NUVASNNull, 2, 2> unknown(0);
    NUVASNImplicit<Sample, 2, 1> revoked(0);
    NUVASNImplicit<IntList, 2, 4> list(0);
    ASSERT_EQ(good.inner.set_value(), 0);
    ASSERT_EQ(unknown.inner.set_value(), 0);
    ASSERT_EQ(revoked.inner.serial.set_value(5L), 0);
    ASSERT_EQ(revoked.inner.kind.set_value("1.2.3"), 0);
    ASSERT_EQ(list.inner.add_child()->set_value(1L), 0);

    const struct {
        NUVASNObject* object;
        Bytes der;
        Bytes indefinite;  // the same value with an indefinite length, where BER allows one
    } cases[] = {
        {&good, hex("80 00"), {}},
        {&unknown, hex("82 00"), {}},
        {&revoked, TestDer::tlv(0xA1, TestDer::cat({kSerial5, kKind123})),
         TestDer::cat({hex("A1 80"), kSerial5, kKind123, hex("00 00")})},
        {&list, hex("A4 03 02 01 01"), hex("A4 80 02 01 01 00 00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.der));
        EXPECT_EQ(der(*c.object), c.der);
        c.object->empty();
        EXPECT_FALSE(c.object->is_present());
        ASSERT_EQ(decode(*c.object, c.der), 0);
        EXPECT_TRUE(c.object->is_present());
        EXPECT_EQ(der(*c.object), c.der);
        if (!c.indefinite.empty()) {
            EXPECT_EQ(decode(*c.object, c.indefinite), NUVASN_ERR_INDEFINITE);
        }
    }
    EXPECT_EQ(decode(good, hex("05 00")), NUVASN_ERR_TAG);
    EXPECT_EQ(decode(revoked, TestDer::sequence({kSerial5, kKind123})), NUVASN_ERR_TAG);
}

// A SEQUENCE holding an implicit member, as a single OCSP response holds
// its certificate status.
class WithImplicit : public NUVASNSequence {
public:
    explicit WithImplicit(NUVASNSecurityType security) : NUVASNSequence(security), status(0) {
        register_child(&status);
    }
    NUVASNImplicit<Sample, 2, 1> status;
};

// A structure around an implicit member keeps the bytes it was decoded from,
// so that a signed part is verified as received; a change of the inner
// value drops them, and the view of the new encoding outlives the next
// request for it.
TEST(AsnImplicitTest, KeepsTheEncodingAroundItUntilTheInnerValueChanges) {
    const Bytes input = TestDer::sequence({TestDer::tlv(0xA1, TestDer::cat({kSerial5, kKind123}))});
    WithImplicit decoded(0);
    ASSERT_EQ(decode(decoded, input), 0);
    EXPECT_TRUE(decoded.is_encoding_valid());
    EXPECT_TRUE(decoded.status.is_encoding_valid());
    EXPECT_EQ(NUVASNObject::compare(decoded, decoded), 0);
    EXPECT_EQ(der(decoded), input);

    ASSERT_EQ(decoded.status.inner.serial.set_value(6L), 0);
    EXPECT_FALSE(decoded.is_encoding_valid());
    const Bytes kSerial6 = hex("02 01 06");
    const Bytes changed = TestDer::sequence({TestDer::tlv(0xA1, TestDer::cat({kSerial6, kKind123}))});
    EXPECT_EQ(der(decoded), changed);
    const NUVASNCBuffer first = decoded.get_encoding();
    EXPECT_EQ(decoded.get_encoding().data, first.data);
    EXPECT_EQ(Bytes(first.data, first.data + first.length), changed);
    EXPECT_EQ(NUVASNObject::compare(decoded, decoded), 0);
}

// Encoding a changed member on its own caches nothing in it, so the
// structure around it still sees the change and does not hand out the
// bytes it was decoded from.
TEST(AsnImplicitTest, EncodingAChangedMemberLeavesTheStructureStale) {
    const Bytes input = TestDer::sequence({TestDer::tlv(0xA1, TestDer::cat({kSerial5, kKind123}))});
    WithImplicit decoded(0);
    ASSERT_EQ(decode(decoded, input), 0);
    ASSERT_EQ(decoded.status.inner.serial.set_value(6L), 0);
    const Bytes kSerial6 = hex("02 01 06");
    EXPECT_EQ(der(decoded.status), TestDer::tlv(0xA1, TestDer::cat({kSerial6, kKind123})));
    EXPECT_FALSE(decoded.is_encoding_valid());
    EXPECT_EQ(der(decoded), TestDer::sequence({TestDer::tlv(0xA1, TestDer::cat({kSerial6, kKind123}))}));
}

// Checks that the constructor itself throws the expected code. If it returns, ADD_FAILURE reports
// that; any other exception type is not caught here and fails the test.
template <class T>
void expectImplicitTaggingRefused() {
    try {
        NUVASNImplicit<T, 2, 0> tagged(0);
        ADD_FAILURE() << "constructed";
    } catch (const NUVASNException& e) {
        EXPECT_EQ(e.getError(), 0x4E8000E);
    }
}

TEST(AsnImplicitTest, PolymorphicInnerIsRefused) {
    // This type may carry either the UTCTime or the GeneralizedTime tag, and the tag is what tells
    // them apart. Replacing it would lose which form was written.
    expectImplicitTaggingRefused<NUVASNOrvelTime>();
    expectImplicitTaggingRefused<NUVASNAny>();
    expectImplicitTaggingRefused<NUVASNDirectoryString>();
}

}  // namespace
