// Building the blocks of a handler file (requests 12 and 16), the changes a
// driver may ask of them (20, 24), and the queries and tests of an ACB or
// RPL (32, 36, 40).

#include <cstring>

#include "files/drivers/handler/handlerdrivers.h"
#include "files/drivers/handler/access/handler_access.h"

namespace handlerdrivers {
namespace {

// One row per kind; the first row whose first name matches wins.
const FileKind kKinds[] = {
    {0x01, {'E', 'S', 'D', 'S'}, {'E', 'S', 'D', 'S'}}, {0x02, {'R', 'R', 'D', 'S'}, {'R', 'R', 'D', 'S'}},
    {0x03, {'K', 'S', 'D', 'S'}, {'K', 'S', 'D', 'S'}}, {0x04, {' ', ' ', ' ', ' '}, {'I', 'S', 'A', 'M'}},
    {0x05, {' ', ' ', ' ', ' '}, {'B', 'T', 'R', 'V'}}, {0x06, {' ', ' ', ' ', ' '}, {'Z', 'O', 'V', 'U'}},
    {0x07, {' ', ' ', ' ', ' '}, {'P', 'I', 'P', 'E'}}, {0x08, {' ', ' ', ' ', ' '}, {'X', 'D', 'M', ' '}},
    {0x11, {'T', 'E', 'X', 'T'}, {'T', 'E', 'X', 'T'}}, {0x12, {'B', 'I', 'N', 'A'}, {'B', 'I', 'N', 'A'}},
    {0x13, {'F', 'I', 'F', 'O'}, {'F', 'I', 'F', 'O'}}, {0x14, {'S', 'P', 'C', 'L'}, {' ', ' ', ' ', ' '}},
    {0x15, {' ', ' ', ' ', ' '}, {'C', 'H', 'A', 'R'}}, {0x16, {' ', ' ', ' ', ' '}, {'B', 'L', 'O', 'C'}},
    {0x1A, {'S', 'S', 'I', 'N'}, {'S', 'Y', 'I', 'N'}}, {0x1B, {'S', 'S', 'O', 'T'}, {'S', 'Y', 'O', 'T'}},
    {0x1C, {'S', 'S', 'E', 'R'}, {'S', 'Y', 'E', 'R'}}, {0x71, {' ', ' ', ' ', ' '}, {' ', ' ', ' ', ' '}},
    {0x72, {' ', ' ', ' ', ' '}, {'D', 'U', 'M', 'Y'}}, {0x00, {'A', 'N', 'Y', ' '}, {' ', ' ', ' ', ' '}},
    {0x06, {' ', ' ', ' ', ' '}, {'Z', 'O', 'V', 'U'}},
};

constexpr uint32_t kUndefinedChange = 0x13;
constexpr uint32_t kUndefinedShow = 0x14;
constexpr uint32_t kShowOfFailedAcb = 0x15;
constexpr uint32_t kTestOfUnknownBlock = 0x17;
constexpr uint32_t kShowNotServed = 0x1E;
constexpr uint32_t kShowNotServed12 = 0x1F;
constexpr uint32_t kKeySizeQueryFailed = 0x21;
constexpr uint32_t kChangeOfOpenAcb = 0x22;
constexpr uint32_t kTestOfClosedAcb = 0x25;
constexpr uint32_t kUndefinedStatusKind = 0x44;
constexpr uint32_t kStatusKindNotServed = 0x4F;

constexpr uint8_t kChangeOpenAcb = 0x80;  // ACB.change_kind
constexpr uint8_t kRecomputeOptions = 0x80;  // RPL.change_code
constexpr uint8_t kTestAcb = 0x81;
constexpr uint8_t kTestRpl = 0x82;
constexpr uint8_t kPrimeKeyTest = 0x71;

void* zeroed(PCB* pcb, uint32_t size) {
  void* storage = nullptr;
  // Without the null-on-exhaustion bit the memory service reports a
  // shortage itself and ends the run.
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE | MEM_ZERO_FILL, &storage, size);
  return storage;
}

uint16_t big_endian_16(const uint8_t* bytes) { return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]); }

// The buffers of a record-class prime ACB.
void allocate_buffers(PCB* pcb, RCB* rcb, ACB* acb, HandlerCallBlock* call) {
  call->library_name = static_cast<char*>(zeroed(pcb, HANDLER_NAME_BYTES));
  call->entry_name = static_cast<char*>(zeroed(pcb, HANDLER_NAME_BYTES));
  call->record = static_cast<HandlerFileRecord*>(zeroed(pcb, sizeof(HandlerFileRecord)));
  call->record->byte_4 = 0;
  if (acb->served_type == ACB_TYPE_KSDS) {
    uint8_t size[2] = {0, 0};
    FileInfoRequestBlock request{};
    request.control_area = rcb != nullptr ? static_cast<PROGRAM_CONTROL_AREA*>(rcb->program_control_area) : nullptr;
    request.key_definitions = size;
    if (QTR5CMFI(0, CMFI_KEY_DEFINITION_LENGTH, acb->file, &request) != CMFI_DONE) {
      reportFatalBlockStatus(kKeySizeQueryFailed, pcb, acb);
    }
    uint16_t length = big_endian_16(size);
    call->key_definitions = static_cast<uint8_t*>(zeroed(pcb, length < 2 ? 2 : length));
    std::memcpy(call->key_definitions, size, 2);
  }
  call->file_name = static_cast<char*>(zeroed(pcb, HANDLER_NAME_BYTES));
}

uint16_t record_length(const HandlerCallBlock* call) {
  return call->record != nullptr ? big_endian_16(call->record->current_length) : 0;
}

int32_t test_acb(PCB* pcb, ACB* acb) {
  HandlerCallBlock* call = call_block(acb);
  if (call == nullptr || call->open_state != HANDLER_OPEN || acb_failed(acb)) {
    reportFatalBlockError(kTestOfClosedAcb, pcb, acb);
  }
  if (acb->served_type < kPrimeKeyTest && (call->flags & 0x01) == 0) {
    if (const FileKind* kind = kind_by_code(acb->served_type)) std::memcpy(acb->reported_kind, kind->second, 4);
  }
  if (acb->type_code == kPrimeKeyTest) return call->tested_byte == 0 ? kPrimeKeyTest : -1;
  return access_methods::kinds_compatible(acb->type_code, acb->served_type) ? 0 : -1;
}

}  // namespace

const FileKind* kind_by_first_name(const char name[4]) { return access_methods::kind_by_first_name(kKinds, name); }

const FileKind* kind_by_code(uint8_t code) { return access_methods::kind_by_code(kKinds, code); }

bool record_class(uint8_t code) { return (code & 0xF0) == 0 || (code & 0x11) == 0x11; }

int32_t build_acb(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb) {
  acb->served_type = 0;
  acb->state = 0;
  acb->override_code = 0;
  acb->result = 0;
  acb->answer = 0;
  acb->resolved_name = nullptr;
  acb->prepared_length = 0;
  acb->failure_detail = 0;
  acb->handles[0] = -1;
  acb->handles[1] = -1;
  HandlerCallBlock* call = &acb->handler_area;
  std::memset(call, 0, sizeof *call);
  acb->handler_call = call;
  if (const FileKind* kind = kind_by_first_name(acb->kind_name)) {
    acb->type_code = kind->code;
    acb->served_type = kind->code;
  }
  std::memcpy(call->eye_catcher, "ACB", 4);
  call->access_class = record_class(acb->served_type) ? vwa->access_class : HANDLER_CLASS_STREAM;
  call->second_class = vwa->second_class;
  if (call->access_class == HANDLER_CLASS_RECORD && acb->prime == nullptr) allocate_buffers(pcb, rcb, acb, call);
  call->open_state = HANDLER_BUILT;
  std::memcpy(acb->reported_kind, acb->kind_name, 4);
  return 0;
}

int32_t build_rpl(RCB* rcb, RPL* rpl) {
  rpl->result = 0;
  rpl->answer = 0;
  rpl->length_read = 0;
  rpl->current_start_key_length = 0;
  rpl->current_options_1 = 0;
  rpl->current_options_2 = 0;
  rpl->record_number_done = 0;
  rpl->record_number_copy = nullptr;
  rpl->record_read = nullptr;
  rpl->failure_detail = 0;
  RplControlArea& extension = rpl->control_area;
  std::memset(&extension, 0, sizeof extension);
  rpl->control = &extension;
  const HandlerCallBlock* call = rpl->acb != nullptr ? call_block(rpl->acb) : nullptr;
  bool stream = call != nullptr && call->access_class == HANDLER_CLASS_STREAM;
  std::memcpy(rpl->buffer_state, stream ? "FR" : "NO", 2);
  std::memcpy(extension.eye_catcher, "RPL", 4);
  extension.rcb = rcb;
  rpl->current_options_1 = rpl->options_1;
  rpl->current_options_2 = rpl->options_2;
  rpl->length_read = rpl->write_length;
  rpl->current_start_key_length = rpl->start_key_length;
  return 0;
}

void modify_acb(PCB* pcb, ACB* acb) {
  if (acb->change_kind == kChangeOpenAcb) reportFatalBlockStatus(kChangeOfOpenAcb, pcb, acb);
  reportFatalBlockError(kUndefinedChange, pcb, acb);
}

int32_t modify_rpl_options(PCB* pcb, RPL* rpl) {
  switch (rpl->change_code) {
    case kRecomputeOptions:
      // The saved copies follow the option words the driver changed.
      if (rpl->options_1 != rpl->current_options_1 || rpl->options_2 != rpl->current_options_2) {
        rpl->current_options_1 = rpl->options_1;
        rpl->current_options_2 = rpl->options_2;
      }
      return 0;
    case 0x02: case 0x04: case 0x08: case 0x10: case 0x20: case 0x40:
      return 0;
    default:
      reportFatalBlockError(kUndefinedChange, pcb, rpl->acb);
  }
}

void copy_status_to_program(ACB* acb, bool show_request) {
  const HandlerCallBlock* call = call_block(acb);
  FileControlBlock* file = acb->file;
  if (call == nullptr || call->record == nullptr || file == nullptr) return;
  if ((show_request && acb->prime != nullptr) || (file->request_flags & FCB_STEP_FAILED) != 0 ||
      file->file_status == nullptr) {
    return;
  }
  file->file_status[0] = call->record->status[0];
  file->file_status[1] = call->record->status[1];
  if (show_request || !good_status(call->record)) file->report_flags |= FCB_SKIP_STATUS_ONCE;
}

int32_t show_acb_field(PCB* pcb, ACB* acb) {
  uint8_t selector = acb->sub_code;
  HandlerCallBlock* call = call_block(acb);
  bool record_field = selector == 2 || selector == 5 || selector == 7 || selector == 8;
  if (record_field && acb_failed(acb)) reportFatalBlockError(kShowOfFailedAcb, pcb, acb);
  switch (selector) {
    case 1:
      if (acb->prime == nullptr) {
        copy_status_to_program(acb, true);
        if (call != nullptr && call->record != nullptr && std::memcmp(call->record->status, "35", 2) == 0) {
          acb->result = kNotFound;
        }
      }
      acb->answer = acb->override_code != 0 ? -static_cast<intptr_t>(acb->override_code) : acb->result;
      break;
    case 2: acb->answer = call->counters_32[1]; break;
    case 3: acb->answer = call->counters_16[0]; break;
    case 4: acb->answer = call->counters_16[1]; break;
    case 6: acb->answer = call->counters_16[2]; break;
    case 5:
      call->counters_32[0] = record_length(call);
      acb->answer = call->counters_32[0];
      break;
    case 7: acb->answer = call->counter_8; break;
    case 8: acb->answer = acb->rpl != nullptr ? acb->rpl->control_area.word_12 : 0; break;
    case 0x21: break;
    case 0x11: case 0x13: reportFatalBlockError(kShowNotServed, pcb, acb);
    case 0x12: reportFatalBlockError(kShowNotServed12, pcb, acb);
    default: reportFatalBlockError(kUndefinedShow, pcb, acb);
  }
  return 0;
}

int32_t take_handler_status(PCB* pcb, RPL* rpl) {
  switch (rpl->sub_code) {
    case 1: {
      ACB* acb = rpl->acb;
      const HandlerCallBlock* call = acb != nullptr ? call_block(acb) : nullptr;
      int32_t feedback = 0;
      if (call != nullptr && call->record != nullptr && !good_status(call->record)) {
        feedback = status_value(call->record);
      }
      if (acb != nullptr) {
        copy_status_to_program(acb, false);
        acb->override_code = 0;
      }
      if (feedback == 0x3130) feedback = kEndOfFile;        // "10"
      else if (feedback == 0x3233) feedback = kNotFound;    // "23"
      else if (feedback == 0x3232) feedback = kDuplicate;   // "22"
      rpl->answer = feedback;
      rpl->result = 0;
      return 0;
    }
    case 3: case 4: case 5: case 0x11:
      return 0;
    case 2:
      reportFatalBlockError(kStatusKindNotServed, pcb, rpl);
    default:
      reportFatalBlockError(kUndefinedStatusKind, pcb, rpl);
  }
}

int32_t test_block(PCB* pcb, void* block) {
  auto* acb = static_cast<ACB*>(block);
  if (acb != nullptr && acb->sub_code == kTestAcb) return test_acb(pcb, acb);
  auto* rpl = static_cast<RPL*>(block);
  if (rpl != nullptr && rpl->sub_code == kTestRpl) {
    return rpl->request_kind == 1 && (rpl->change_code & 0x30) == 0x10 ? 0 : -1;
  }
  reportFatalBlockError(kTestOfUnknownBlock, pcb, block);
}

}  // namespace handlerdrivers
