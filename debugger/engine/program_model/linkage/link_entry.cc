// DBQ_LINK: storage for a linkage item, then the data checks and traces
// the change fired.
#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/checks/data_change/change_reports.h"
#include "debugger/engine/program_model/linkage/linkage.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr int32_t kCallLink = 9;
constexpr subcommand_entry kLink{7, kCallLink, 27930, false};
constexpr uint16_t kRecords = 27931;

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_LINK(dbq_session* handle, const void* block, ERR** err, void** dte, DCS** dce) {
  return run_subcommand(
      kLink, handle, block, err, dte != nullptr && dce != nullptr, no_inputs,
      [&](const analysed_command& command) -> int16_t {
        require_debuggee();
        if (command.first == nullptr || command.second != nullptr) svc_abort(kRecords);
        const int16_t result = link_set_storage(static_cast<const parsed_cmd*>(command.first));
        if (result != 0) return result;
        return chg_evaluate_reports(nullptr, {dce, dte}) != 0 ? 0 : -3;
      },
      [&](entry_trace& trace) {
        trace.value(kTraceDte, *dte, "DTRACE情報(DTE構造体)");
        trace.value(kTraceDce, *dce, "DATACHK情報(DCE構造体)");
      });
}

}  // namespace debugengine
