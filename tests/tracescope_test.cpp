// Entry and exit records of a trace scope, and the diagnostic messages:
// what is written depends on the trace object's state at each end, and a
// message is neither built nor allowed to fail the operation.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "nuvtracelog.h"
#include "nuvtracescope.h"
#include "support/recordingtrace.h"

namespace {

// Remembers whether each text record came without a file, which the
// recorded file name ("" for null) cannot tell.
class FileCheckingTrace : public RecordingTrace {
public:
    using NUVTrace::write;
    // The null test is stored before the base call, so an entry is added even when the base
    // returns false. The using-declaration above keeps any other overloads of write visible, which
    // this override would otherwise hide.
    bool write(const char* file, uint64_t line, uint32_t level, const char* text, uint64_t length) override {
        nullFile.push_back(file == nullptr);
        return RecordingTrace::write(file, line, level, text, length);
    }
    std::vector<bool> nullFile;
};

// Keeps the record order, so one comparison with an expected list checks the number of records,
// their kinds and their sequence together.
std::vector<uint32_t> levelsOf(const RecordingTrace& trace) {
    std::vector<uint32_t> levels;
    for (const TraceRecord& r : trace.records) levels.push_back(r.level);
    return levels;
}

struct ScopeCase {
    const char* what;
    const char* name;
    // Bit mask handed to the trace object: ~0u lets every component through, while
    // ~NUV_TRACE_COMPONENT clears only the bits of the component the scope is opened with.
    uint32_t componentMask;
    bool onAtEntry;
    bool acceptAtEntry;
    bool onAtExit;
    // Expected levels in the order written; an empty list means that neither end of the scope left
    // a record.
    std::vector<uint32_t> levels;
};

class TraceScopeStates : public testing::TestWithParam<ScopeCase> {};

TEST_P(TraceScopeStates, ExitRecordOnlyAfterAnEntryRecord) {
    const ScopeCase& c = GetParam();
    // The scope below is given no trace object, so this one has to exist before the scope opens.
    RecordingTrace trace(c.componentMask);
    trace.enabled = c.onAtEntry;
    trace.accept = c.acceptAtEntry;
    {
        // The constructor makes the entry record under the entry settings. The destructor runs at
        // the closing brace, after the two assignments below, and so sees the exit settings.
        NUVTraceScope scope("op.cpp", 12, NUV_TRACE_COMPONENT, c.name);
        trace.enabled = c.onAtExit;
        // Writes are accepted again before the scope closes. In EntryWriteRefused the exit record
        // could therefore be written, and its absence can only follow from the refused entry.
        trace.accept = true;
    }
    EXPECT_EQ(levelsOf(trace), c.levels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraceScopeStates,
    testing::Values(
        ScopeCase{"OnThroughout", "op", ~0u, true, true, true, {NUV_TRACE_ENTRY, NUV_TRACE_EXIT}},
        ScopeCase{"OffAtEntryOnAtReturn", "op", ~0u, false, true, true, {}},
        ScopeCase{"OnAtEntryOffAtReturn", "op", ~0u, true, true, false, {NUV_TRACE_ENTRY}},
        ScopeCase{"ComponentMaskedOut", "op", ~static_cast<uint32_t>(NUV_TRACE_COMPONENT), true, true, true, {}},
        ScopeCase{"EntryWriteRefused", "op", ~0u, true, false, true, {}},
        ScopeCase{"NoName", nullptr, ~0u, true, true, true, {}}),
    [](const testing::TestParamInfo<ScopeCase>& info) { return std::string(info.param.what); });

TEST(TraceScope, EntryCarriesThePositionAndExitHasNone) {
    FileCheckingTrace trace;
    { NUVTraceScope scope("op.cpp", 12, NUV_TRACE_COMPONENT, "validateChain"); }
    ASSERT_EQ(trace.records.size(), 2u);
    EXPECT_EQ(trace.records[0].file, "op.cpp");
    EXPECT_EQ(trace.records[0].line, 12u);
    EXPECT_EQ(trace.records[0].text, "validateChain");
    EXPECT_EQ(trace.records[1].line, 0u);
    EXPECT_EQ(trace.records[1].text, "validateChain");
    // The entry passes a real file and the exit passes null, a difference that the recorded file
    // names alone would not show.
    EXPECT_EQ(trace.nullFile, (std::vector<bool>{false, true}));
}

TEST(TraceScope, ExitGoesToTheTraceObjectInstalledAtReturn) {
    RecordingTrace atEntry;
    // The optional lets the scope end at a chosen moment, by reset, instead of at the end of the
    // block, where atReturn would already have been destroyed.
    std::optional<NUVTraceScope> scope;
    scope.emplace("op.cpp", 12, NUV_TRACE_COMPONENT, "op");
    RecordingTrace atReturn;
    scope.reset();
    EXPECT_EQ(levelsOf(atEntry), std::vector<uint32_t>{NUV_TRACE_ENTRY});
    EXPECT_EQ(levelsOf(atReturn), std::vector<uint32_t>{NUV_TRACE_EXIT});
}

void tracedThrow() {
    NUV_TRACE_SCOPE("probe");
    NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "inside");
    throw std::runtime_error("out");
}

// The macro's scope must span the whole body, and close on an exception too.
TEST(TraceScope, MacroScopeEnclosesTheBodyAndClosesOnException) {
    RecordingTrace trace;
    // The macro catches the exception here, so the stack is unwound and the exit record is written
    // before the checks below.
    EXPECT_THROW(tracedThrow(), std::runtime_error);
    ASSERT_EQ(trace.records.size(), 3u);
    EXPECT_EQ(trace.records[0].text, "probe");
    EXPECT_EQ(trace.records[0].level, NUV_TRACE_ENTRY);
    EXPECT_EQ(trace.records[1].text, "inside");
    EXPECT_EQ(trace.records[2].text, "probe");
    EXPECT_EQ(trace.records[2].level, NUV_TRACE_EXIT);
}

// Each case closes one of three gates (enabled flag, component mask, level mask) and leaves the
// other two open, so each gate must be enough by itself.
struct OffCase {
    const char* what;
    uint8_t enabled;
    uint32_t componentMask;
    uint32_t levelMask;
};

class TraceLogOff : public testing::TestWithParam<OffCase> {};

TEST_P(TraceLogOff, NothingIsBuilt) {
    const OffCase& c = GetParam();
    RecordingTrace trace(c.componentMask, c.levelMask);
    trace.enabled = c.enabled;
    int built = 0;
    NUV_TRACE_LINE(NUV_TRACE_DIAGNOSTIC, [&] {
        ++built;
        return NUVString("one line");
    });
    NUV_TRACE_LINES(NUV_TRACE_DIAGNOSTIC, [&](std::ostream& out) {
        ++built;
        out << "several\n" << std::flush;
    });
    // An empty record list could also mean text that was built and then dropped; the counter shows
    // that neither callback ran.
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(trace.records.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraceLogOff,
    testing::Values(OffCase{"Disabled", 0, ~0u, ~0u},
                    OffCase{"ComponentMaskedOut", 1, ~static_cast<uint32_t>(NUV_TRACE_COMPONENT), ~0u},
                    OffCase{"LevelMaskedOut", 1, ~0u, ~static_cast<uint32_t>(NUV_TRACE_DIAGNOSTIC)}),
    [](const testing::TestParamInfo<OffCase>& info) { return std::string(info.param.what); });

TEST(TraceLog, MessagesAreWrittenOnceWhenOn) {
    RecordingTrace trace;
    int built = 0;
    NUV_TRACE_LINE(NUV_TRACE_CHAIN, [&] {
        ++built;
        return NUVString("chain of ") + "3";
    });
    // Both lines, with their flushes, must arrive as one record: two callbacks give two records,
    // not three.
    NUV_TRACE_LINES(NUV_TRACE_DIAGNOSTIC, [&](std::ostream& out) {
        ++built;
        out << "first" << std::endl << "second" << std::endl;
    });
    EXPECT_EQ(built, 2);
    ASSERT_EQ(trace.records.size(), 2u);
    EXPECT_EQ(trace.records[0].level, NUV_TRACE_CHAIN);
    EXPECT_EQ(trace.records[0].text, "chain of 3");
    EXPECT_EQ(trace.records[1].component, NUV_TRACE_COMPONENT);
    EXPECT_EQ(trace.records[1].text, "first\nsecond\n");
}

TEST(TraceLog, EmptyOrNullTextWritesNothing) {
    RecordingTrace trace;
    NUV_TRACE_LINE(NUV_TRACE_DIAGNOSTIC, [] { return NUVString(); });
    NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, nullptr);
    EXPECT_TRUE(trace.records.empty());
}

TEST(TraceLog, FailureWhileBuildingIsSwallowed) {
    RecordingTrace trace;
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void.
    EXPECT_NO_THROW(NUV_TRACE_LINE(NUV_TRACE_DIAGNOSTIC, []() -> NUVString { throw std::runtime_error("bad"); }));
    // Text already streamed before the throw must be discarded too, so no partial record appears.
    EXPECT_NO_THROW(NUV_TRACE_LINES(NUV_TRACE_DIAGNOSTIC, [](std::ostream& out) {
        out << "half a message\n";
        throw NUVException("name.cpp", 7, 575002, "undecodable name");
    }));
    EXPECT_TRUE(trace.records.empty());
}

}  // namespace
