// DBQ_FTR and DBQ_DFTR start and stop the flow trace, DBQ_BKTR walks it,
// DBQ_CALS gives the call path.
#include "debugger/engine/debugengine.h"

#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/points/run_control/back_trace.h"
#include "debugger/engine/points/run_control/call_path.h"
#include "debugger/engine/points/run_control/flow_trace.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr subcommand_entry kFlowTrace{10, kCallFlowTrace, 26150, false};
constexpr subcommand_entry kFlowTraceEnd{11, kCallFlowTraceEnd, 26151, false};
constexpr subcommand_entry kBackTrace{14, kCallBackTrace, 26250, false};
constexpr subcommand_entry kCallPath{24, kCallCallPath, 26350, false};
// Raised by DBQ_BKTR when the analysis does not give exactly one command.
constexpr uint16_t kNoCommand = 26251;

}  // namespace

// A failed start is answered with -3. The argument 1 is the same one DBQ_DFTR hands to ftr_stop;
// the notification mode of a run uses 0 in its place, so the two are switched separately.
DEBUGENGINE_EXPORT int16_t DBQ_FTR(dbq_session* handle, const void* block, ERR** err, uint16_t keep) {
  return run_subcommand(
      kFlowTrace, handle, block, err, true,
      [&](entry_trace& trace) {
        trace.open();
        trace.value(kTraceWord, &keep, "収集情報許容数");
      },
      [&](const analysed_command&) -> int16_t { return ftr_start(1, keep) != 0 ? 0 : -3; }, [](entry_trace&) {});
}

// The result of ftr_stop is not consulted, so once the subcommand is accepted the answer is 0.
DEBUGENGINE_EXPORT int16_t DBQ_DFTR(dbq_session* handle, const void* block, ERR** err) {
  return run_subcommand(
      kFlowTraceEnd, handle, block, err, true, no_inputs,
      [&](const analysed_command&) -> int16_t {
        ftr_stop(1);
        return 0;
      },
      [](entry_trace&) {});
}

// The test of ftr goes to run_subcommand with the call, because the output trace at the end
// dereferences the pointer.
DEBUGENGINE_EXPORT int16_t DBQ_BKTR(dbq_session* handle, const void* block, ERR** err, uint16_t unit,
                                    uint16_t count, FTR** ftr) {
  return run_subcommand(
      kBackTrace, handle, block, err, ftr != nullptr,
      [&](entry_trace& trace) {
        trace.open();
        trace.value(kTraceWord, &unit, "逆トレース単位");
        trace.value(kTraceWord, &count, "要求件数");
      },
      [&](const analysed_command& command) -> int16_t {
        // A back trace works on one command: no first command, or a second one beside it, ends in
        // 26251 before the debuggee is looked at.
        if (command.first == nullptr || command.second != nullptr) svc_abort(kNoCommand);
        require_debuggee();
        // A 0 from bktr_run becomes 1 here, unlike the -3 of DBQ_FTR and DBQ_CALS, so callers must
        // tell the two apart.
        return bktr_run(static_cast<const parsed_cmd*>(command.first), unit, count, ftr) != 0 ? 0 : 1;
      },
      [&](entry_trace& trace) { trace.value(kTraceFtr, *ftr, "STACK情報(FTR構造体)"); });
}

DEBUGENGINE_EXPORT int16_t DBQ_CALS(dbq_session* handle, const void* block, ERR** err, void*, CLS** cls) {
  return run_subcommand(
      kCallPath, handle, block, err, cls != nullptr, no_inputs,
      [&](const analysed_command&) -> int16_t {
        // The debuggee is required before the path is built, since there are no frames to describe
        // without one.
        require_debuggee();
        return cals_build(cls) != 0 ? 0 : -3;
      },
      [&](entry_trace& trace) { trace.value(kTraceCls, *cls, "呼出し経路(CLS構造体)"); });
}

}  // namespace debugengine
