// DBQ_BRK, DBQ_DEL, DBQ_CNT and DBQ_DCNT: the point commands' entries. Each
// clears its outputs before the handle is checked and hands the session's
// statement-number input mode to the parser.
#include "debugger/engine/points/breakpoints/point_commands.h"
#include "debugger/engine/points/breakpoints/point_errors.h"
#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/entries/queries/mode_settings.h"

namespace debugengine {
namespace {

// Four exported entries run BRK, DEL, CNT and DCNT through run_subcommand. Each passes its
// constant, a flag for whether the output pointers were given, and callbacks that trace the input
// mode, do the work and trace the results. BRK and DEL build their own callbacks because they also
// return subcommand IDs, while CNT and DCNT share count_entry. The work and result callbacks
// dereference the outputs without a test, so they may run only when the flag is true.
constexpr int32_t kCallBreak = 3, kCallDelete = 4, kCallCount = 5, kCallCountDelete = 6;
constexpr subcommand_entry kBreakEntry{1, kCallBreak, kBreakEntryStep, true};
constexpr subcommand_entry kDeleteEntry{2, kCallDelete, kDeleteEntryStep, true};
constexpr subcommand_entry kCountEntry{3, kCallCount, kCountEntryStep, true};
constexpr subcommand_entry kCountDeleteEntry{4, kCallCountDelete, kCountDeleteEntryStep, true};
constexpr uint16_t kTraceBtu = 22;

void trace_mode(entry_trace& trace) { trace.value(kTraceWord, &ses_modes().syntax_option, "文識別番号入力モード"); }

// The analysis hands over two untyped lists: `first` holds the operands whose programs are loaded,
// `second` those that wait. Swapping them would send waiting operands to the setting code.
parsed_cmd* resolved_of(const analysed_command& command) { return static_cast<parsed_cmd*>(command.first); }
parsed_cmd* deferred_of(const analysed_command& command) { return static_cast<parsed_cmd*>(command.second); }

// CNT and DCNT: the BTU is their only output.
int16_t count_entry(const subcommand_entry& entry, dbq_session* handle, const void* block, ERR** err, BTU** btu,
                    int16_t (*work)(parsed_cmd*, parsed_cmd*, BTU**), const char* label) {
  if (btu != nullptr) *btu = nullptr;
  return run_subcommand(
      entry, handle, block, err, btu != nullptr, trace_mode,
      [&](const analysed_command& command) { return work(resolved_of(command), deferred_of(command), btu); },
      [&](entry_trace& trace) { trace.value(kTraceBtu, *btu, label); });
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_BRK(dbq_session* handle, const void* block, ERR** err, uint16_t* id, CID** cid,
                                   BTU** btu) {
  const bool given = id != nullptr && cid != nullptr && btu != nullptr;
  // Clearing is all or nothing: with a null `btu`, for example, `*id` and `*cid` keep their old
  // values too.
  if (given) {
    *id = 0;
    *cid = nullptr;
    *btu = nullptr;
  }
  return run_subcommand(
      kBreakEntry, handle, block, err, given, trace_mode,
      [&](const analysed_command& command) {
        // brk_command writes `id` and `cid` only after the points were handled. On -3, or when no
        // ID could be made, they keep the 0 and null stored above.
        return brk_command(resolved_of(command), deferred_of(command), id, cid, btu);
      },
      [&](entry_trace& trace) {
        trace.value(kTraceWord, id, "サブコマンドID");
        trace.value(kTraceCid, *cid, "無効サブコマンドID(CID構造体)");
        trace.value(kTraceBtu, *btu, "実行中断点設定位置(BTU構造体)");
      });
}

DEBUGENGINE_EXPORT int16_t DBQ_DEL(dbq_session* handle, const void* block, ERR** err, CID** cid, BTU** btu) {
  const bool given = cid != nullptr && btu != nullptr;
  if (given) {
    *cid = nullptr;
    *btu = nullptr;
  }
  return run_subcommand(
      kDeleteEntry, handle, block, err, given, trace_mode,
      [&](const analysed_command& command) -> int16_t {
        int16_t result;
        // The invalid IDs can be collected only after the deletion, which is what takes their last
        // use away.
        try {
          result = del_command(resolved_of(command), deferred_of(command), btu);
        } catch (const engine_exit&) {
          // The IDs that lost their last point are told on every way out.
          *cid = pnt_take_invalid_ids();
          // Rethrown unchanged, so the exit still reaches the caller with `*cid` already filled.
          throw;
        }
        *cid = pnt_take_invalid_ids();
        return result;
      },
      [&](entry_trace& trace) {
        trace.value(kTraceCid, *cid, "無効サブコマンドID(CID構造体)");
        trace.value(kTraceBtu, *btu, "実行中断点削除位置(BTU構造体)");
      });
}

DEBUGENGINE_EXPORT int16_t DBQ_CNT(dbq_session* handle, const void* block, ERR** err, BTU** btu) {
  return count_entry(kCountEntry, handle, block, err, btu, cnt_command, "通過カウント点設定位置(BTU構造体)");
}

DEBUGENGINE_EXPORT int16_t DBQ_DCNT(dbq_session* handle, const void* block, ERR** err, BTU** btu) {
  return count_entry(kCountDeleteEntry, handle, block, err, btu, dcnt_command, "通過カウント点削除位置(BTU構造体)");
}

}  // namespace debugengine
