#include "debugger/engine/program_model/target/call_results.h"

#include <iterator>

#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/target/dbgtarget.h"

namespace debugengine {
namespace {

constexpr result_row answer(int32_t library, int32_t value) { return {library, answer_kind::value, value}; }
constexpr result_row error(int32_t library, int32_t code) { return {library, answer_kind::error, code}; }
constexpr result_row ended(int32_t library) { return {library, answer_kind::ended, 0}; }

template <size_t N>
constexpr result_map table(const result_row (&rows)[N], uint16_t refused, uint16_t other) {
  return {rows, N, refused, other};
}

constexpr result_row kStart[] = {answer(0, 0),   answer(-2, 3), answer(-10, 4), answer(-23, 4),
                                 answer(-32, 12), answer(-38, 7), ended(-14),    ended(-26)};
constexpr result_row kQuit[] = {answer(0, 0)};
constexpr result_row kContinue[] = {answer(0, 0), answer(-3, 1), answer(-15, 1), ended(-14), error(-36, 10125)};
constexpr result_row kAddressToLocation[] = {answer(0, 0), answer(-3, 1), answer(-4, 1), answer(-15, 1)};
constexpr result_row kLocationToAddress[] = {answer(0, 0), answer(-3, 1), answer(-15, 1), answer(-27, 1)};
constexpr result_row kSetBreak[] = {answer(0, 1),       ended(-14),         error(-3, 10154),  error(-15, 10154),
                                    error(-16, 10154),  error(-17, 10154),  error(-21, 10154), error(-27, 10154)};
constexpr result_row kDeleteAbsolute[] = {answer(0, 1),  answer(-3, 1),  answer(-5, 1),
                                          answer(-15, 1), answer(-16, 1), answer(-27, 1)};
constexpr result_row kDeleteSymbolic[] = {answer(0, 1),      error(-3, 10164),  error(-5, 10164),
                                          error(-15, 10164), error(-16, 10164), error(-27, 10164)};
constexpr result_row kRead[] = {answer(0, 0),  answer(-16, 4), answer(-3, 5),
                                answer(-15, 5), answer(-18, 5), answer(-27, 5)};
constexpr result_row kWrite[] = {answer(0, 0),  answer(-16, 4), answer(-3, 6),
                                 answer(-15, 6), answer(-19, 6), answer(-27, 6)};
constexpr result_row kRegisters[] = {answer(0, 0), error(-33, 10193)};
constexpr result_row kObjectNames[] = {answer(0, 1), answer(-7, 0), answer(-11, 0), ended(-14)};
constexpr result_row kProgramIds[] = {answer(0, 0), answer(-7, 1), ended(-14)};
constexpr result_row kAlloc[] = {answer(0, 0), answer(-26, 100), answer(-33, 7), answer(-37, 7), error(-3, 10232)};
constexpr result_row kFree[] = {answer(0, 0), answer(-33, 0), answer(-37, 0), error(-3, 10242)};
constexpr result_row kRunProcedure[] = {answer(0, 0), answer(-33, 7), answer(-37, 7)};
constexpr result_row kSuspend[] = {answer(0, 0), answer(-34, 8), answer(-33, 9)};
constexpr result_row kResume[] = {answer(0, 0), answer(-35, 8), answer(-33, 9)};
constexpr result_row kVisitThreads[] = {answer(0, 0)};
constexpr result_row kThreadAttributes[] = {answer(0, 0), answer(-1, 1)};
constexpr result_row kSkip[] = {answer(0, 1),      error(-3, 10295),  error(-15, 10295),
                                error(-27, 10295), error(-33, 10295)};
constexpr result_row kStackBounds[] = {answer(0, 0), answer(-25, 1), answer(-33, 1)};

}  // namespace

const result_map kStartResults = table(kStart, 10103, 10104);
const result_map kQuitResults = table(kQuit, 10110, 10111);
const result_map kContinueResults = table(kContinue, 10121, 10122);
const result_map kAddressToLocationResults = table(kAddressToLocation, 10131, 10132);
const result_map kLocationToAddressResults = table(kLocationToAddress, 10142, 10143);
const result_map kSetBreakResults = table(kSetBreak, 10153, 10155);
const result_map kDeleteAbsoluteBreakResults = table(kDeleteAbsolute, 10163, 10165);
const result_map kDeleteSymbolicBreakResults = table(kDeleteSymbolic, 10163, 10165);
const result_map kReadResults = table(kRead, 10172, 10173);
const result_map kWriteResults = table(kWrite, 10182, 10183);
const result_map kRegisterResults = table(kRegisters, 10191, 10192);
const result_map kObjectNameResults = table(kObjectNames, 10213, 10214);
const result_map kProgramIdResults = table(kProgramIds, 10223, 10224);
const result_map kAllocResults = table(kAlloc, 10231, 10233);
const result_map kFreeResults = table(kFree, 10241, 10243);
const result_map kRunProcedureResults = table(kRunProcedure, 10250, 10251);
const result_map kRunOnThreadResults = table(kRunProcedure, 10255, 10256);
const result_map kSuspendResults = table(kSuspend, 10261, 10262);
const result_map kResumeResults = table(kResume, 10271, 10272);
const result_map kVisitThreadsResults = table(kVisitThreads, 10330, 10331);
const result_map kThreadAttributeResults = table(kThreadAttributes, 10282, 10282);
const result_map kSkipResults = table(kSkip, 10294, 10296);
const result_map kStackBoundsResults = table(kStackBounds, 10341, 10342);

int map_result(const result_map& map, int32_t result, int32_t detail) {
  for (size_t i = 0; i < map.count; ++i) {
    const result_row& row = map.rows[i];
    if (row.library != result) continue;
    if (row.kind == answer_kind::value) return row.value;
    if (row.kind == answer_kind::ended) leave_call(kDebuggeeEnded);
    svc_abort(static_cast<uint16_t>(row.value));
  }
  if (result == kTgtSystemCall) svc_abort(static_cast<uint16_t>(detail));
  svc_abort(result == kTgtBadArgument ? map.refused : map.other);
}

}  // namespace debugengine
