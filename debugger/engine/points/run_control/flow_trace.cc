// Starting and stopping the flow trace and statement notification, and the
// trace buffer's blocks.
#include "debugger/engine/points/run_control/flow_trace.h"

#include <algorithm>

#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/points/run_control/back_trace.h"
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/points/run_control/flow_state.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/current_stop.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

constexpr uint16_t kFlowCategory = 13;

// Tells ftr_start after which stop types an earlier start_depth stays valid instead of being taken
// again from the current frame.
bool keeps_depth(uint8_t last_stop) {
  switch (last_stop) {
    case 9: case 10: case 11: case 12: case 14: case 15: return true;
    default: return false;
  }
}

void clear_hooks() {
  ses_set_check_hook(kFlowCategory, nullptr, 2);
  ses_set_report_hook(kFlowCategory, nullptr);
}

}  // namespace

// The block is allocated with its entries behind the header, so the size is counted from the
// offset of entries. A keep of 10 gives room for 10, a keep of 2500 gives 1000, and the chain
// grows by further blocks.
ftr_block* ftr_new_block(uint16_t keep) {
  const uint16_t room = std::min(keep, kBlockEntries);
  auto* block = static_cast<ftr_block*>(
      svc_alloc(static_cast<uint32_t>(offsetof(ftr_block, entries) + room * sizeof(ftr_entry)), kKeptPool, 1, 0));
  if (block != nullptr) block->room = room;
  return block;
}

// Frees only what the entries own; the block itself is left to the caller, and used is not reset.
void ftr_free_entries(ftr_block* block) {
  for (uint16_t i = 0; i < block->used; ++i)
    if (block->entries[i].position != nullptr) qry_free_list(block->entries[i].position);
}

void ftr_free_blocks(ftr_block* block) {
  // A back trace never points into freed blocks.
  bktr_reset();
  while (block != nullptr) {
    // The link is read before the block that holds it is freed.
    ftr_block* older = block->older;
    ftr_free_entries(block);
    svc_free(block);
    block = older;
  }
}

// Resets the counts and the wrap flag but leaves kCollecting set, so callers clear that flag
// themselves. It needs an existing buffer.
void ftr_free_buffer() {
  flow_state& flow = ses_flow();
  if (flow.newest == nullptr) svc_abort(26101);
  ftr_free_blocks(flow.newest);
  flow.newest = nullptr;
  flow.keep = 0;
  flow.written = 0;
  flow.flags &= static_cast<uint8_t>(~kWrapped);
}

int ftr_start(uint16_t kind, uint16_t keep) {
  flow_state& flow = ses_flow();
  if (kind > 1) svc_abort(26102);
  // Replaced before the allocation, because a keep of 0 would make a block without room.
  if (kind == 1 && keep == 0) keep = kKeepMost;
  // Notification and trace share one pair of hooks, so they are installed only when neither is on
  // yet.
  if ((flow.flags & (kNotifying | kCollecting)) == 0) {
    ses_set_check_hook(kFlowCategory, ftr_check_hook, kind == 1 ? 2 : 0);
    ses_set_report_hook(kFlowCategory, ftr_report_hook);
  } else if ((flow.flags & kCollecting) == 0 && kind == 1) {
    // While the buffer exists every thread is seen.
    ses_set_check_hook(kFlowCategory, ftr_check_hook, 2);
  }

  // Remembers a buffer made by this call, so that a failed planting below can take it back.
  ftr_block* made = nullptr;
  if (kind == 0) {
    flow.flags |= kNotifying;
    const uint32_t thread = thr_selected();
    // An ended thread is not asked for a frame, and without a frame the depth counts as 1.
    frm_frame* frame = (thr_attributes(thread) & kThreadEnded) != 0 ? nullptr : frm_next_program(thread, nullptr);
    // A stop that is no statement keeps the depth of the stepping before
    // it; with no stepping before it (depth 0) nothing would ever stop
    // within the depth switch, so the depth is taken there too.
    if (!keeps_depth(ses_run().last_type) || flow.start_depth == 0)
      flow.start_depth = frame != nullptr ? frm_count_depth(frame, nullptr) : 1;
  } else {
    if (flow.newest != nullptr) {
      // Starting again discards the old entries. The pointer is cleared at once, so a failed
      // allocation leaves no link to freed blocks.
      ftr_free_blocks(flow.newest);
      flow.newest = nullptr;
    } else if ((flow.flags & kCollecting) != 0) {
      svc_abort(26103);
    }
    made = ftr_new_block(keep);
    if (made == nullptr) {
      flow.flags &= static_cast<uint8_t>(~kCollecting);
      return 0;
    }
    flow.flags = static_cast<uint8_t>((flow.flags | kCollecting) & ~kWrapped);
    flow.keep = keep;
    flow.newest = made;
    flow.written = 0;
  }

  auto* current = static_cast<prg_node*>(ses_stop().program);
  // The current program gets its points right away, while other programs get theirs when
  // ftr_check_hook sees them. A program that already carries the category is not planted twice.
  if (current != nullptr && !pnt_category_planted(current, kFlowCategory) &&
      pnt_plant_program(kFlowCategory, current, 0) == 0) {
    // The new block has no entries yet, so freeing the block alone is enough.
    if (made != nullptr) {
      flow.newest = nullptr;
      flow.flags &= static_cast<uint8_t>(~kCollecting);
      svc_free(made);
    }
    return 0;
  }
  return 1;
}

void ftr_stop(uint16_t kind) {
  flow_state& flow = ses_flow();
  if (kind > 1) svc_abort(26104);
  if (kind == 0) {
    flow.flags &= static_cast<uint8_t>(~kNotifying);
    // A depth of 0 makes the next ftr_start take the depth afresh, whatever the last stop was.
    flow.start_depth = 0;
  } else if ((flow.flags & kCollecting) != 0) {
    ftr_free_buffer();
    flow.flags &= static_cast<uint8_t>(~kCollecting);
  } else {
    svc_add_message(3920, "");
  }
  // Both uses rely on the same points, so points and hooks go only when the second of them ends.
  if ((flow.flags & (kNotifying | kCollecting)) == 0) {
    pnt_clear_category(kFlowCategory, nullptr, true);
    clear_hooks();
  }
}

// The kinds array begins at kind 2, so kind 3 is found at index 1; the three getters below count
// the same way.
uint16_t ftr_notify_level_limit() { return ses_modes().kinds[3 - 2]; }
bool ftr_depth_switch() { return ses_modes().kinds[6 - 2] != 0; }
uint16_t bktr_level_limit() { return ses_modes().kinds[5 - 2]; }
bool bktr_follow_depth() { return ses_modes().kinds[8 - 2] != 0; }

// Plants a program when it turns up with code 1, 4 or 6, so that programs get their points one by
// one as they are met. While the buffer exists, depth plays no part, since all statements are to
// be recorded.
int ftr_check_hook(uint16_t code, uint16_t, uint32_t, frm_frame* frame) {
  flow_state& flow = ses_flow();
  if (code == 0 || code > 8) svc_abort(26105);
  if (code != 1 && code != 4 && code != 6) return 0;
  if (frame == nullptr || frame->program == nullptr) svc_abort(26106);
  prg_node* program = frame->program;
  uint16_t flags = 2;
  if ((flow.flags & kCollecting) == 0) {
    if ((flow.flags & kNotifying) == 0) return 0;
    if (ftr_depth_switch() && flow.start_depth < frm_count_depth(frame, nullptr)) {
      // Deeper than start_depth no statement may stop, so the points are taken out and the program
      // runs without hitting them. A later check within the depth plants them again.
      if (pnt_category_planted(program, kFlowCategory)) pnt_clear_category(kFlowCategory, program, false);
      return 0;
    }
    flags = 0;
  }
  if (!pnt_category_planted(program, kFlowCategory) && pnt_plant_program(kFlowCategory, program, flags) == 0)
    leave_call(-3);
  return 0;
}

// The listed events need no action here; any other event is an internal error.
void ftr_report_hook(uint16_t event, uint32_t) {
  switch (event) {
    case 1: case 2: case 3: case 4: case 5: case 12: case 14: case 16: case 18: return;
    default: svc_abort(26107);
  }
}

void ftr_module_hook(uint16_t code, prg_node* root) {
  flow_state& flow = ses_flow();
  const bool cancelled = (ses_run().rerun_keep & 0x04) != 0;
  switch (code) {
    case 12:
      // Code 12 removes the points only when the cancel bit is set; otherwise they stay for the
      // rerun.
      if (!cancelled) return;
      [[fallthrough]];
    case 8: case 14: case 16:
      if (root != nullptr) pnt_clear_category(kFlowCategory, root, true);
      return;
    case 13:
      if (!cancelled) {
        // A rerun keeps collecting, into an emptied buffer.
        if (flow.newest == nullptr) return;
        // ftr_free_buffer would not do here, because it sets keep to 0 and the new block is made
        // from keep.
        ftr_free_blocks(flow.newest);
        flow.newest = ftr_new_block(flow.keep);
        if (flow.newest == nullptr) {
          // The flag must go before leaving: collecting without a block is an internal error in
          // both ftr_record and ftr_start.
          flow.flags &= static_cast<uint8_t>(~kCollecting);
          leave_call(-3);
        }
        flow.written = 0;
        flow.flags &= static_cast<uint8_t>(~kWrapped);
        return;
      }
      [[fallthrough]];
    case 15: case 17:
      // Everything ends here, with the flags cleared along with the buffer and the hooks.
      if (flow.newest != nullptr) {
        ftr_free_buffer();
        flow.flags &= static_cast<uint8_t>(~kCollecting);
      }
      flow.flags &= static_cast<uint8_t>(~kNotifying);
      clear_hooks();
      return;
    default:
      return;
  }
}

}  // namespace debugengine
