// Host support pieces: status texts, hex text, buffers, exceptions, the
// default trace object and the system library.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "asnbase/nuvasncbuffer.h"
#include "asnbase/nuvasnerrors.h"
#include "nuvbuffer.h"
#include "nuvdefaulttrace.h"
#include "nuvexception.h"
#include "nuvsupport.h"
#include "nuvutility.h"
#include "nuvvalerrors.h"
#include "sys/nuvsysclock.h"
#include "val/nuvdirerrors.h"
#include "sys/nuvsysfile.h"
#include "sys/nuvsysrandom.h"
#include "val/nuvhttperrors.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::string dumpText(const NUVBuffer& b) {
    std::ostringstream out;
    b.dump(out);
    return out.str();
}

// A file that cannot be opened reads as empty text, the same as an empty file.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A scratch directory removed with everything in it.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the X's in place, so the array holds the real directory name
        // afterwards. On failure the path stays empty.
        char pattern[] = "/tmp/nuvsupportXXXXXX";
        path_ = mkdtemp(pattern) ? pattern : "";
    }
    ~TempDir() {
        // The error_code overload keeps the destructor from throwing when removal fails, and the
        // test on the path skips a directory that was never made.
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const char* name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

TEST(ErrorString, EveryStatusHasItsOwnText) {
    const int codes[] = {
        571002, 571004, 571014, 571016, 572006, 575001, 575002, 575003, 575004, 575005, 575009, 575010,
        575011, 575012, 575013, 575014, 575015, 575016, 575017, 575018, 575019, 575020, 575023, 575024,
        575025, 575027, 575028, 575029, 575030, 575032, 575035, 575036, 575038, 575039, 575040, 575041,
        575042, 575043, 575044, 575045, 575046, 575047, 575048, 575049, 575050, 575051, 575052, 575053,
        575054, 575055, 575056, 575057, 575058, 575060, 575061, 575062, 575063, 575065, 575067, 575068,
        575069, 575070, 575071, 0x4E80001, 0x4E80002, 0x4E80003, 0x4E80004, 0x4E80005, 0x4E80006,
        0x4E80007, 0x4E80008, 0x4E80009, 0x4E8000A, 0x4E8000B, 0x4E8000C, 0x4E8000E, 0x4E80016,
        NUVHTTP_ERR_BAD_URL, NUVHTTP_ERR_UNSUPPORTED_SCHEME, NUVHTTP_ERR_RESOLVE, NUVHTTP_ERR_CONNECT,
        NUVHTTP_ERR_TIMEOUT, NUVHTTP_ERR_STATUS, NUVHTTP_ERR_TOO_MANY_REDIRECTS, NUVHTTP_ERR_REDIRECT_REFUSED,
        NUVHTTP_ERR_BODY_TOO_LARGE, NUVHTTP_ERR_TRANSFER,
        NUVDIR_ERR_BAD_URL, NUVDIR_ERR_SERVER_NOT_ALLOWED, NUVDIR_ERR_UNREACHABLE, NUVDIR_ERR_TIMEOUT, NUVDIR_ERR_BIND,
        NUVDIR_ERR_SIZE_CAP, NUVDIR_ERR_REFUSED, NUVDIR_ERR_CLIENT, NUVDIR_ERR_BAD_SETTING,
    };
    std::set<std::string> texts;
    for (int code : codes) {
        const std::string text = NUVUtility::getErrorString(code).str();
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find("Unknown error"), std::string::npos) << code;
        EXPECT_TRUE(texts.insert(text).second) << code << " shares its text: " << text;
    }
    EXPECT_EQ(NUVUtility::getErrorString(0).str(), "Success");
    EXPECT_EQ(NUVUtility::getErrorString(NUVVAL_ERR_NO_HTTP_CLIENT).str(), "No HTTP client configured");
    EXPECT_EQ(NUVUtility::getErrorString(NUVASN_ERR_POLYMORPHIC).str(),
              "Attempted to implicitly tag polymorphic object");
}

TEST(ErrorString, UnknownCodesNameTheCode) {
    EXPECT_EQ(NUVUtility::getErrorString(575006).str(), "Unknown error 575006");
    EXPECT_EQ(NUVUtility::getErrorString(-1).str(), "Unknown error -1");
    EXPECT_EQ(NUVUtility::getErrorString(0x4E8000D).str(), "Unknown error 82313229");
}

TEST(HexText, UpperCasePairsWithAndWithoutSeparators) {
    const Bytes bytes = {0x0A, 0xFF, 0x00, 0x7c};
    EXPECT_EQ(NUVUtility::binaryToHexString(bytes.data(), bytes.size()).str(), "0AFF007C");
    EXPECT_EQ(NUVUtility::binaryToHexString(NUVBuffer(bytes)).str(), "0AFF007C");
    EXPECT_EQ(dumpText(NUVBuffer(bytes)), "0A:FF:00:7C");
    EXPECT_EQ(dumpText(NUVBuffer(Bytes{0x01})), "01");
    EXPECT_EQ(dumpText(NUVBuffer()), "");
    // A null pointer gives empty text even when the length is not zero.
    EXPECT_EQ(NUVUtility::binaryToHexString(nullptr, 4).str(), "");
}

TEST(Buffers, CompareBytesThenLength) {
    struct Case {
        Bytes a, b;
        int order;
    };
    // The expected results are exactly -1, 0 or 1, not just a sign, because they are compared for
    // equality and negated for the swapped order.
    const Case cases[] = {
        {{}, {}, 0},
        {{1, 2}, {1, 2}, 0},
        {{1}, {1, 0}, -1},         // a prefix orders first
        {{}, {0}, -1},
        {{0x80}, {0x7F, 0xFF}, 1}, // bytes compare unsigned, before length
        {{1, 3}, {1, 2, 9}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NUVBuffer(c.a).compare(NUVBuffer(c.b)), c.order);
        EXPECT_EQ(NUVBuffer(c.b).compare(NUVBuffer(c.a)), -c.order);
        const NUVBuffer a(c.a), b(c.b);
        // The static form takes pointers and must order the same pairs in the same way.
        EXPECT_EQ(NUVASNCBuffer::compare(a.get(), b.get()), c.order);
    }
}

TEST(Buffers, CheckEndOfContents) {
    const Bytes bytes = {0x00, 0x00, 0x05};
    EXPECT_TRUE(NUVASNCBuffer::check_EOC(NUVASNCBuffer(bytes.data(), 2)));
    // Only the first two bytes matter, so the 05 after them does no harm. The later cases fail
    // because one byte is too short, and because 00 05 is not a pair of zeros.
    EXPECT_TRUE(NUVASNCBuffer::check_EOC(NUVASNCBuffer(bytes.data(), 3)));
    EXPECT_FALSE(NUVASNCBuffer::check_EOC(NUVASNCBuffer(bytes.data(), 1)));
    EXPECT_FALSE(NUVASNCBuffer::check_EOC(NUVASNCBuffer(bytes.data() + 1, 2)));
    EXPECT_FALSE(NUVASNCBuffer::check_EOC(NUVASNCBuffer()));
}

TEST(Buffers, GrowableBufferDescribesItsOwnBytes) {
    NUVASNBuffer a;
    a.append_byte(0x30);
    a.append(a);  // its own bytes, moved by the growth
    // Each self-append doubles the content: one byte, then two, then four.
    a.append(a);
    EXPECT_EQ(a.bytes(), (Bytes{0x30, 0x30, 0x30, 0x30}));

    NUVASNBuffer copy(a);
    NUVASNBuffer assigned;
    assigned = a;
    // Clearing the source before looking at the copies shows that they hold bytes of their own.
    a.clear();
    EXPECT_EQ(a.length, 0u);
    for (const NUVASNBuffer* b : {&copy, &assigned}) {
        // The public data pointer must follow the object's own storage; a plain memberwise copy
        // would leave it pointing into the source.
        EXPECT_EQ(b->data, b->bytes().data());
        ASSERT_EQ(b->length, 4u);
        EXPECT_EQ(b->data[3], 0x30);
    }

    NUVBuffer plain(Bytes{1, 2});
    plain.append(plain);
    EXPECT_EQ(plain.bytes(), (Bytes{1, 2, 1, 2}));
}

TEST(Exception, KindOfFollowsTheFamily) {
    const NUVVALException val("f.cpp", 1, 571002, "");
    const NUVException base("f.cpp", 1, 1, "");
    // An exception answers to its own class name and to its base's, but not to a sibling's. The
    // match is by exact text, so a lower-case name fails.
    EXPECT_TRUE(val.isKindOf(NUVException::getClassName()));
    EXPECT_TRUE(val.isKindOf(NUVVALException::getClassName()));
    EXPECT_FALSE(val.isKindOf(NUVASNException::getClassName()));
    EXPECT_FALSE(val.isKindOf("nuvvalexception"));
    EXPECT_TRUE(base.isKindOf("NUVException"));
    EXPECT_FALSE(base.isKindOf("NUVVALException"));
    // The name is that of the object's actual class, not of the family's base.
    EXPECT_EQ(NUVCPTException("f.cpp", 1, 1, "").getRuntimeClassName().str(), "NUVCPTException");
}

namespace {
// Keeps the records it is given.
class KeptTrace : public NUVTrace {
public:
    KeptTrace(uint32_t components, uint32_t levels) {
        // The three public fields act as the filter in front of emit: tracing on, the component
        // bits accepted and the level bits accepted.
        enabled = 1;
        componentMask = components;
        levelMask = levels;
    }
    std::vector<std::string> records;

protected:
    bool emit(const char*, uint64_t, uint32_t, uint32_t, const char* text, uint64_t length) override {
        // The text comes with its length, so the record is built from both and does not rely on a
        // terminator.
        records.emplace_back(text, length);
        return true;
    }
};
}  // namespace

TEST(Exception, TraceWritesOneRecordWhenWanted) {
    const NUVVALException e("val.cpp", 42, NUVVAL_ERR_NO_HTTP_CLIENT, "no client");
    KeptTrace wanted(16, 1);
    // Component 16 meets the mask 16 and the record's level falls within mask 1, so one record
    // gets through. The two traces below each miss on one mask only, which shows that both are
    // tested.
    e.trace(16, &wanted);
    ASSERT_EQ(wanted.records.size(), 1u);
    EXPECT_EQ(wanted.records[0], "NUVVALException code 575069 (No HTTP client configured) at val.cpp:42: no client");

    KeptTrace otherComponent(1, 1);
    e.trace(16, &otherComponent);
    KeptTrace otherLevel(16, 8);
    e.trace(16, &otherLevel);
    EXPECT_TRUE(otherComponent.records.empty());
    EXPECT_TRUE(otherLevel.records.empty());
    // A null trace object is accepted and nothing happens.
    e.trace(16, nullptr);
}

TEST(Trace, BaseObjectWritesNothing) {
    NUVTrace base;
    base.enabled = 1;
    // With every mask bit set the filter cannot be the reason for the refusal; the base class
    // simply has nowhere to write.
    base.componentMask = base.levelMask = 0xFFFFFFFF;
    EXPECT_FALSE(base.write("a.cpp", 1, 1, "text", 4));
}

class DefaultTraceTest : public ::testing::Test {
protected:
    // The trace object is one shared instance, so it is switched off after each test, before the
    // fixture's members go and the directory is removed.
    void TearDown() override { trace.disable(); }
    std::string records() { return readText(path); }

    NUVDefaultTrace& trace = NUVDefaultTrace::instance();
    TempDir dir;
    // Initialised from dir, so it must stay declared after it.
    std::string path = dir.file("trace.log");
};

TEST_F(DefaultTraceTest, IsTheDefaultAndOffUntilConfigured) {
    EXPECT_EQ(NUVTrace::current(), &trace);
    if (std::getenv("NUV_TRACE")) GTEST_SKIP() << "tracing configured from the environment";
    EXPECT_EQ(trace.enabled.load(), 0);
    EXPECT_FALSE(trace.write("a.cpp", 1, 1, "text", 4));
    EXPECT_FALSE(trace.configure(dir.file("missing/trace.log").c_str(), 0xFFFFFFFF, 0xFFFFFFFF));
    EXPECT_EQ(trace.enabled.load(), 0);
}

TEST_F(DefaultTraceTest, WritesReadableRecordsWithinItsMasks) {
    // The component mask selects 0x10 only, and the level mask selects the two levels 0x80000000
    // and 1.
    ASSERT_TRUE(trace.configure(path.c_str(), 0x10, 0x80000001));
    EXPECT_TRUE(trace.write("a.cpp", 7, 0x80000000, "validateChain", 13));
    // Without a file name the record leaves out the whole location, line number included.
    EXPECT_TRUE(trace.write(nullptr, 0, 1, "no file here", 12));
    // Level 8 shares no bit with the level mask.
    EXPECT_FALSE(trace.write("a.cpp", 8, 8, "level not selected", 18));
    std::stringstream lines;
    // The NUL is written explicitly because it marks where the text in the stream ends.
    lines << "\nfirst\n" << "second\n" << '\0';
    EXPECT_TRUE(trace.write("b.cpp", 9, 16, 1, lines));
    std::stringstream otherComponent;
    otherComponent << "component not selected" << '\0';
    // Component 1 is outside the mask 0x10, although the level would pass.
    EXPECT_FALSE(trace.write("b.cpp", 10, 1, 1, otherComponent));

    const std::string text = records();
    std::istringstream in(text);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // 2026-01-02T03:04:05.123Z - 80000000 a.cpp:7 validateChain
    ASSERT_GE(line.size(), 25u);
    // The timestamp takes 24 characters, with Z at index 23, so the rest of the record starts at
    // index 24 and can be compared without knowing the time.
    EXPECT_EQ(line[4], '-');
    EXPECT_EQ(line[10], 'T');
    EXPECT_EQ(line[23], 'Z');
    EXPECT_EQ(line.substr(24), " - 80000000 a.cpp:7 validateChain");
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line.substr(24), " - 1 no file here");
    ASSERT_TRUE(std::getline(in, line));
    // Component 16 and level 1 appear in hexadecimal as "10 1". The text itself begins with a
    // newline, so this line stops right after the location.
    EXPECT_EQ(line.substr(24), " 10 1 b.cpp:9 ");
    // The whole text is searched here because the record spans several lines.
    EXPECT_NE(text.find(" 10 1 b.cpp:9 \nfirst\nsecond\n"), std::string::npos);
    EXPECT_EQ(text.find("not selected"), std::string::npos);
}

TEST_F(DefaultTraceTest, StreamTextEndsAtItsFirstNul) {
    ASSERT_TRUE(trace.configure(path.c_str(), 0xFFFFFFFF, 0xFFFFFFFF));
    std::stringstream text;
    text << "kept" << '\0' << "dropped" << '\0';
    // The text ends at the first NUL, so "dropped" is left out although it is in the stream.
    EXPECT_TRUE(trace.write("c.cpp", 3, 16, 1, text));
    const std::string written = records();
    EXPECT_NE(written.find("c.cpp:3 kept\n"), std::string::npos);
    EXPECT_EQ(written.find("dropped"), std::string::npos);
}

TEST_F(DefaultTraceTest, WritesNothingOnceDisabled) {
    ASSERT_TRUE(trace.configure(path.c_str(), 0xFFFFFFFF, 0xFFFFFFFF));
    // Configuring first makes the refusal below depend on disable and not on the initial state.
    trace.disable();
    EXPECT_FALSE(trace.write("a.cpp", 1, 1, "text", 4));
    EXPECT_EQ(records(), "");
}

// An operation on another thread may still hold the object an install
// replaces: it stays alive when the host lets go of it.
TEST(Trace, InstalledObjectOutlivesItsReplacement) {
    auto installed = std::make_shared<KeptTrace>(16, 1);
    const std::weak_ptr<KeptTrace> watch = installed;
    NUVTrace::install(installed);
    EXPECT_EQ(NUVTrace::current(), installed.get());
    NUVTrace::install(installed);
    NUVTrace::install(nullptr);
    EXPECT_EQ(NUVTrace::current(), &NUVDefaultTrace::instance());
    installed.reset();
    ASSERT_FALSE(watch.expired());
    EXPECT_TRUE(watch.lock()->write("a.cpp", 1, 1, "still there", 11));
}

TEST(Support, CtimeInUtc) {
    // The text is 25 characters with its newline, which leaves one byte for the terminator.
    char buf[26];
    EXPECT_STREQ(nuv_ctime(0, buf), "Thu Jan  1 00:00:00 1970\n");
    EXPECT_STREQ(nuv_ctime(1767323045, buf), "Fri Jan  2 03:04:05 2026\n");
    // A five-digit year would not fit the buffer. The result is null, and the buffer becomes an
    // empty string instead of keeping the previous text.
    EXPECT_EQ(nuv_ctime(253402300800, buf), nullptr);  // year 10000
    EXPECT_STREQ(buf, "");
}

TEST(Support, HtonGivesBigEndianBytes) {
    const uint32_t value = nuv_hton(0x01020304);
    unsigned char bytes[4];
    // Copying out the bytes shows the order in memory, so the expectation is the same on
    // little-endian and big-endian hosts.
    std::memcpy(bytes, &value, 4);
    EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{1, 2, 3, 4}));
}

TEST(SysClock, FixedTimeAndBack) {
    NUVSysClock::setFixedTime(1000);
    EXPECT_EQ(NUVSysClock::now(), 1000);
    // The fixed time is global to the clock, so leaving it set would reach later tests too.
    NUVSysClock::clearFixedTime();
    const time_t real = time(nullptr);
    // A few seconds are allowed because the two clock readings are not taken at the same instant.
    EXPECT_LE(std::abs(static_cast<long long>(NUVSysClock::now() - real)), 5);
}

TEST(SysClock, ParsesRfc3339) {
    struct Case {
        const char* text;
        bool ok;
        time_t seconds;
    };
    // An offset is subtracted to reach UTC: 04:34:05+01:30 is 03:04:05Z, and 22:04:05-05:00 is
    // 03:04:05Z on the next day. The leap second 23:59:60 gives the same value as midnight of the
    // following day.
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", true, 0},
        {"2026-01-02T03:04:05Z", true, 1767323045},
        {"2026-01-02t03:04:05z", true, 1767323045},
        {"2026-01-02T03:04:05.123456Z", true, 1767323045},
        {"2026-01-02T04:34:05+01:30", true, 1767323045},
        {"2026-01-01T22:04:05-05:00", true, 1767323045},
        {"1969-12-31T23:00:00Z", true, -3600},
        {"2024-02-29T00:00:00Z", true, 1709164800},
        {"2016-12-31T23:59:60Z", true, 1483228800},  // leap second
        {"2023-02-29T00:00:00Z", false, 0},
        {"2026-13-01T00:00:00Z", false, 0},
        {"2026-01-02T24:00:00Z", false, 0},
        {"2026-01-02T03:60:00Z", false, 0},
        {"2026-01-02T03:04:05", false, 0},
        {"2026-01-02 03:04:05Z", false, 0},
        {"2026-1-02T03:04:05Z", false, 0},
        {"2026-01-02T03:04:05.Z", false, 0},
        {"2026-01-02T03:04:05+0100", false, 0},
        {"2026-01-02T03:04:05+24:00", false, 0},
        {"2026-01-02T03:04:05Z ", false, 0},
        {"1767323045", false, 0},
        {"", false, 0},
        {nullptr, false, 0},
    };
    for (const Case& c : cases) {
        // 77 is a marker: a refused text must leave the output as it was.
        time_t seconds = 77;
        EXPECT_EQ(NUVSysClock::parseRfc3339(c.text, seconds), c.ok) << (c.text ? c.text : "(null)");
        EXPECT_EQ(seconds, c.ok ? c.seconds : 77) << (c.text ? c.text : "(null)");
    }
}

TEST(SysRandom, FillsEveryByte) {
    unsigned char a[64] = {};
    unsigned char b[64] = {};
    ASSERT_TRUE(NUVSysRandom::fill(a, sizeof a));
    ASSERT_TRUE(NUVSysRandom::fill(b, sizeof b));
    // Two independent fills of 64 random bytes are equal with a chance of one in 2^512, so a match
    // means the buffers were not filled at random.
    EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
    // A null pointer is accepted only together with a zero length.
    EXPECT_TRUE(NUVSysRandom::fill(nullptr, 0));
    EXPECT_FALSE(NUVSysRandom::fill(nullptr, 1));
}

TEST(SysFile, ReadsRegularFilesWithinTheLimit) {
    TempDir dir;
    const std::string path = dir.file("data.bin");
    // The explicit length keeps the zero byte inside the data. The temporary stream closes at the
    // end of the statement, so the file is complete before it is read.
    std::ofstream(path, std::ios::binary) << std::string("\x01\x00\x02\x03", 4);
    std::vector<unsigned char> out;
    std::string error;
    // The limit is inclusive: four bytes pass with a limit of 4 and fail with a limit of 3.
    ASSERT_TRUE(NUVSysFile::readAll(path, out, error, 4)) << error;
    EXPECT_EQ(out, (Bytes{1, 0, 2, 3}));

    EXPECT_FALSE(NUVSysFile::readAll(path, out, error, 3));
    // A failed read also empties the output, which still held the four bytes of the successful
    // one.
    EXPECT_TRUE(out.empty());
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

TEST(SysFile, RefusesDirectoriesAndMissingFiles) {
    TempDir dir;
    // Starting with a byte in the vector makes the check for an empty result meaningful.
    std::vector<unsigned char> out = {9};
    std::string error;
    EXPECT_FALSE(NUVSysFile::readAll(dir.path(), out, error));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(error, dir.path() + ": not a regular file");

    const std::string missing = dir.file("missing.der");
    EXPECT_FALSE(NUVSysFile::readAll(missing, out, error));
    // rfind from position 0 can match only at the start, so this tests that the message begins
    // with the path.
    EXPECT_EQ(error.rfind(missing + ": ", 0), 0u) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}
