// OPEN, CLOSE and UNLOCK of lists of ACBs at the user's handler (requests
// 44, 48 and 92, 56, 88). The handler is called with no lock held; its
// answer is the status in the first two bytes of the file's record.

#include <algorithm>
#include <cstring>

#include "files/drivers/handler/handlerdrivers.h"
#include "files/drivers/handler/access/handler_access.h"

namespace handlerdrivers {
namespace {

constexpr uint32_t kNotAPrimeAcb = 0x19;
constexpr int32_t kFileNameLimit = HANDLER_NAME_BYTES - 1;
constexpr uint8_t kOptionalFile = 0x80;  // FileDescriptionBlock.record_flags
constexpr uint8_t kExclusiveOpen = 0x04; // FileControlBlock.phrase_flags of OPEN

bool prime_acb(const ACB* acb) { return acb->prime == nullptr && acb->shared_extension == nullptr; }

void put_big_endian_16(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value >> 8);
  out[1] = static_cast<uint8_t>(value);
}

void call_handler(HandlerCallBlock* call, uint8_t operation) {
  call->operation[0] = EXFH_OPERATION_PREFIX;
  call->operation[1] = operation;
  call->entry(call->operation, call->record);
}

uint8_t open_operation(const FileControlBlock* file) {
  uint8_t options = file->phrase_flags;
  switch (file->open_mode) {
    case 1:
      if (options & 0x40) return EXFH_OPEN_INPUT_NO_REWIND;
      return (options & 0x80) ? EXFH_OPEN_INPUT_REVERSED : EXFH_OPEN_INPUT;
    case 3: return (options & 0x40) ? EXFH_OPEN_OUTPUT_NO_REWIND : EXFH_OPEN_OUTPUT;
    case 2: return EXFH_OPEN_I_O;
    default: return EXFH_OPEN_EXTEND;
  }
}

uint8_t close_operation(const FileControlBlock* file) {
  switch (file != nullptr ? file->phrase_flags & 0xC8 : 0) {
    case 0x08: return EXFH_CLOSE_WITH_LOCK;
    case 0x40: return EXFH_CLOSE_NO_REWIND;
    case 0x80: return EXFH_CLOSE_REEL;
    case 0x88: return EXFH_CLOSE_REEL_LOCK;
    case 0xC0: return EXFH_CLOSE_UNIT;
    default: return EXFH_CLOSE;
  }
}

// What the handler learns of the file at its first OPEN.
void describe_file(PCB* pcb, RCB* rcb, ACB* acb, HandlerCallBlock* call) {
  FileControlBlock* file = acb->file;
  HandlerFileRecord* record = call->record;
  FileInfoRequestBlock request{};
  request.control_area = rcb != nullptr ? static_cast<PROGRAM_CONTROL_AREA*>(rcb->program_control_area) : nullptr;
  request.record = record;
  request.key_definitions = call->key_definitions;
  if (QTR5CMFI(0, CMFI_FILE_AND_KEYS, file, &request) != CMFI_DONE) report_fatal_text(pcb, "CMFI");
  record->open_flags = 0x80;
  if (file->phrase_flags & kExclusiveOpen) record->lock_mode = EXFH_LOCK_OPEN_EXCLUSIVE;
  bool optional = file->description != nullptr && (file->description->record_flags & kOptionalFile) != 0;
  if (!optional && (file->open_mode == 2 || file->open_mode == 4)) record->other_flags |= EXFH_FLAG_NOT_OPTIONAL_UPDATE;
  if (optional && file->open_mode == 1) record->other_flags |= EXFH_FLAG_OPTIONAL_INPUT;
  if (call->key_definitions != nullptr) record->key_definitions = call->key_definitions;
  request.name = call->file_name;
  request.name_length = kFileNameLimit;
  if (acb->member_name != nullptr) {
    // A member of a concatenation goes to the handler by its own name,
    // cleaned as a file's name is (its double quotes removed).
    char clean[kCleanNameLimit + 1];
    int32_t length = 0;
    if (cleanName(acb->member_name, acb->member_name_length, clean, &length) != 0) length = 0;
    request.name_length = std::min(length, kFileNameLimit);
    std::memcpy(call->file_name, clean, static_cast<size_t>(request.name_length));
  } else {
    int32_t named = QTR5CMFI(0, CMFI_FILE_NAME, file, &request);
    if (named == CMFI_NO_RUN_UNIT) report_fatal_text(pcb, "CMFI");
    if (named != CMFI_DONE) request.name_length = kFileNameLimit;
  }
  record->file_name = call->file_name;
  put_big_endian_16(record->file_name_length, static_cast<uint32_t>(request.name_length));
  record->record_area = file->record_area;
}

// One OPEN attempt; `called` tells whether the handler was reached.
int32_t open_through_handler(PCB* pcb, RCB* rcb, ACB* acb, bool* called) {
  *called = false;
  if (acb->state & kStateFailed) return -1;
  HandlerCallBlock* call = call_block(acb);
  bool record_class_file = call->access_class == HANDLER_CLASS_RECORD;
  if (record_class_file && (acb->state & (kStateCreating | kStateRetrying)) == 0 && acb->file != nullptr) {
    describe_file(pcb, rcb, acb, call);
  }
  acb->result = 0;
  acb->override_code = 0;
  if (!record_class_file) return 0;
  if (acb->file == nullptr || bindHandler(pcb, rcb, acb) != 0) return -1;
  call_handler(call, open_operation(acb->file));
  *called = true;
  if (!good_status(call->record)) {
    acb->result = status_value(call->record);
    return -1;
  }
  call->open_state = HANDLER_OPEN;
  return 0;
}

void free_buffer(PCB* pcb, void* buffer) {
  if (buffer == nullptr) return;
  pcb->vector.QTR1MEMO(pcb, MEM_FREE, &buffer, 0);
}

void free_buffers(PCB* pcb, HandlerCallBlock* call) {
  free_buffer(pcb, call->library_name);
  free_buffer(pcb, call->entry_name);
  free_buffer(pcb, call->record);
  free_buffer(pcb, call->key_definitions);
  free_buffer(pcb, call->file_name);
  call->library_name = call->entry_name = call->file_name = nullptr;
  call->record = nullptr;
  call->key_definitions = nullptr;
}

int32_t close_through_handler(PCB* pcb, ACB* acb) {
  HandlerCallBlock* call = call_block(acb);
  acb->result = 0;
  if (call->entry == nullptr || call->record == nullptr) return 0;
  call_handler(call, close_operation(acb->file));
  if (!good_status(call->record)) {
    acb->result = status_value(call->record);
    return -1;
  }
  release_handler(call);
  free_buffers(pcb, call);
  call->open_state = HANDLER_CLOSED;
  return 0;
}

void open_one(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb) {
  acb->state = 0;
  if (!prime_acb(acb)) reportFatalBlockError(kNotAPrimeAcb, pcb, acb);
  bool opened = resolve_file_name(pcb, acb);
  bool called = false;
  if (opened) {
    opened = open_through_handler(pcb, rcb, acb, &called) == 0;
    // "35" of a file to be created when absent: a second attempt, whose
    // failure is final.
    while (!opened) {
      if (called) {
        copy_status_to_program(acb, true);
        if ((acb->state & kStateCreating) == 0 && acb->result == 0x3335) acb->result = kNotFound;
      }
      if (acb->result == kNotFound && (acb->options_2 & kCreateWhenAbsent) && (acb->state & kStateCreating) == 0) {
        acb->state = kStateCreating;
      } else if (acb->result == kNoSpace && (acb->state & kStateRetrying) == 0) {
        acb->state = static_cast<uint8_t>((acb->state & ~kStateCreating) | kStateRetrying);
      } else {
        break;
      }
      opened = open_through_handler(pcb, rcb, acb, &called) == 0;
    }
  }
  if (!opened) {
    acb->state |= kStateFailed;
    vwa->list_result = -1;
    // No CLOSE follows a failed OPEN: the library it loaded goes now.
    release_handler(call_block(acb));
    return;
  }
  if ((acb->state & (kStateConsole | kStateFailed)) == 0) acb->state |= kStateOpen;
  // The handler's own success status ("05" for an absent OPTIONAL file,
  // say) is the program's FILE STATUS; a later failure of the OPEN still
  // reports its own.
  if (called) copy_status_to_program(acb, false);
  HandlerCallBlock* call = call_block(acb);
  if (call->access_class == HANDLER_CLASS_RECORD) acb->served_type = HANDLER_CLASS_RECORD;
  if (const FileKind* kind = kind_by_code(acb->served_type)) std::memcpy(acb->reported_kind, kind->second, 4);
  acb->result = 0;
}

bool list_usable(const ACB_LIST* list) { return list != nullptr; }

}  // namespace

int32_t open_acb_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list) {
  vwa->list_result = 0;
  if (!list_usable(list)) return 0;
  for (uint32_t i = 0; i < list->count; ++i) open_one(pcb, rcb, vwa, list->acbs[i]);
  return vwa->list_result == 0 ? 0 : -1;
}

int32_t close_acb_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list) {
  (void)rcb;
  vwa->list_result = 0;
  if (!list_usable(list)) return 0;
  // While the process detaches, no handler is called: its library may be
  // gone already.
  bool detaching = (pcb->state_flags & PCB_STATE_DETACHING) != 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    ACB* acb = list->acbs[i];
    bool through_handler = prime_acb(acb) && !detaching && call_block(acb) != nullptr &&
                           call_block(acb)->access_class == HANDLER_CLASS_RECORD;
    if (!through_handler) {
      acb->result = 0;
    } else if (close_through_handler(pcb, acb) != 0) {
      vwa->list_result = -2;
    }
  }
  return vwa->list_result == 0 ? 0 : -1;
}

int32_t open_alternate_list(VWA* vwa, ACB_LIST* list) {
  vwa->list_result = 0;
  if (!list_usable(list)) return 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    ACB* acb = list->acbs[i];
    acb->state = 0;
    const ACB* base = acb->prime;
    if (base == nullptr || (base->state & 0xC0) == kStateFailed || base->handler_call == nullptr) {
      acb->state |= kStateFailed;
      vwa->list_result = -1;
      continue;
    }
    HandlerCallBlock* call = &acb->handler_area;
    const HandlerCallBlock* from = base->handler_call;
    acb->handler_call = call;
    acb->handles[0] = base->handles[0];
    acb->handles[1] = base->handles[1];
    call->access_class = from->access_class;
    call->second_class = from->second_class;
    call->console_marker = from->console_marker;
    call->flags = static_cast<uint8_t>(from->flags & ~0x02);
    call->counter_8 = from->counter_8;
    call->counters_32[0] = from->counters_32[0];
    call->counters_32[1] = from->counters_32[1];
    // The key's driver calls the handler through this block: it borrows the
    // base's entry and record, which the base's CLOSE gives back.
    call->entry = from->entry;
    call->record = from->record;
    call->key_definitions = from->key_definitions;
    call->file_name = from->file_name;
    call->open_state = HANDLER_OPEN;
    acb->state |= kStateOpen;
  }
  return vwa->list_result == 0 ? 0 : -1;
}

int32_t unlock_acb_list(VWA* vwa, ACB_LIST* list) {
  vwa->list_result = 0;
  if (!list_usable(list)) return 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    HandlerCallBlock* call = call_block(list->acbs[i]);
    if (call != nullptr && call->entry != nullptr && call->record != nullptr) call_handler(call, EXFH_UNLOCK);
  }
  return 0;
}

}  // namespace handlerdrivers
