// Positions from the machine state: where a frame's program called out
// (a return address on the stack), where a thread entered a program, and
// the program and code position of any debuggee address.
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/program_model/frames/machine_state.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/records/target_locations.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/debug_info/statements/record_lists.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/debug_info/statements/section_table.h"
#include "debugger/engine/program_model/data/frame_items.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

// Turns code addresses of a stopped thread into a program, section and offset, and records in the
// thread's frame which range it stands in. frm_caller_address() follows the saved frame pointers
// to the return address into the frame's program; frm_set_call_position() translates that address
// and has frm_apply_call_rule() choose the range. frm_enter_position() overwrites a frame's
// position after saving it, and frm_restore_position() puts it back. Section 0 stands for no
// usable position throughout.
constexpr uint32_t kRangeRecord = 16;
constexpr uint32_t kCallLength = 5;  // a direct call: the return address is 5 bytes past it

// The program and position of a location the target layer filled.
int position_of(const tgt_location* location, prg_node** program, int16_t* section, uint32_t* offset) {
  int16_t range_kind = 0;
  prg_node* found = nullptr;
  if (prg_find_by_address(location, &found, &range_kind) == 0) return 0;
  *program = found;
  *section = rec_find_section_number(found, location->section);
  *offset = location->offset;
  // Entry and exit code belongs to the program but to no statement, so it is reported as section
  // 0, which the callers that set or return a position refuse.
  if (range_kind == kEntryCode || range_kind == kExitCode) *section = 0, *offset = 0;
  return 1;
}

}  // namespace

void frm_apply_call_rule(frm_frame* frame, int16_t section, uint32_t offset) {
  dbi_ref ref = frame->program->sec7_ref;
  while (const uint8_t* record = rec_list_record(frame->program, &ref, kRangeRecord)) {
    const uint16_t length = get_u16(record + 2);
    // A shorter record would not reach the fields read up to byte 15, and a length of 0 would keep
    // the loop on the same record.
    if (length < kRangeRecord) break;
    // The start is excluded and the end included because a return address lies just past its call.
    // With ranges 0x100 to 0x120 and 0x120 to 0x140, a call that ends the first returns to 0x120
    // and still counts to the first.
    if (get_s16(record + 4) == section && get_s16(record + 6) == section && get_u32(record + 8) < offset &&
        offset <= get_u32(record + 12)) {
      frame->state = frm_range_state((record[0] >> 4) & 0x7);
      frame->from = {section, get_u32(record + 8)};
      frame->to = {section, get_u32(record + 12)};
      return;
    }
    ref += length;
  }
  // In no range, the call instruction itself becomes the range: offset 0x45 gives 0x40 to 0x45.
  frame->state = 1;
  frame->from = {section, offset - kCallLength};
  frame->to = {section, offset};
}

int frm_address_position(uint64_t address, prg_node** program, int16_t* section, uint32_t* offset) {
  tgt_location at{};
  at.address = address;
  int found = 0;
  if (eng_address_to_location(&at) == 0) found = position_of(&at, program, section, offset);
  // Cleared on both paths, and only after position_of() has read the section from it.
  loc_clear(&at);
  return found;
}

// Answers 0 when there is nothing to look up or the stack cannot be read, and 1 when the walk
// finds no caller in the frame's program. Callers must treat both as no address.
uint64_t frm_caller_address(uint32_t thread, uint16_t mode) {
  frm_frame* frame = frm_next_program(thread, nullptr);
  if (frame == nullptr) return 0;
  const machine_registers registers = frm_registers(thread);
  // Mode 1 takes the word at the stack pointer, where the return address lies when a called
  // routine has just been entered.
  if (mode == 1) {
    uint64_t word = 0;
    if (!frm_read_word(registers.stack_pointer, &word)) svc_abort(11013);
    return word;
  }
  if (mode != 0) return 0;
  // The program's frame is most often the caller's own: the stack's
  // bounds are asked only when the walk passes frames of other code.
  bool bounded = false;
  stack_span stack;
  uint64_t at = registers.frame_pointer;
  for (;;) {
    // The program's own frame is the current one, so there is no called frame to take a return
    // address from.
    if (at == frame->frame_address) return 0;
    uint64_t saved = 0, return_address = 0;
    if (!frm_read_word(at, &saved) || !frm_read_word(at + 8, &return_address)) return 0;
    // A frame holds its caller's frame pointer at its base and the return address 8 bytes above.
    // If the word at 0x7000 is the program's frame, the address comes from 0x7008.
    if (saved == frame->frame_address) {
      prg_node* program = nullptr;
      int16_t section = 0;
      uint32_t offset = 0;
      if (frm_address_position(return_address, &program, &section, &offset) == 0) return 1;
      if (program == frame->program) return return_address;
      // A nested program's caller is found through its return item.
      if (program->prg_kind == kNestedProgram && rec_return_item_value(program, saved, &return_address) != 0)
        return return_address;
      return 1;
    }
    // Saved pointers must rise strictly and not pass the program's frame. This also ends the walk
    // on a damaged or circular chain.
    if (saved == 0 || saved > frame->frame_address || saved <= at) return 1;
    if (!bounded) stack = frm_stack_span(thread), bounded = true;
    if (!stack.holds_frame(saved)) return 1;
    at = saved;
  }
}

int frm_set_call_position(uint32_t thread, uint16_t mode) {
  const uint64_t address = frm_caller_address(thread, mode);
  if (address <= 1) return 0;
  // Not null here, since frm_caller_address() answers 0 for a thread without such a frame.
  frm_frame* frame = frm_next_program(thread, nullptr);
  tgt_location at{};
  at.address = address;
  const int answer = eng_address_to_location(&at);
  if (answer == 1) svc_abort(11008);
  if (answer != 0) leave_call(-3);
  prg_node* program = nullptr;
  int16_t section = 0;
  uint32_t offset = 0;
  const int found = position_of(&at, &program, &section, &offset);
  loc_clear(&at);
  if (found == 0 || program != frame->program || section == 0) return 0;
  // A program without statement ranges (debug information need not give
  // any) takes the call before the return address, as any position in no
  // range does.
  frm_apply_call_rule(frame, section, offset);
  return 1;
}

int frm_check_return(uint32_t thread, uint64_t address) {
  frm_frame* frame = frm_next_program(thread, nullptr);
  prg_node* program = nullptr;
  int16_t section = 0;
  uint32_t offset = 0;
  // An address still inside the frame's program needs no change. Any other one means the thread is
  // in foreign code, and the position is taken from the call that led there.
  if (frame != nullptr && frm_address_position(address, &program, &section, &offset) != 0 &&
      program == frame->program)
    return 0;
  return frm_set_call_position(thread, 0);
}

int frm_enter_position(uint32_t thread, uint64_t address) {
  frm_frame* frame = frm_next_program(thread, nullptr);
  if (frame == nullptr || frame->state != 0) return 0;
  frm_stack* holder = thr_frame_list(thread);
  prg_node* program = nullptr;
  int16_t section = 0;
  uint32_t offset = 0;
  if (frm_address_position(address, &program, &section, &offset) != 0 && program == frame->program &&
      section != 0) {
    // Saved before the fields change, or frm_restore_position() would have nothing to go back to.
    frm_stack_save(holder, frame);
    frame->state = 1;
    frame->from = {section, offset - kCallLength};
    frame->to = {section, offset};
    return 1;
  }
  // When the address gives no position in the program, a COBOL frame can use its resume point, as
  // a range one byte long: 0x40 to 0x41.
  if (frame->program->language == kCobolLanguage && frame->program->kind_flag != 0 && frame->resume.section != 0) {
    frm_stack_save(holder, frame);
    frame->state = 1;
    frame->from = frame->resume;
    frame->to = {frame->resume.section, frame->resume.offset + 1};
    return 1;
  }
  return 0;
}

void frm_restore_position(uint32_t thread) {
  frm_frame* frame = frm_next_program(thread, nullptr);
  frm_stack* holder = thr_frame_list(thread);
  if (frame != nullptr && holder != nullptr) frm_stack_restore(holder, frame);
}

int frm_return_position(uint32_t thread, prg_node** program, int16_t* section, uint32_t* offset) {
  frm_frame* frame = frm_next_program(thread, nullptr);
  if (frame == nullptr) return 0;
  uint64_t address = 0;
  // A return instruction leaves the address it popped just below the stack pointer: with the
  // pointer at 0x7010 it is read from 0x7008. The results are written only if it lies in the
  // frame's program.
  if (!frm_read_word(frm_registers(thread).stack_pointer - 8, &address)) return 0;
  prg_node* found = nullptr;
  int16_t found_section = 0;
  uint32_t found_offset = 0;
  if (frm_address_position(address, &found, &found_section, &found_offset) == 0 || found != frame->program ||
      found_section == 0)
    return 0;
  *program = found;
  *section = found_section;
  *offset = found_offset;
  return 1;
}

}  // namespace debugengine
