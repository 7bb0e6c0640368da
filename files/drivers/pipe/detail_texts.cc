// The detail texts of requests 60, 64 and 68, written into the driver's
// 10-character detail text: a Windows error number, or a negated code, as
// two hexadecimal digits of its low byte.

#include "files/drivers/pipe/pipe_access.h"

namespace pipedriver {
namespace {

constexpr int32_t kErrorFieldResult = 2;
constexpr int32_t kNegativeResult = 3;
constexpr int32_t kFeedbackResult = 4;

}  // namespace

int32_t error_field_text(PCB* pcb, char* text, intptr_t code) {
  if (!access_methods::in_error_text_table(code)) reportFatalBlockStatus(kOpenCodeNotInTable, pcb, nullptr);
  if (text != nullptr) access_methods::put_code_text(text, "ERFLD=", static_cast<uint8_t>(code));
  return kErrorFieldResult;
}

int32_t feedback_text(PCB* pcb, char* text, intptr_t code) {
  if (code < 0) {
    if (text != nullptr) access_methods::put_code_text(text, "FTNCD=", static_cast<uint8_t>(-code));
    return kNegativeResult;
  }
  if (code == 110 || code == 111) reportFatalBlockError(kRecordCodeWithoutText, pcb, nullptr);
  if (!access_methods::in_error_text_table(code)) reportFatalBlockError(kRecordCodeNotInTable, pcb, nullptr);
  if (text != nullptr) access_methods::put_code_text(text, "FDBK=", static_cast<uint8_t>(code));
  return kFeedbackResult;
}

int32_t hex_text(char* text, intptr_t code) {
  if (text != nullptr) access_methods::put_code_text(text, "", static_cast<uint8_t>(-code));
  return 0;
}

}  // namespace pipedriver
