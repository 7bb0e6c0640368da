// DBQ_SCOP sets the scope; DBQ_SKIP moves the selected thread's resume
// point to another statement of its program.
#include "debugger/engine/debugengine.h"

#include "debugger/engine/entries/commands/stop_position.h"
#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/points/run_control/parsed_locations.h"
#include "debugger/engine/points/run_control/scope.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/run_control/run_until.h"
#include "debugger/engine/points/stops/pending_layers.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr subcommand_entry kScope{18, kCallScope, 26450, false};
constexpr subcommand_entry kSkip{8, kCallSkip, 26451, true};

// Both entries work on exactly one analysed command; none at all, or a second one, is an internal
// error.
const parsed_cmd* command_of(const analysed_command& command) {
  if (command.first == nullptr || command.second != nullptr) svc_abort(26452);
  return static_cast<const parsed_cmd*>(command.first);
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_SCOP(dbq_session* handle, const void* block, ERR** err) {
  // cmd_set_scope answers 1 for success and 0 for a shortage, which become the return codes 0 and
  // -3.
  return run_subcommand(
      kScope, handle, block, err, true, no_inputs,
      [&](const analysed_command& command) -> int16_t { return cmd_set_scope(command_of(command)) != 0 ? 0 : -3; },
      [](entry_trace&) {});
}

DEBUGENGINE_EXPORT int16_t DBQ_SKIP(dbq_session* handle, const void* block, ERR** err, RPO* rpo) {
  return run_subcommand(
      kSkip, handle, block, err, rpo != nullptr, no_inputs,
      [&](const analysed_command& analysed) -> int16_t {
        const parsed_cmd* command = command_of(analysed);
        require_debuggee();
        // A pending run-until is ended before the resume point moves. It stays ended even if a
        // later step returns -3.
        runt_clear();
        stmt_pos target{};
        // Analysis has already accepted the location, so here only a memory shortage (100) is an
        // expected failure; other nonzero answers abort.
        const int found = rcl_start_statement(command, command->locations, &target);
        if (found == 100) return -3;
        if (found != 0) svc_abort(26453);
        const uint32_t thread = thr_selected();
        // The move is confined to the selected thread, and an answer of 0 is reported as a
        // shortage.
        if (cmd_skip_target(thread, static_cast<prg_node*>(target.program), target.code_section,
                            target.code_offset) == 0)
          return -3;
        // Filled in after the move, so that the caller's record describes the new resume point.
        thr_fill_rpo(rpo, thread, kCallerPool, 0);
        return 0;
      },
      [&](entry_trace& trace) { trace.value(kTraceRpo, rpo, "変更後実行開始点(RPO構造体)"); });
}

}  // namespace debugengine
