// QTR7DBUG: the control layer of the debugging aids. Programs compiled with
// TRACE, COUNT or CHECK enter and leave through it; it keeps the run unit's
// stack of active programs and tells COUNT of starts, exits, CANCELs and
// the ends of the run unit and the process.

#include <algorithm>
#include <cstring>

#include "runtime/checks/core_services.h"
#include "runtime/checks/control/debug_control.h"
#include "runtime/checks/positions/debug_tables.h"

namespace runchecks {
namespace {

constexpr int32_t kDone = 0;
constexpr int32_t kUnavailable = 4;

void tell_count(PCB* pcb, void* first, int32_t request, DBGC_BLOCK* control, COUNT_EVENT* event) {
  if (pcb->vector.QTR7CONT == nullptr) return;
  pcb->vector.QTR7CONT(reinterpret_cast<intptr_t>(first), request, reinterpret_cast<intptr_t>(control),
                       reinterpret_cast<intptr_t>(event), 0, 0, 0, 0);
}

bool is_method(const PROGRAM_CONTROL_AREA* area) { return (area->method_flags & PCA_METHOD) != 0; }

const DBUG_BLOCK* debug_block(const PROGRAM_CONTROL_AREA* area) {
  return static_cast<const DBUG_BLOCK*>(area->debug_block);
}

// The kind of the program's first unit; a program without tables is a
// program.
uint8_t unit_kind(const PROGRAM_CONTROL_AREA* area) {
  const DBUG_BLOCK* block = debug_block(area);
  if (block == nullptr) return UNIT_PROGRAM;
  auto unit = DebugTables(area, block).first_unit();
  return unit ? unit->kind : UNIT_PROGRAM;
}

void copy_name(char* to, uint16_t* length, const char* from, size_t size) {
  size = std::min<size_t>(size, PROGRAM_NAME_BYTES);
  if (size > 0 && from != nullptr) std::memcpy(to, from, size);
  *length = static_cast<uint16_t>(size);
}

PROGRAM_NAME_RECORD* name_record(DBGC_BLOCK* control, char kind, const char* name, size_t length) {
  PROGRAM_NAME_RECORD* record = &control->work->name;
  record->kind = kind;
  copy_name(record->name, &record->name_length, name, length);
  record->class_name_length = 0;
  return record;
}

void start_program_count(DBGC_BLOCK* control, PROGRAM_CONTROL_AREA* area) {
  char kind = 'E';
  if (area->format_level >= FORMAT_RELATIVE_TABLES) {
    uint8_t unit = unit_kind(area);
    kind = unit == UNIT_CLASS ? 'C' : unit == UNIT_PROTOTYPE_METHOD ? 'P' : 'E';
  }
  PROGRAM_NAME_RECORD* record = name_record(control, kind, area->program_name, area->name_length);
  // A class is known by its class name, a method by both names.
  if (is_method(area) || kind == 'C') {
    copy_name(record->class_name, &record->class_name_length, area->class_name, area->class_name_length);
  }
  COUNT_EVENT* event = &control->work->event;
  *event = {nullptr, record};
  tell_count(area->pcb, control->rcb, CONT_PROGRAM_START, control, event);
}

void tell_count_event(DBGC_BLOCK* control, uint16_t kind, PROGRAM_NAME_RECORD* record) {
  DEBUG_WORK_RECORD* work = control->work;
  work->header = {0, kind};
  work->event = {&work->header, record};
  tell_count(control->rcb->pcb, control->rcb, CONT_EVENT, control, &work->event);
}

int32_t program_start(PROGRAM_CONTROL_AREA* area) {
  RCB* rcb = area->rcb;
  PCB* pcb = area->pcb;
  DBGC_BLOCK* control = debug_control_of(rcb);
  if (control == nullptr) {
    control = DebugStack::create(rcb);
    if (control == nullptr) {
      issue(pcb, kMessageNoMemory, {" COUNT "});
      rcb->debugging_flags |= RCB_DEBUGGING_UNAVAILABLE;
      return kUnavailable;
    }
    rcb->debugging_control = control;
  }
  control->work->request = DBUG_PROGRAM_START;
  rcb->services_used |= RCB_USED_DEBUGGING_AID;
  if (DebugStack(control).push(DBUG_PROGRAM_START, area, 0) && (area->debugging_aids & PCA_AID_COUNT)) {
    start_program_count(control, area);
  }
  pcb->services_used |= PCB_USED_DEBUGGING;
  return kDone;
}

void check_debug_block(DBGC_BLOCK* control, const PROGRAM_CONTROL_AREA* area) {
  const DBUG_BLOCK* block = debug_block(area);
  if (block != nullptr && std::memcmp(block->eye_catcher, "DBUG", 4) != 0) {
    control->error_letter = 'B';
    control->error_code = DBGC_DAMAGED_DEBUG_BLOCK;
    issue_and_end(area->pcb, kMessageDamagedBlock);
  }
}

int32_t program_exit(PROGRAM_CONTROL_AREA* area, DBGC_BLOCK* control) {
  check_debug_block(control, area);
  const DBUG_BLOCK* block = debug_block(area);
  bool counting = control->count_state == 'A';
  if (block != nullptr && (block->flags & DBUG_COUNT_AT_EXIT) && !is_method(area) && counting) {
    tell_count_event(control, COUNT_EVENT_EXIT, name_record(control, 'E', area->program_name, area->name_length));
  }
  if (counting) tell_count(area->pcb, control->rcb, CONT_PROGRAM_EXIT, control, nullptr);
  DebugStack(control).pop();
  return kDone;
}

bool push_number(PROGRAM_CONTROL_AREA* area, DBGC_BLOCK* control, uint16_t argument) {
  control->work->argument = argument;
  control->work->request = DBUG_PUSH_NUMBER;
  if (DebugStack(control).push(DBUG_PUSH_NUMBER, area, argument)) return true;
  area->rcb->debugging_flags |= RCB_DEBUGGING_UNAVAILABLE;
  return false;
}

int32_t program_request(PROGRAM_CONTROL_AREA* area, int32_t request, intptr_t argument) {
  check_control_area(area);
  RCB* rcb = area->rcb;
  if (rcb->debugging_flags & RCB_DEBUGGING_UNAVAILABLE) return kUnavailable;
  DBGC_BLOCK* control = debug_control_of(rcb);
  if (control != nullptr) DebugStack(control).check(false);
  auto number = static_cast<uint16_t>(argument);
  switch (request) {
    case DBUG_PROGRAM_START: return program_start(area);
    case DBUG_CLASS_START: {
      if (program_start(area) != kDone || area->format_level < FORMAT_RELATIVE_TABLES) {
        internal_error(rcb, kDetailBadRequest);
      }
      if (unit_kind(area) == UNIT_CLASS) push_number(area, debug_control_of(rcb), number);
      return kDone;
    }
    default: break;
  }
  // The other requests need a program that started.
  if (control == nullptr) return kDone;
  switch (request) {
    case DBUG_PROGRAM_EXIT: return program_exit(area, control);
    case DBUG_PUSH_NUMBER: push_number(area, control, number); return kDone;
    case DBUG_POP: DebugStack(control).pop(); return kDone;
    default:  // DBUG_CLASS_EXIT
      if (area->format_level < FORMAT_RELATIVE_TABLES) internal_error(rcb, kDetailBadRequest);
      if (unit_kind(area) == UNIT_CLASS) DebugStack(control).pop();
      return program_exit(area, control);
  }
}

int32_t cancel(RCB* rcb, const char* name) {
  check_run_unit(rcb);
  if (rcb->debugging_flags & RCB_DEBUGGING_UNAVAILABLE) return kUnavailable;
  DBGC_BLOCK* control = debug_control_of(rcb);
  if (control == nullptr) return kDone;
  DebugStack(control).check(false);
  if (control->count_state == 'A') {
    tell_count_event(control, COUNT_EVENT_CANCEL, name_record(control, 'E', name, name ? std::strlen(name) : 0));
  }
  return kDone;
}

int32_t run_unit_end(RCB* rcb) {
  check_run_unit(rcb);
  DBGC_BLOCK* control = debug_control_of(rcb);
  if (control == nullptr) return kDone;
  DebugStack(control).check(true);
  if (control->count_state == 'A') tell_count_event(control, COUNT_EVENT_RUN_UNIT_END, nullptr);
  if (control->count_state != 'N') tell_count(rcb->pcb, rcb, CONT_RUN_UNIT_END, control, nullptr);
  DebugStack::destroy(control);
  rcb->debugging_control = nullptr;
  rcb->services_used &= static_cast<uint16_t>(~RCB_USED_DEBUGGING_AID);
  return kDone;
}

int32_t process_end(PCB* pcb) {
  tell_count(pcb, pcb, CONT_PROCESS_END, nullptr, nullptr);
  pcb->services_used &= static_cast<uint16_t>(~PCB_USED_DEBUGGING);
  return kDone;
}

}  // namespace
}  // namespace runchecks

int32_t QTR7DBUG(void* first, int32_t request, intptr_t argument) {
  using namespace runchecks;
  switch (request) {
    case DBUG_PROGRAM_START:
    case DBUG_PROGRAM_EXIT:
    case DBUG_PUSH_NUMBER:
    case DBUG_POP:
    case DBUG_CLASS_START:
    case DBUG_CLASS_EXIT:
      return program_request(static_cast<PROGRAM_CONTROL_AREA*>(first), request, argument);
    case DBUG_CANCEL: return cancel(static_cast<RCB*>(first), reinterpret_cast<const char*>(argument));
    case DBUG_RUN_UNIT_END: return run_unit_end(static_cast<RCB*>(first));
    case DBUG_PROCESS_END: return process_end(static_cast<PCB*>(first));
    default: unknown_request();
  }
}
