// DBQ_QUIT: the debuggee ended and the session freed. A forced end skips
// the subcommand text; a text that is refused leaves the session as it was.
#include <cstring>

#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/program_model/programs/module_life_cycle.h"
#include "debugger/engine/points/run_control/back_trace.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/pending_layers.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

constexpr subcommand_entry kQuit{21, kCallQuit, 14510, false};
constexpr uint16_t kQuitRecords = 14511;
constexpr uint16_t kSessionEnd = 14;
constexpr uint16_t kSessionDetached = 16;

int16_t quit(const void* block, bool forced) {
  if (!forced) {
    analysed_command command;
    if (const int16_t refused = parse_and_analyse(kQuit, block, &command); refused != 0) return refused;
    if (command.first == nullptr || command.second != nullptr) svc_abort(kQuitRecords);
  }
  ses_reset_run_flags();
  bktr_reset();
  ses_clear_stop_data(0);
  // An attach that detaches at the end says so to the thread hooks (16
  // instead of 14) and to the change hooks (17).
  const start_request* request = ses_start().request;
  const bool detaching = request != nullptr && request->detach != 0;
  if (ses_run().threads != nullptr) thr_apply_event(detaching ? kSessionDetached : kSessionEnd, 0);
  dbi_update_modules(detaching ? kEndDetached : kEndSession, nullptr, nullptr);
  eng_quit_target();
  return 0;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_QUIT(dbq_session* handle, const void* block, ERR** err, uint32_t forced) {
  std::lock_guard hold(engine_entry_lock());
  if (handle == reinterpret_cast<dbq_session*>(-1)) return 0;
  if (!ses_is_session(handle) || err == nullptr) return 2;
  ses_enter(handle);
  const uint16_t forced_flag = static_cast<uint16_t>(forced);
  entry_trace trace(kQuit.trace_code);
  trace.open();
  trace.value(kTraceWord, &forced_flag, "強制終了指示");
  trace.started(reinterpret_cast<uintptr_t>(subcommand_text(block)));
  const int16_t result = run_in_entry_frame(handle, err, [&] { return quit(block, forced_flag != 0); });
  if (forced_flag != 0 && result == 0) *err = nullptr;
  trace.finished();
  if (result == 0 || result == 1) trace.value(kTraceErr, *err, "エラー情報(ERR構造体)");
  trace.result(&result);
  // The session's lists and pools, the trace library and the block go; the
  // handle names no session from here on.
  if (result == 0) ses_free_session(handle);
  return result;
}

}  // namespace debugengine
