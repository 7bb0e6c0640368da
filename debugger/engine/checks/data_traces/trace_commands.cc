// DBQ_DTR sets a data trace on a loaded program, giving the item's image,
// or keeps it waiting for its program; DBQ_DDTR deletes one trace by its
// subcommand ID, or all.
#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/checks/data_checks/watch_shared.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/checks/data_traces/trace_list.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/entries/queries/name_records.h"
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

// Runs the two data trace entry points as bodies handed to run_subcommand, each with its own
// subcommand_entry. The set path takes a new ID, then either sets the trace at once through
// dtr_set_now or stores it as waiting, and last builds the state list with dtr_make_dts. The
// delete path hands the operand to dtr_delete. Both paths share the session's trace list, whose
// last_id must be advanced before the trace is stored.
constexpr int32_t kCallDataTrace = 14;
constexpr int32_t kCallDataTraceDelete = 15;
constexpr subcommand_entry kDataTrace{12, kCallDataTrace, 26726, false};
constexpr subcommand_entry kDataTraceDelete{13, kCallDataTraceDelete, 26727, false};
constexpr uint16_t kNoOperand = 26728;
constexpr uint16_t kUnknownTrace = 3889;
constexpr uint16_t kTraceDts = 0x001D;

// The shared ID search calls this for a candidate ID, so an ID held by a set trace or by a waiting
// one is passed over.
bool id_in_use(uint16_t id) { return dtr_id_in_use(id); }
uint16_t next_id() { return watch_next_id(&ses_traces().last_id, id_in_use); }

// A trace kept for a program not loaded yet: no image, the program named
// as the operand qualifies it.
int16_t keep_waiting(const parsed_cmd* deferred, uint16_t format, uint16_t id, const dtr_outputs& out) {
  // A non-zero result goes straight back, before the outputs below are written.
  if (const int16_t kept = watch_keep_waiting(deferred, id, format, out.thread, out.state); kept != 0) return kept;
  *out.dnm = *out.onm = nullptr;
  *out.dat = nullptr;
  *out.data = nullptr;
  auto* name = static_cast<program_name_record*>(svc_alloc(sizeof(program_name_record), kCallerPool, 1, 0));
  prg_name_pair_record pair{};
  if (deferred->in_qual == nullptr || qry_make_name_record(deferred->in_qual, &pair, kCallerPool) != 1) return -3;
  *name = {pair.first, pair.second, pair.kind_code};
  *out.program = name;
  *out.generation = deferred->level != nullptr ? deferred->level->level : 0;
  return 0;
}

}  // namespace

// The shared delete gets two ways to release: dtr_free_entry for one entry and dtr_forget_all for
// the whole list.
int dtr_delete(const parsed_cmd* operand) {
  return watch_delete(&ses_traces().entries, operand, kTraceCategory, dtr_free_entry, dtr_forget_all, kUnknownTrace);
}

DEBUGENGINE_EXPORT int16_t DBQ_DTR(dbq_session* handle, const void* block, ERR** err, uint16_t format, uint16_t* id,
                                   uint32_t* thread, program_name_record** program, uint32_t* generation,
                                   caller_name_list** dnm, caller_name_list** onm, uint32_t** dat, void** data,
                                   uint16_t* state, DTS** dts) {
  // The body writes through these pointers without testing them again, so a null in one of them
  // has to be known before it runs.
  const bool places = id != nullptr && thread != nullptr && program != nullptr && generation != nullptr &&
                      dnm != nullptr && onm != nullptr && dat != nullptr && data != nullptr && state != nullptr &&
                      dts != nullptr;
  return run_subcommand(
      kDataTrace, handle, block, err, places,
      [&](entry_trace& trace) { trace.value(kTraceWord, &format, "データ属性通知形式"); },
      [&](const analysed_command& command) -> int16_t {
        require_debuggee();
        *dts = nullptr;
        *program = nullptr;
        *generation = 0;
        *id = next_id();
        // Bundles the caller's pointers so that both branches fill the same outputs.
        const dtr_outputs out{program, generation, dnm, onm, dat, data, thread, state};
        const auto* resolved = static_cast<const parsed_cmd*>(command.first);
        const auto* deferred = static_cast<const parsed_cmd*>(command.second);
        // The resolved operand wins when both are present, and neither is an internal error.
        // Clearing deferred afterwards matters: dtr_make_dts takes a null there as the sign to
        // read the newest set entry instead of the waiting states.
        if (resolved != nullptr || deferred == nullptr) {
          if (resolved == nullptr) svc_abort(kNoOperand);
          // The helpers report failure as 100, which the front end sees as -3.
          if (dtr_set_now(resolved, format, *id, true, out) == 100) return -3;
          deferred = nullptr;
        } else if (const int16_t kept = keep_waiting(deferred, format, *id, out); kept != 0) {
          return kept;
        }
        return dtr_make_dts(deferred, dts) == 0 ? 0 : -3;
      },
      [&](entry_trace& trace) {
        trace.value(kTraceWord, id, "サブコマンドID");
        trace.value(kTraceUnsigned32, thread, "スレッドID");
        trace_list_outputs(trace, {program, generation, dnm, onm, dat, data});
        trace.value(kTraceWord, state, "データ状態");
        trace.value(kTraceDts, *dts, "DTRACE情報(DTS構造体)");
      });
}

DEBUGENGINE_EXPORT int16_t DBQ_DDTR(dbq_session* handle, const void* block, ERR** err) {
  return run_subcommand(
      kDataTraceDelete, handle, block, err, true, no_inputs,
      [&](const analysed_command& command) -> int16_t {
        const auto* operand = static_cast<const parsed_cmd*>(command.first);
        if (operand == nullptr) svc_abort(kNoOperand);
        // The shared delete answers 1 when it succeeded; the entry point turns that into 0 and
        // other results into 1.
        return dtr_delete(operand) == 1 ? 0 : 1;
      },
      [](entry_trace&) {});
}

}  // namespace debugengine
