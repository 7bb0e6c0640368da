// The stop-position synchronization: when the target stops at an address,
// the frames are brought to where the thread stands for this stop only (a
// temporary frame, a parked exited frame, a saved position), and the
// thread's stop position is set; the stop's end undoes it.
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/entries/records/target_locations.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/debug_info/statements/section_table.h"
#include "debugger/engine/debug_info/statements/statement_search.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {


thr_entry* entry_of(uint32_t thread) {
  thr_node* node = thr_table_find(ses_run().threads, thread);
  return node != nullptr && node->entry.state != nullptr ? &node->entry : nullptr;
}

// The program and position of the address, entry and exit code included.
// A stop without an address (a thread seen at its start) lies in none.
bool place_of(uint64_t address, prg_node** program, int16_t* section, uint32_t* offset) {
  if (address == 0) return false;
  tgt_location at{};
  at.address = address;
  const int answer = eng_address_to_location(&at);
  if (answer == 100) leave_call(-3);
  bool found = answer == 0 && prg_find_by_address(&at, program, nullptr) != 0;
  if (found) {
    *section = rec_find_section_number(*program, at.section);
    *offset = at.offset;
  }
  loc_clear(&at);
  return found;
}

// Whether an entry point of the program lies after the address in its code
// range or just past its end: the thread is then in entry code, before
// that activation begins.
bool before_entry_point(prg_node* program, const prg_range& range, int16_t section, uint32_t offset) {
  for (const sw_point* point = sw_list(program); point != nullptr; point = point->next)
    if (sw_kind(point) == kSwitchEntry && point->section == section && point->offset > offset &&
        point->offset <= range.last_offset + 1)
      return true;
  return false;
}

frm_frame* temporary_frame(frm_stack* holder, prg_node* program, uint32_t ordinal, uint8_t flags) {
  auto* frame = static_cast<frm_frame*>(alloc_or_leave(sizeof(frm_frame), kSessionPool, 1, 0));
  frame->kind = kProgramFrame;
  frame->flags = flags;
  frame->program = program;
  frame->entry_ordinal = ordinal;
  frm_stack_push_temporary(holder, frame);
  return frame;
}

}  // namespace

void frm_stop_position(uint32_t thread, uint64_t address) {
  thr_entry* entry = entry_of(thread);
  frm_stack* holder = thr_frame_list(thread);
  if (entry == nullptr || holder == nullptr) return;
  frm_frame* innermost = frm_next_program(thread, nullptr);
  const uint8_t s0 = innermost != nullptr ? innermost->state : 2;
  prg_node* program = nullptr;
  int16_t section = 0;
  uint32_t offset = 0;
  const bool in_program = place_of(address, &program, &section, &offset);
  if (in_program && section == 0) svc_abort(11014);
  const bool own = in_program && innermost != nullptr && innermost->program == program;
  bool mismatch = false;
  uint32_t ordinal = 0;
  auto save_and_clear = [&] {
    if (innermost->state == 0) return;
    frm_stack_save(holder, innermost);
    innermost->state = 0;
  };

  sw_point* point = in_program ? sw_find_at(program, section, offset) : nullptr;
  if (point == nullptr) {
    // A code range holding the address gives the program a frame for this
    // stop, unless the program's own frame is the activation the thread
    // stands in: it is, once the range's entry point is passed (a body's
    // range names the primary entry whichever entry began the activation,
    // so its frame must not stand beside the real one).
    const prg_range* range = in_program ? prg_range_at(program, section, offset) : nullptr;
    if (range != nullptr && range->entry_ordinal != 0 &&
        (!own || before_entry_point(program, *range, section, offset)))
      temporary_frame(holder, program, static_cast<uint32_t>(range->entry_ordinal), 0);
    else if (own)
      save_and_clear();
    else if (in_program && program->prg_kind == kNestedProgram)
      temporary_frame(holder, program, 1, 0);
    else
      mismatch = true;
  }
  for (; point != nullptr; point = sw_find_next_at(point)) {
    switch (sw_kind(point)) {
      case kSwitchEntry:
        if (s0 == 0 && own) ordinal = static_cast<uint32_t>(point->value);
        else if (s0 == 0) mismatch = true;
        else temporary_frame(holder, program, static_cast<uint32_t>(point->value), 0);
        break;
      case kSwitchExit:
        // The exited frame stands for the stop only when it is this
        // program's: one left by an earlier exit (a nested program's,
        // whose caller now reaches its own exit) belongs to no code here,
        // and this program's frame then still waits for its exit.
        if (frm_frame* exited = frm_stack_exited(holder); s0 != 0 && exited != nullptr && exited->program == program)
          frm_stack_park(holder);
        else if (own && s0 != 0) save_and_clear();
        else if (!own || s0 != 0) mismatch = true;
        break;
      case kRangeStart:
      case kRangeEnd:
        if (!own) mismatch = true;
        else if (s0 != 0) save_and_clear();
        break;
      case kCallPoint:
      case kScopeStart:
      case kScopeEnd:
        if (!own) mismatch = true;
        break;
      case kInProgramCall:
        if (own) break;
        if (s0 == 1) temporary_frame(holder, program, static_cast<uint32_t>(point->value), kHidden);
        else mismatch = true;
        break;
      case kInProgramEnd:
        if (own) break;
        if (s0 == 1 && frm_stack_exited(holder) != nullptr) frm_stack_park(holder);
        else mismatch = true;
        break;
      default: break;
    }
  }

  frm_frame* frame = frm_next_program(thread, nullptr);
  if (mismatch) {
    if ((s0 == 1 || s0 == 3 || s0 == 5) && frame != nullptr) {
      const code_position at = frame->resume.section != 0 ? frame->resume : frame->from;
      thr_set_position(entry, frame->program, static_cast<uint16_t>(at.section), at.offset);
    } else {
      thr_set_position(entry, in_program ? program : nullptr, static_cast<uint16_t>(section), offset);
    }
    return;
  }
  if (frame == nullptr) return;
  code_position at{section, offset};
  if (ordinal != 0) {
    // At an entry the thread stands at the entry point's statement; an
    // entry whose statement no entry kind marks (a secondary entry given a
    // main entry's kind) stands at the stop address, as any statement.
    stmt_pos statement{};
    const int found = rec_stmt_by_number(frame->program, ordinal, &statement);
    if (found == 100) leave_call(-3);
    if (found == 0) at = {statement.code_section, statement.code_offset};
    svc_free_position(&statement);
  } else if (frame->resume.section != 0) {
    at = frame->resume;
  } else if (section == 0) {
    svc_abort(11016);
  }
  thr_set_position(entry, frame->program, static_cast<uint16_t>(at.section), at.offset);
}

void frm_stop_end(uint32_t thread) {
  frm_stack* holder = thr_frame_list(thread);
  thr_entry* entry = entry_of(thread);
  if (holder == nullptr || entry == nullptr) return;
  frm_free(frm_stack_pop_temporary(holder));
  frm_stack_unpark(holder);
  if (frm_frame* head = frm_stack_head(holder); head != nullptr) frm_stack_restore(holder, head);
  thr_set_position(entry, nullptr, 0, 0);
}

}  // namespace debugengine
