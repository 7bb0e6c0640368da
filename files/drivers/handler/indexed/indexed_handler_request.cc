// The steps every record operation of the indexed handler driver shares:
// the handler called through the HandlerCallBlock of a key's ACB, a
// failing status through request 36 and the indexed result table, and the
// duplicate status after a success.

#include <vector>

#include "files/drivers/handler/access/handler_access.h"
#include "files/drivers/handler/indexed/indexed_handler.h"
#include "files/drivers/indexed/indexed_work_area.h"

namespace handlerdrivers {
namespace {

constexpr uint8_t kReportStatus = 0x40;   // FileDescriptionBlock.record_flags: the handler's status after success
constexpr uint8_t kDeleteKind = 0x40;     // RPL.request_kind of either DELETE

}  // namespace

IndexedOperation::IndexedOperation(PROGRAM_CONTROL_AREA* area, FileControlBlock* block)
    : file(block), work(indexed_handler_area(block)), frame(handler_frame(area, 0)) {
  recdrivers::begin_operation(file, &work->header);
}

const KeyDescriptor* IndexedOperation::key(uint32_t number) const {
  return recdrivers::key_descriptor(file->description, number);
}

uint32_t IndexedOperation::key_value(uint32_t number, uint8_t* out) const {
  return recdrivers::extract_key(file->description, number, file->record_area, out, key(number)->key_length);
}

bool IndexedOperation::prime_key_changed() const {
  std::vector<uint8_t> now(work->prime_key_length);
  key_value(0, now.data());
  return std::memcmp(now.data(), work->last_read_prime_key, now.size()) != 0;
}

int32_t IndexedOperation::refuse(int16_t code, const char* text) const {
  return recdrivers::refuse_operation(frame, file, code, text);
}

HandlerFileRecord* IndexedOperation::record() const {
  const HandlerCallBlock* call = work->keys[0].acb.handler_call;
  return call != nullptr ? call->record : nullptr;
}

int32_t IndexedOperation::call(uint32_t number, uint8_t kind, uint32_t options_1, uint32_t options_2,
                               uint8_t operation, bool keyed) const {
  RPL& rpl = work->keys[number].rpl;
  rpl.options_1 = options_1;
  rpl.options_2 = options_2;
  rpl.current_options_1 = options_1;
  rpl.current_options_2 = options_2;
  int32_t feedback = call_handler(frame, rpl, kind, operation);
  if (feedback == 0) {
    // Either DELETE leaves the same last request behind.
    if ((kind & 0xF0) == kDeleteKind) {
      rpl.request_kind = kDeleteKind;
      rpl.result = 0;
    }
    return 0;
  }
  return map_indexed_operation(frame, file, &rpl, feedback, keyed);
}

void IndexedOperation::duplicate_status(uint32_t number) const {
  if (!(file->description->record_flags & kReportStatus)) return;
  if (!recdrivers::allows_duplicates(key(number)) && work->alternate_key_count == 0) return;
  RPL& rpl = work->keys[number].rpl;
  rpl.sub_code = 1;
  frame.layer.request(AM_QUERY_RPL, &rpl);
}

}  // namespace handlerdrivers
