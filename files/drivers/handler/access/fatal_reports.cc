// The detail texts of the handler access method (requests 60, 64, 68); its
// fatal reports are the loaded access methods' shared ones
// (files/drivers/methods/).

#include <cstring>

#include "files/drivers/handler/access/handler_access.h"

namespace handlerdrivers {

// The two status characters of the ACB's record as four digits ("0000"
// for an ACB without a record: the stream class calls no handler).
void write_status_digits(const ACB* acb, char* out) {
  const HandlerCallBlock* call = acb != nullptr ? call_block(acb) : nullptr;
  if (call != nullptr && call->record != nullptr) {
    writeHex(2, call->record->status, out);
  } else {
    std::memcpy(out, "0000", 4);
  }
}

int32_t error_field_text(ACB* acb) {
  char text[10];
  std::memcpy(text, "ERFLD=", 6);
  write_status_digits(acb, text + 6);
  if (acb->detail_text != nullptr) std::memcpy(acb->detail_text, text, sizeof text);
  return 2;
}

int32_t feedback_text(RPL* rpl) {
  char text[9];
  std::memcpy(text, "FDBK=", 5);
  write_status_digits(rpl->acb, text + 5);
  if (rpl->detail_text != nullptr) std::memcpy(rpl->detail_text, text, sizeof text);
  return 3;
}

int32_t code_text(char* out, intptr_t value) {
  auto negated = static_cast<uint8_t>(-value);
  if (out != nullptr) writeHex(1, &negated, out);
  return 0;
}

}  // namespace handlerdrivers
