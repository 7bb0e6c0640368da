// What each target wrapper answers for each result of its library entry:
// one row per documented result, with the answer, the internal error, or
// the end of the call with -5 (the debuggee cannot go on).
#include "debugger/engine/program_model/target/call_results.h"
#include "debugger/engine/tests/engine_fixture.h"

namespace debugengine::testing {
namespace {

// Feeds library result codes straight into map_result, one table row at a time, and checks which
// of three outcomes follows: a plain answer, an internal error, or the end of the call. No
// debuggee and no library call take part, so the maps can be checked for results that are hard to
// provoke. The outcome shows in two places: the status of call() is 0, -1 or -5, and either the
// answer or the list of internal errors carries the number. A second test covers the one library
// result whose error number is supplied by the caller.
enum class expect : uint8_t { answer, error, ended };

// One line of the table: the library result put into the map, and the outcome expected from it.
// The wrapper name serves only to label a failure.
struct result_case {
  const char* wrapper;
  const result_map* map;
  int32_t library;
  expect kind;
  // Read according to kind: the answer itself, or the number of the internal error; for ended it
  // is not looked at and stays 0.
  int32_t value;
};

// Handed to map_result with every row, though no row expects it: a map that wrongly fell back on
// the detail code would show up as error 21804.
constexpr int32_t kDetail = 21804;

// The same library result can mean different things to different wrappers, so each pair of map and
// result needs its own row. For example, -5 is answer 1 when an absolute breakpoint is deleted but
// error 10164 for a symbolic one, and -14 ends the call for a start yet is error 10111 for a quit.
// Suspend and resume mirror each other: -34 is answer 8 for the first and an error for the second,
// -35 the other way round.
const result_case kCases[] = {
    {"start", &kStartResults, 0, expect::answer, 0},
    {"start", &kStartResults, -2, expect::answer, 3},
    {"start", &kStartResults, -10, expect::answer, 4},
    {"start", &kStartResults, -23, expect::answer, 4},
    {"start", &kStartResults, -32, expect::answer, 12},
    {"start", &kStartResults, -38, expect::answer, 7},
    {"start", &kStartResults, -14, expect::ended, 0},
    {"start", &kStartResults, -26, expect::ended, 0},
    {"start", &kStartResults, -1, expect::error, 10103},
    {"start", &kStartResults, -3, expect::error, 10104},
    {"quit", &kQuitResults, -1, expect::error, 10110},
    {"quit", &kQuitResults, -14, expect::error, 10111},
    {"continue", &kContinueResults, 0, expect::answer, 0},
    {"continue", &kContinueResults, -3, expect::answer, 1},
    {"continue", &kContinueResults, -15, expect::answer, 1},
    {"continue", &kContinueResults, -14, expect::ended, 0},
    {"continue", &kContinueResults, -1, expect::error, 10121},
    {"continue", &kContinueResults, -36, expect::error, 10125},
    {"continue", &kContinueResults, -33, expect::error, 10122},
    {"address to location", &kAddressToLocationResults, -4, expect::answer, 1},
    {"address to location", &kAddressToLocationResults, -15, expect::answer, 1},
    {"address to location", &kAddressToLocationResults, -1, expect::error, 10131},
    {"address to location", &kAddressToLocationResults, -27, expect::error, 10132},
    {"location to address", &kLocationToAddressResults, -27, expect::answer, 1},
    {"location to address", &kLocationToAddressResults, -1, expect::error, 10142},
    {"location to address", &kLocationToAddressResults, -4, expect::error, 10143},
    {"set break", &kSetBreakResults, 0, expect::answer, 1},
    {"set break", &kSetBreakResults, -14, expect::ended, 0},
    {"set break", &kSetBreakResults, -17, expect::error, 10154},
    {"set break", &kSetBreakResults, -21, expect::error, 10154},
    {"set break", &kSetBreakResults, -1, expect::error, 10153},
    {"set break", &kSetBreakResults, -5, expect::error, 10155},
    {"delete break, absolute", &kDeleteAbsoluteBreakResults, -5, expect::answer, 1},
    {"delete break, absolute", &kDeleteAbsoluteBreakResults, -16, expect::answer, 1},
    {"delete break, symbolic", &kDeleteSymbolicBreakResults, 0, expect::answer, 1},
    {"delete break, symbolic", &kDeleteSymbolicBreakResults, -5, expect::error, 10164},
    {"delete break, symbolic", &kDeleteSymbolicBreakResults, -1, expect::error, 10163},
    {"delete break, symbolic", &kDeleteSymbolicBreakResults, -14, expect::error, 10165},
    {"read", &kReadResults, -16, expect::answer, 4},
    {"read", &kReadResults, -18, expect::answer, 5},
    {"read", &kReadResults, -19, expect::error, 10173},
    {"read", &kReadResults, -1, expect::error, 10172},
    {"write", &kWriteResults, -16, expect::answer, 4},
    {"write", &kWriteResults, -19, expect::answer, 6},
    {"write", &kWriteResults, -18, expect::error, 10183},
    {"registers", &kRegisterResults, -33, expect::error, 10193},
    {"registers", &kRegisterResults, -1, expect::error, 10191},
    {"registers", &kRegisterResults, -3, expect::error, 10192},
    {"object names", &kObjectNameResults, 0, expect::answer, 1},
    {"object names", &kObjectNameResults, -7, expect::answer, 0},
    {"object names", &kObjectNameResults, -11, expect::answer, 0},
    {"object names", &kObjectNameResults, -14, expect::ended, 0},
    {"object names", &kObjectNameResults, -1, expect::error, 10213},
    {"program IDs", &kProgramIdResults, -7, expect::answer, 1},
    {"program IDs", &kProgramIdResults, -14, expect::ended, 0},
    {"program IDs", &kProgramIdResults, -11, expect::error, 10224},
    {"alloc", &kAllocResults, -26, expect::answer, 100},
    {"alloc", &kAllocResults, -33, expect::answer, 7},
    {"alloc", &kAllocResults, -37, expect::answer, 7},
    {"alloc", &kAllocResults, -3, expect::error, 10232},
    {"alloc", &kAllocResults, -1, expect::error, 10231},
    {"alloc", &kAllocResults, -14, expect::error, 10233},
    {"free", &kFreeResults, -33, expect::answer, 0},
    {"free", &kFreeResults, -37, expect::answer, 0},
    {"free", &kFreeResults, -3, expect::error, 10242},
    {"free", &kFreeResults, -1, expect::error, 10241},
    {"run procedure", &kRunProcedureResults, -33, expect::answer, 7},
    {"run procedure", &kRunProcedureResults, -37, expect::answer, 7},
    {"run procedure", &kRunProcedureResults, -1, expect::error, 10250},
    {"run procedure", &kRunProcedureResults, -13, expect::error, 10251},
    {"run on thread", &kRunOnThreadResults, -1, expect::error, 10255},
    {"run on thread", &kRunOnThreadResults, -13, expect::error, 10256},
    {"suspend", &kSuspendResults, -34, expect::answer, 8},
    {"suspend", &kSuspendResults, -33, expect::answer, 9},
    {"suspend", &kSuspendResults, -35, expect::error, 10262},
    {"suspend", &kSuspendResults, -1, expect::error, 10261},
    {"resume", &kResumeResults, -35, expect::answer, 8},
    {"resume", &kResumeResults, -33, expect::answer, 9},
    {"resume", &kResumeResults, -34, expect::error, 10272},
    {"resume", &kResumeResults, -1, expect::error, 10271},
    {"visit threads", &kVisitThreadsResults, -1, expect::error, 10330},
    {"visit threads", &kVisitThreadsResults, -33, expect::error, 10331},
    {"thread attributes", &kThreadAttributeResults, -1, expect::answer, 1},
    {"thread attributes", &kThreadAttributeResults, -33, expect::error, 10282},
    {"skip", &kSkipResults, 0, expect::answer, 1},
    {"skip", &kSkipResults, -33, expect::error, 10295},
    {"skip", &kSkipResults, -27, expect::error, 10295},
    {"skip", &kSkipResults, -1, expect::error, 10294},
    {"skip", &kSkipResults, -5, expect::error, 10296},
    // The bounds of a stack: a system that cannot tell, or an ended thread,
    // leaves the walks to their other rules.
    {"stack bounds", &kStackBoundsResults, 0, expect::answer, 0},
    {"stack bounds", &kStackBoundsResults, -25, expect::answer, 1},
    {"stack bounds", &kStackBoundsResults, -33, expect::answer, 1},
    {"stack bounds", &kStackBoundsResults, -1, expect::error, 10341},
    {"stack bounds", &kStackBoundsResults, -5, expect::error, 10342},
};

// Adds nothing to EngineTest; it gives these tests a suite name of their own.
class TargetResultsTest : public EngineTest {};

TEST_F(TargetResultsTest, EachLibraryResultGivesItsAnswerOrItsInternalError) {
  for (const result_case& row : kCases) {
    // The table runs within a single test, so errors kept from an earlier row would spoil both the
    // exact match and the check for an empty list.
    front_end::messages.clear();
    // No row expects -100, so a call that ended without giving an answer cannot pass for one that
    // did.
    int answer = -100;
    // status tells how the call ended, answer what the map gave; answer is assigned only if
    // map_result returns.
    const int16_t status = call([&] { answer = map_result(*row.map, row.library, kDetail); });
    // Set before the checks, so that a failure names its row, such as "read, library result -16".
    SCOPED_TRACE(std::string(row.wrapper) + ", library result " + std::to_string(row.library));
    switch (row.kind) {
      case expect::answer:
        EXPECT_EQ(status, 0);
        EXPECT_EQ(answer, row.value);
        break;
      // An internal error leaves the call before answer is assigned, so only the status and the
      // one recorded number are checked; the cast matches the type the messages are kept in.
      case expect::error:
        EXPECT_EQ(status, -1);
        EXPECT_THAT(internal_errors(), ::testing::ElementsAre(static_cast<uintptr_t>(row.value)));
        break;
      // The end of the call is no internal error: status -5 comes alone, with no message recorded.
      case expect::ended:
        EXPECT_EQ(status, -5);
        EXPECT_TRUE(internal_errors().empty());
        break;
    }
  }
}

TEST_F(TargetResultsTest, TheLibrarysDetailCodeIsTheInternalErrorOfEveryWrapper) {
  // kStackBoundsResults would not fit in this list: it has an entry of its own that turns -25 into
  // answer 1, as the table above expects.
  for (const result_map* map : {&kStartResults, &kContinueResults, &kSetBreakResults, &kAllocResults,
                                &kThreadAttributeResults, &kSkipResults}) {
    front_end::messages.clear();
    // With -25 the error number is the detail code the caller passes in, so each of these maps
    // must give the same 21804.
    EXPECT_EQ(call([&] { map_result(*map, -25, kDetail); }), -1);
    EXPECT_THAT(internal_errors(), ::testing::ElementsAre(static_cast<uintptr_t>(kDetail)));
  }
}

}  // namespace
}  // namespace debugengine::testing
