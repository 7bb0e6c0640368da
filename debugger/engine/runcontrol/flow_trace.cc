// Starting and stopping the flow trace and statement notification, and the
// trace buffer's blocks.
#include "debugger/engine/runcontrol/flow_trace.h"

#include <algorithm>

#include "debugger/engine/frames/frames.h"
#include "debugger/engine/modules/statement_positions.h"
#include "debugger/engine/points/switch_points.h"
#include "debugger/engine/runcontrol/back_trace.h"
#include "debugger/engine/runcontrol/category_points.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/session/entry_frame.h"
#include "debugger/engine/stops/api_threads.h"
#include "debugger/engine/stops/thread_operations.h"
#include "debugger/engine/threads/thread_table.h"

namespace debugengine {
namespace {

constexpr uint16_t kFlowCategory = 13;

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

ftr_block* ftr_new_block(uint16_t keep) {
  const uint16_t room = std::min(keep, kBlockEntries);
  auto* block = static_cast<ftr_block*>(
      svc_alloc(static_cast<uint32_t>(offsetof(ftr_block, entries) + room * sizeof(ftr_entry)), kKeptPool, 1, 0));
  if (block != nullptr) block->room = room;
  return block;
}

void ftr_free_entries(ftr_block* block) {
  for (uint16_t i = 0; i < block->used; ++i)
    if (block->entries[i].position != nullptr) qry_free_list(block->entries[i].position);
}

void ftr_free_blocks(ftr_block* block) {
  // A back trace never points into freed blocks.
  bktr_reset();
  while (block != nullptr) {
    ftr_block* older = block->older;
    ftr_free_entries(block);
    svc_free(block);
    block = older;
  }
}

void ftr_free_buffer() {
  dbq_session* session = current_session();
  if (session->flow_newest == nullptr) svc_abort(26101);
  ftr_free_blocks(session->flow_newest);
  session->flow_newest = nullptr;
  session->flow_keep = 0;
  session->flow_written = 0;
  session->flow_flags &= static_cast<uint8_t>(~kWrapped);
}

int ftr_start(uint16_t kind, uint16_t keep) {
  if (kind > 1) svc_abort(26102);
  dbq_session* session = current_session();
  if (kind == 1 && keep == 0) keep = kKeepMost;
  if ((session->flow_flags & (kNotifying | kCollecting)) == 0) {
    ses_set_check_hook(kFlowCategory, ftr_check_hook, kind == 1 ? 2 : 0);
    ses_set_report_hook(kFlowCategory, ftr_report_hook);
  } else if ((session->flow_flags & kCollecting) == 0 && kind == 1) {
    // While the buffer exists every thread is seen.
    ses_set_check_hook(kFlowCategory, ftr_check_hook, 2);
  }

  ftr_block* made = nullptr;
  if (kind == 0) {
    session->flow_flags |= kNotifying;
    const uint32_t thread = thr_selected();
    frm_frame* frame = (thr_attributes(thread) & kThreadEnded) != 0 ? nullptr : frm_next_program(thread, nullptr);
    // A stop that is no statement keeps the depth of the stepping before
    // it; with no stepping before it (depth 0) nothing would ever stop
    // within the depth switch, so the depth is taken there too.
    if (!keeps_depth(session->last_evt_type) || session->flow_start_depth == 0)
      session->flow_start_depth = frame != nullptr ? frm_count_depth(frame, nullptr) : 1;
  } else {
    if (session->flow_newest != nullptr) {
      ftr_free_blocks(session->flow_newest);
      session->flow_newest = nullptr;
    } else if ((session->flow_flags & kCollecting) != 0) {
      svc_abort(26103);
    }
    made = ftr_new_block(keep);
    if (made == nullptr) {
      session->flow_flags &= static_cast<uint8_t>(~kCollecting);
      return 0;
    }
    session->flow_flags = static_cast<uint8_t>((session->flow_flags | kCollecting) & ~kWrapped);
    session->flow_keep = keep;
    session->flow_newest = made;
    session->flow_written = 0;
  }

  auto* current = static_cast<prg_node*>(session->stop_program);
  if (current != nullptr && !pnt_category_planted(current, kFlowCategory) &&
      pnt_plant_program(kFlowCategory, current, 0) == 0) {
    if (made != nullptr) {
      session->flow_newest = nullptr;
      session->flow_flags &= static_cast<uint8_t>(~kCollecting);
      svc_free(made);
    }
    return 0;
  }
  return 1;
}

void ftr_stop(uint16_t kind) {
  if (kind > 1) svc_abort(26104);
  dbq_session* session = current_session();
  if (kind == 0) {
    session->flow_flags &= static_cast<uint8_t>(~kNotifying);
    session->flow_start_depth = 0;
  } else if ((session->flow_flags & kCollecting) != 0) {
    ftr_free_buffer();
    session->flow_flags &= static_cast<uint8_t>(~kCollecting);
  } else {
    svc_add_message(3920, "");
  }
  if ((session->flow_flags & (kNotifying | kCollecting)) == 0) {
    pnt_clear_category(kFlowCategory, nullptr, true);
    clear_hooks();
  }
}

uint16_t ftr_notify_level_limit() { return current_session()->mode_settings[3 - 2]; }
bool ftr_depth_switch() { return current_session()->mode_settings[6 - 2] != 0; }
uint16_t bktr_level_limit() { return current_session()->mode_settings[5 - 2]; }
bool bktr_follow_depth() { return current_session()->mode_settings[8 - 2] != 0; }

int ftr_check_hook(uint16_t code, uint16_t, uint32_t, frm_frame* frame) {
  if (code == 0 || code > 8) svc_abort(26105);
  if (code != 1 && code != 4 && code != 6) return 0;
  if (frame == nullptr || frame->program == nullptr) svc_abort(26106);
  dbq_session* session = current_session();
  prg_node* program = frame->program;
  uint16_t flags = 2;
  if ((session->flow_flags & kCollecting) == 0) {
    if ((session->flow_flags & kNotifying) == 0) return 0;
    if (ftr_depth_switch() && session->flow_start_depth < frm_count_depth(frame, nullptr)) {
      if (pnt_category_planted(program, kFlowCategory)) pnt_clear_category(kFlowCategory, program, false);
      return 0;
    }
    flags = 0;
  }
  if (!pnt_category_planted(program, kFlowCategory) && pnt_plant_program(kFlowCategory, program, flags) == 0)
    leave_call(-3);
  return 0;
}

void ftr_report_hook(uint16_t event, uint32_t) {
  switch (event) {
    case 1: case 2: case 3: case 4: case 5: case 12: case 14: case 16: case 18: return;
    default: svc_abort(26107);
  }
}

void ftr_module_hook(uint16_t code, prg_node* root) {
  dbq_session* session = current_session();
  const bool cancelled = (session->rerun_keep & 0x04) != 0;
  switch (code) {
    case 12:
      if (!cancelled) return;
      [[fallthrough]];
    case 8: case 14: case 16:
      if (root != nullptr) pnt_clear_category(kFlowCategory, root, true);
      return;
    case 13:
      if (!cancelled) {
        // A rerun keeps collecting, into an emptied buffer.
        if (session->flow_newest == nullptr) return;
        ftr_free_blocks(session->flow_newest);
        session->flow_newest = ftr_new_block(session->flow_keep);
        if (session->flow_newest == nullptr) {
          session->flow_flags &= static_cast<uint8_t>(~kCollecting);
          leave_call(-3);
        }
        session->flow_written = 0;
        session->flow_flags &= static_cast<uint8_t>(~kWrapped);
        return;
      }
      [[fallthrough]];
    case 15: case 17:
      if (session->flow_newest != nullptr) {
        ftr_free_buffer();
        session->flow_flags &= static_cast<uint8_t>(~kCollecting);
      }
      session->flow_flags &= static_cast<uint8_t>(~kNotifying);
      clear_hooks();
      return;
    default:
      return;
  }
}

}  // namespace debugengine
