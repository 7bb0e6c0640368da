/*
 * Turns the block of a program or a method into a ProgramDescription and decides from it whether
 * that program suits what its run unit and process already hold. The first program that takes part
 * in the checks fixes the run unit's kind, and the process's as well when that is still open;
 * later programs are measured against it. A mismatch is not reported back: refuse_program issues a
 * message and ends the run, so a caller that regains control may carry on with the entry.
 */
#include "runtime/core/programs/program_checks.h"

#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

constexpr uint8_t kKindUnicode = 0x20;
constexpr uint8_t kKindMaker = 0x80;

// Names in these blocks are found by an offset from the block's own start and carry a length, so
// no NUL is looked for. Only the low 16 bits of the length count: 0x10005 gives 5 characters.
std::string name_of(const void* block, uint32_t offset, uint32_t length) {
  return std::string(static_cast<const char*>(block) + offset, length & 0xFFFF);
}

uint8_t kind_of(const ProgramDescription& program) { return program.unicode() ? kKindUnicode : 0; }

// Run unit against process, in full check mode.
void agree_with_process(PCB* pcb, RCB* rcb, const ProgramDescription& program) {
  // Byte order matters only when both sides are Unicode. One Unicode side and one of kind 0 ends
  // with 81.
  if (rcb->code_set_kind == kKindUnicode && pcb->process_code_set_kind == kKindUnicode) {
    if (rcb->unicode_byte_order != pcb->unicode_byte_order) refuse_program(pcb, program, 78);
    return;
  }
  if (rcb->code_set_kind == 0 && pcb->process_code_set_kind == 0) return;
  refuse_program(pcb, program, 81);
}

}  // namespace

std::string program_identification(const PROGRAM_CONTROL_AREA* area) {
  if (area == nullptr) return {};
  std::string text;
  if (area->method_flags & PCA_METHOD) {
    text = "CLASS=";
    text.append(area->class_name, area->class_name_length);
    text += " METHOD=";
  } else {
    text = "PGM=";
  }
  // Appended by length, like the class name. The text has the same form as name_insert, but comes
  // from a control area that is already built.
  text.append(area->program_name, area->name_length);
  return text;
}

const CLASS_INFORMATION_BLOCK* class_of_method(const METHOD_INFORMATION_BLOCK* method) {
  return reinterpret_cast<const CLASS_INFORMATION_BLOCK*>(reinterpret_cast<const char*>(method) +
                                                         method->class_block_offset);
}

ProgramDescription describe_program(const ENTRY_INFORMATION_BLOCK* block) {
  ProgramDescription program{};
  program.code_set = block->code_set & 0x1F;
  program.takes_no_part = (block->flags & ENTRY_NO_CODE_SET_CHECK) != 0;
  program.opposite_order = (block->national & 0x20) != 0;
  program.multithread = (block->attributes & ENTRY_MULTITHREAD) != 0;
  program.format_level = block->format_level;
  program.method = (block->method_flags & PCA_METHOD) != 0;
  std::string name = name_of(block, block->name_offset, block->name_length);
  program.name_insert = program.method
                            ? "CLASS=" + name_of(block, block->class_name_offset, block->class_name_length) +
                                  " METHOD=" + name
                            : "PGM=" + name;
  return program;
}

ProgramDescription describe_method(const METHOD_INFORMATION_BLOCK* method) {
  const CLASS_INFORMATION_BLOCK* owner = class_of_method(method);
  ProgramDescription program{};
  // A method block supplies only its own name here; the code set, flags, attributes and format
  // level are those of its class.
  program.code_set = owner->code_set & 0x1F;
  program.takes_no_part = (owner->flags & ENTRY_NO_CODE_SET_CHECK) != 0;
  program.opposite_order = (owner->national & 0x20) != 0;
  program.multithread = (owner->attributes & ENTRY_MULTITHREAD) != 0;
  program.format_level = owner->format_level;
  program.method = true;
  program.name_insert = "CLASS=" + name_of(owner, owner->name_offset, owner->name_length) + " METHOD=" +
                        name_of(method, method->name_offset, method->name_length);
  return program;
}

void refuse_program(PCB* pcb, const ProgramDescription& program, uint32_t number) {
  // Programs from format level 70 up get their message through QTR1MESM, older ones through
  // QTR1MESS. The message goes first because abnormal_end does not return.
  MessageRoutine message = program.format_level >= 70 ? pcb->vector.QTR1MESM : pcb->vector.QTR1MESS;
  if (number == 36) message(pcb, number, 1, 2, "RCS(UCS2)", program.name_insert.c_str());
  else message(pcb, number, 1, 1, program.name_insert.c_str());
  abnormal_end(pcb, 0, static_cast<int32_t>(number));
}

void fix_process_kind(PCB* pcb, const ProgramDescription& program) {
  pcb->process_code_set_kind = kind_of(program);
  if (program.unicode() && program.opposite_order) pcb->unicode_byte_order = 1;
  // A run code set that was settled earlier stays as it is, even when this program is of another
  // kind.
  if ((pcb->option_flags & PCB_OPT_RUN_CODE_SET_SETTLED) == 0) {
    pcb->run_code_set = program.unicode() ? 2 : 0;
    pcb->option_flags |= PCB_OPT_RUN_CODE_SET_SETTLED;
  }
  pcb->state_flags |= PCB_STATE_CODE_SET_SETTLED;
}

void settle_run_unit_kind(PCB* pcb, RCB* rcb, const ProgramDescription& program) {
  rcb->code_set_kind = kind_of(program);
  if (program.unicode() && program.opposite_order) rcb->unicode_byte_order = 1;
  rcb->flags |= RCB_CODE_SET_SETTLED;
  if ((pcb->state_flags & PCB_STATE_CODE_SET_SETTLED) == 0) {
    lock_process(pcb, LOCK_FIRST_PROGRAM_CODE_SET);
    // Tested again under the lock: another thread may have fixed the kind between the first test
    // and the lock, and its choice must stand.
    if ((pcb->state_flags & PCB_STATE_CODE_SET_SETTLED) == 0) fix_process_kind(pcb, program);
    unlock_process(pcb, LOCK_FIRST_PROGRAM_CODE_SET);
  }
  rcb->flags |= RCB_CODE_SET_COMPARED;
  if (pcb->code_set_check_mode == 0) agree_with_process(pcb, rcb, program);
}

void check_code_set(PCB* pcb, RCB* rcb, const ProgramDescription& program) {
  if ((rcb->flags & RCB_CODE_SET_SETTLED) == 0) {
    if (program.code_set == CODE_SET_MAKER) refuse_program(pcb, program, 81);
    // A program that takes no part leaves the run unit unsettled, so the next one that does take
    // part decides.
    if (!program.takes_no_part) settle_run_unit_kind(pcb, rcb, program);
  }
  if (rcb->code_set_kind == kKindMaker && !program.method) {
    if (program.code_set != CODE_SET_MAKER) refuse_program(pcb, program, 81);
    return;
  }
  if (pcb->code_set_check_mode == 2 || program.takes_no_part) return;
  if (rcb->code_set_kind == kKindUnicode && program.unicode()) {
    // Example: with unicode_byte_order 1 in the run unit, a program whose opposite_order is false
    // is refused with 78.
    if (program.opposite_order != (rcb->unicode_byte_order == 1)) refuse_program(pcb, program, 78);
    return;
  }
  if (rcb->code_set_kind == 0) {
    // In a run unit of kind 0 a method must be exactly CODE_SET_ANSI, while a program may have any
    // code set but Unicode and CODE_SET_MAKER. Whatever is not accepted falls through to 81.
    bool accepted = program.method ? program.code_set == CODE_SET_ANSI
                                   : program.code_set != CODE_SET_UNICODE && program.code_set != CODE_SET_MAKER;
    if (accepted) return;
  }
  refuse_program(pcb, program, 81);
}

}  // namespace runcore
