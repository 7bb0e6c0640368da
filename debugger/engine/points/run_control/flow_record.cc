// The category-13 point handler: the statement a thread runs recorded in
// the trace buffer, and the stop of statement notification.
#include <cstring>

#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/entries/queries/position_lists.h"
#include "debugger/engine/points/run_control/flow_state.h"
#include "debugger/engine/points/run_control/flow_trace.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

constexpr uint16_t kRangeLevelSwitch = 384;
constexpr uint8_t kStatementStop = 1;
constexpr uint8_t kNotified = 0x08;

// The oldest block may go once the written count says that enough newer
// entries exist. The count is 64-bit, so it never wraps: a buffer keeping
// 65,535 entries drops its oldest block like any other.
bool oldest_may_go(const flow_state& flow) {
  // Before the flag is set, no more than keep entries were written, so none is surplus.
  if ((flow.flags & kWrapped) == 0) return false;
  const uint64_t keep = flow.keep;
  // With keep 10 each block holds 10: at 20 written the older block goes and entries 11 to 20
  // stay.
  if (keep <= kBlockEntries) return flow.written >= 2 * keep;
  // With keep 2500 and full blocks of 1000, 3000 written gives 500 and nothing goes; 4000 gives
  // 1500, so one block goes and 3000 entries stay.
  return flow.written - keep > kBlockEntries;
}

void drop_oldest(flow_state& flow) {
  ftr_block* oldest = flow.newest;
  while (oldest->older != nullptr) oldest = oldest->older;
  // The only block is the one flow.newest points to, so it has to stay.
  if (oldest == flow.newest) return;
  oldest->newer->older = nullptr;
  ftr_free_entries(oldest);
  svc_free(oldest);
}

// Hands out the next free slot without counting it; record raises used once the slot is filled. A
// full block is followed by a new one, and flow.newest moves only after the allocation succeeded.
ftr_entry* next_entry(flow_state& flow) {
  ftr_block* newest = flow.newest;
  if (newest->used == newest->room) {
    if (oldest_may_go(flow)) drop_oldest(flow);
    ftr_block* block = ftr_new_block(flow.keep);
    if (block == nullptr) leave_call(-3);
    block->older = newest;
    newest->newer = block;
    flow.newest = newest = block;
  }
  return &newest->entries[newest->used];
}

void record(flow_state& flow, uint32_t thread, prg_node* program, frm_frame* frame, const stmt_pos& position,
            uint16_t level, uint32_t depth) {
  ftr_entry* entry = next_entry(flow);
  stmt_pos* copy = nullptr;
  // The entry needs its own copy because ftr_record frees its local position right after
  // recording.
  if (qry_copy_list(&position, kKeptPool, &copy) != 0) leave_call(-3);
  entry->program = program;
  entry->position = copy;
  entry->generation = frm_count_generation(frame, nullptr);
  entry->range_level = level;
  entry->depth = depth;
  entry->named = copy->section_name != nullptr || copy->paragraph_name != nullptr ? 1 : 0;
  thr_state_id(thread, &entry->sys_thread_id);
  entry->thread = thread;
  // Counted last, because ftr_free_entries frees the positions of all entries below used.
  ++flow.newest->used;
  ++flow.written;
  // With keep 10 the eleventh entry sets the flag.
  if ((flow.flags & kWrapped) == 0 && flow.keep < flow.written) flow.flags |= kWrapped;
}

}  // namespace

// Records first and decides on a stop afterwards, so the trace also gets statements of threads
// that notification would never stop.
int ftr_record(uint32_t thread, prg_node* program, uint16_t section, uint32_t offset, EVT* evt) {
  flow_state& flow = ses_flow();
  frm_frame* frame = frm_next_program(thread, nullptr);
  if (frame == nullptr) svc_abort(26110);
  const uint32_t depth = frm_count_depth(frame, nullptr);
  stmt_pos position{};
  const int found = rec_stmt_by_offset(program, static_cast<int16_t>(section), offset, &position);
  if (found == 100) leave_call(-3);
  if (found != 0) svc_abort(26111);
  // With the switch off the level is 0, which no level limit below can exclude.
  const uint16_t level = ses_test_switch(kRangeLevelSwitch) != 0 ? ses_range_level(frame, &position) : 0;
  if ((flow.flags & kCollecting) != 0) {
    if (flow.newest == nullptr) svc_abort(26112);
    record(flow, thread, program, frame, position, level, depth);
  }
  svc_free_position(&position);

  if ((flow.flags & kNotifying) == 0) return 0;
  const uint16_t limit = ftr_notify_level_limit();
  if ((thr_attributes(thread) & kThreadHold) == 0) return 0;
  // With start_depth 3, a statement at depth 4 runs on, while one at depth 3 or 2 can stop.
  if (ftr_depth_switch() && flow.start_depth < depth) return 0;
  // A limit of 2 lets levels 0 and 1 stop; a limit of 0 means no limit.
  if (limit != 0 && level >= limit) return 0;
  evt->type = kStatementStop;
  evt->flags |= kNotified;
  return 1;
}

}  // namespace debugengine
