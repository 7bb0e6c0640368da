// Object exceptions (QTR1EXCP): RAISE stores an exception object as the
// pending exception of a program's handler record; at the points compiled
// code asks, a handler of the program takes it (a handler for a class takes
// objects of that class and of every class inheriting it), it passes on to
// the caller, or the run ends with message 104. Predefined exception
// conditions pending in a record end the run unless handled. An attached
// debugger hears of every exception.

#include <cstring>
#include <string>

#include "runtime/core/objects/object_services.h"

namespace runcore {
namespace {

enum : int32_t {
  kRuntimeFailure = 0,
  kRaise = 8,
  kNothing = 12,
  kHandleHere = 16,
  kHandleAtEnd = 20,
  kRaiseFromLibrary = 24,
};
constexpr uint32_t kUnhandled = 104;
constexpr uint16_t kExceptionNotice = 208;

constexpr const char* kPredefinedNames[] = {
    "EC-ALL",     "EC-OO",      "EC-OO-CONFORMANCE", "EC-OO-EXCEPTION", "EC-OO-INTRINSIC",
    "EC-OO-METHOD", "EC-OO-NULL", "EC-OO-UNIVERSAL",   "EC-OO-CREATE",
};
constexpr size_t kPredefinedCount = sizeof kPredefinedNames / sizeof kPredefinedNames[0];

void notify_debugger(PCB* pcb, RCB* rcb, uint16_t kind, uint16_t index, const char* name) {
  if (qtrdbgfg != 1 || pcb->vector.QTR7LKTC == nullptr) return;
  uintptr_t return_address = rcb != nullptr ? pcb->vector.QTR0RTNA(rcb, nullptr) : 0;
  EXCEPTION_NOTICE notice{kExceptionNotice, 0, kind, index, name, 0, return_address};
  pcb->vector.QTR7LKTC(as_word(&notice), as_word(pcb), 0, 0, 0, 0, 0, 0);
}

[[noreturn]] void unhandled(PCB* pcb, const char* insert) {
  issue_message(pcb, kUnhandled, {insert});
  abnormal_end(pcb, 0, kUnhandled);
}

// The handler record of a program, named by its resume table.
EXCEPTION_HANDLER_RECORD* handler_record_of(const FRAME_BLOCK* frame_block) {
  if (frame_block == nullptr || frame_block->resume_table == nullptr) return nullptr;
  return static_cast<EXCEPTION_HANDLER_RECORD*>(frame_block->resume_table->exception_handlers);
}

void mark_pending(EXCEPTION_HANDLER_RECORD* record, const OBJECT_REFERENCE* exception) {
  record->state |= EXCEPTION_OBJECT_PENDING;
  record->exception = exception->header;
  record->class_index = exception->class_index;
}

void clear_pending(EXCEPTION_HANDLER_RECORD* record) {
  record->state = 0;
  record->exception = nullptr;
  record->class_index = 0;
  record->handler = nullptr;
}

std::string_view pool_name(const PROGRAM_CONTROL_AREA* area, uint32_t offset) {
  const auto* name = static_cast<const uint8_t*>(area->file_descriptor_base) + offset;
  return {reinterpret_cast<const char*>(name + 1), name[0]};
}

// Chooses the first handler of the program's table that takes the pending
// exception object: the object must be an instance of the handler's class
// or of a class inheriting it, unless the class-list entry that matches
// stops the search for that handler.
bool choose_handler(const PROGRAM_CONTROL_AREA* area, EXCEPTION_HANDLER_RECORD* record) {
  const OBJECT_DATA_AREA* data = record->exception != nullptr ? record->exception->data : nullptr;
  if (record->handler_table == nullptr || data == nullptr) return false;
  if ((data->block->flags & CLASS_BLOCK_INSTANCE) == 0) return false;
  uint32_t count;
  std::memcpy(&count, record->handler_table, sizeof count);
  const uint8_t* entry = record->handler_table + sizeof count;
  for (uint32_t h = 0; h < count; ++h, entry += HANDLER_TABLE_ENTRY_BYTES) {
    if ((entry[0] & HANDLER_KIND_MASK) != HANDLER_FOR_INSTANCES) continue;
    uint32_t name_offset, code_offset;
    std::memcpy(&name_offset, entry + 4, sizeof name_offset);
    std::memcpy(&code_offset, entry + 8, sizeof code_offset);
    std::string_view wanted = pool_name(area, name_offset);
    CLASS_LIST_ENTRY* listed = data->class_list;
    for (uint32_t i = 0; i < data->block->class_count; ++i, listed = next_entry(listed)) {
      if (listed->first != -1 || list_entry_name(data->block, listed) != wanted) continue;
      if (listed->flags & CLASS_ENTRY_STOPS_HANDLER_SEARCH) break;
      record->handler = reinterpret_cast<void*>(area->load_base + code_offset);
      return true;
    }
  }
  return false;
}

int32_t raise(PROGRAM_CONTROL_AREA* area, const RAISE_REQUEST* request) {
  PCB* pcb = area->pcb;
  FRAME_BLOCK* linkage = area->frame_block;
  EXCEPTION_HANDLER_RECORD* record = nullptr;
  if (request->flags & RAISE_OWN_RECORD) {
    record = handler_record_of(linkage);
  } else {
    const PROGRAM_CONTROL_AREA* caller = linkage != nullptr ? linkage->previous_control_area : nullptr;
    if (caller == nullptr) return 0;  // the first program: nobody to pass it to
    if (caller->format_level < CLASS_NEWER_FORMAT) {
      notify_debugger(pcb, area->rcb, 1, 0, nullptr);
      unhandled(pcb, "OBJECT");
    }
    record = handler_record_of(linkage->previous_frame_block);
  }
  if (record == nullptr) abnormal_end(pcb, 0, 9999);
  mark_pending(record, request->exception);
  if (request->exception->header != nullptr) count_step(pcb, &request->exception->header->count, 1);
  notify_debugger(pcb, area->rcb, 1, 0, nullptr);
  return 0;
}

int32_t handle(PROGRAM_CONTROL_AREA* area, int32_t code, EXCEPTION_HANDLER_RECORD* record) {
  PCB* pcb = area->pcb;
  if ((record->state & EXCEPTION_OBJECT_PENDING) == 0) {
    if (record->predefined >= kPredefinedCount) abnormal_end(pcb, 0, 9999);
    const char* name = kPredefinedNames[record->predefined];
    if (code == kHandleAtEnd) notify_debugger(pcb, area->rcb, 0, record->predefined, name);
    if ((record->state & EXCEPTION_HANDLED) == 0) unhandled(pcb, name);
    record->state = 0;
    record->predefined = 0;
    record->handler = nullptr;
    return 0;
  }
  if (code == kHandleAtEnd) notify_debugger(pcb, area->rcb, 1, 0, nullptr);
  if (choose_handler(area, record)) return 0;
  if (code == kHandleHere) unhandled(pcb, "OBJECT");
  record->state = 0;
  if (area->format_level > CLASS_NEWER_FORMAT) {
    // Passed on: the caller finds it pending in this record.
    record->passed_on |= EXCEPTION_PASSED_ON;
    record->handler = nullptr;
    return 0;
  }
  if (record->exception != nullptr && count_step(pcb, &record->exception->count, -1) == 0) {
    OBJECT_REFERENCE reference{record->exception, record->class_index};
    delete_object(area->rcb, &reference);
  }
  record->exception = nullptr;
  record->class_index = 0;
  return 0;
}

int32_t raise_from_library(RCB* rcb, const LIBRARY_RAISE_REQUEST* request) {
  PCB* pcb = rcb->pcb;
  const OBJECT_REFERENCE* exception = request->exception;
  if (exception == nullptr || exception->header == nullptr || exception->header->data == nullptr) {
    abnormal_end(pcb, 0, 9999);
  }
  EXCEPTION_HANDLER_RECORD* record = request->record;
  // The raising library keeps its own reference: the record does not count.
  mark_pending(record, exception);
  notify_debugger(pcb, rcb, 1, 0, nullptr);
  auto* area = static_cast<PROGRAM_CONTROL_AREA*>(rcb->program_control_area);
  if (record->handler_table != nullptr && area != nullptr && choose_handler(area, record)) return 1;
  clear_pending(record);
  return 0;
}

}  // namespace

bool exception_service_takes(PROGRAM_CONTROL_AREA* area, uint32_t kind) {
  VectorRoutine service = area->pcb->vector.QTR1EXCP;
  if (service == nullptr) return false;
  EXCEPTION_OFFER offer{kind, area};
  return service(as_word(area->rcb), kRuntimeFailure, as_word(&offer), 0, 0, 0, 0, 0) == 1;
}

}  // namespace runcore

intptr_t QTR1EXCP(intptr_t first, intptr_t code, intptr_t argument, intptr_t, intptr_t, intptr_t, intptr_t,
                  intptr_t) {
  using namespace runcore;
  switch (code) {
    case kRuntimeFailure:
    case kNothing:
      // Failures the runtime detects are not turned into exceptions.
      return 0;
    case kRaise:
      return raise(reinterpret_cast<PROGRAM_CONTROL_AREA*>(first), reinterpret_cast<const RAISE_REQUEST*>(argument));
    case kHandleHere:
    case kHandleAtEnd:
      return handle(reinterpret_cast<PROGRAM_CONTROL_AREA*>(first), static_cast<int32_t>(code),
                    *reinterpret_cast<EXCEPTION_HANDLER_RECORD* const*>(argument));
    case kRaiseFromLibrary:
      return raise_from_library(reinterpret_cast<RCB*>(first),
                                reinterpret_cast<const LIBRARY_RAISE_REQUEST*>(argument));
    default:
      abnormal_end(QTR1PCBD(), 0, 9999);
  }
}
