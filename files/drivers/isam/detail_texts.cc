// The detail texts of requests 60, 64 and 68, written into the driver's
// 10-character detail text: the error number (or the negated code) and the
// library's status byte of the last call as hexadecimal digits.

#include "files/drivers/isam/isam_access.h"

namespace isamdrivers {
namespace {

constexpr int32_t kKeyFieldResult = 2;
constexpr int32_t kAttributesResult = 85;
constexpr int32_t kNegativeResult = 3;
constexpr int32_t kFeedbackResult = 4;

// Writes one byte as two digits. At offset 8 they fill the last two places of the 10-character
// text.
void put_byte(char* text, uint8_t value) { access_methods::writeHex(1, &value, text); }

}  // namespace

// 255 is added to the shared table because the library reports it for a key the file does not
// have.
bool in_error_table(intptr_t code) { return access_methods::in_error_text_table(code) || code == 255; }

int32_t error_field_text(PCB* pcb, RCB* rcb, VWA* vwa, char* text, intptr_t code) {
  vwa->range_flag = code >= 0x7F00 && code <= 0x7F7F ? -1 : 1;
  if (!in_error_table(code)) reportFatalBlockStatus(kOpenCodeNotInTable, pcb, nullptr);
  char status = status_byte(pcb, rcb, vwa);
  if (text != nullptr) {
    // Just the low byte of the code is shown: 102 appears as 66, and a status of '9' after it as
    // 39.
    access_methods::put_code_text(text, "ERFLD=", static_cast<uint8_t>(code));
    if (library_bound(vwa)) put_byte(text + 8, static_cast<uint8_t>(status));
  }
  // Code 102 with status '9' is the one case that answers 85 instead of 2.
  return code == 102 && library_bound(vwa) && status == '9' ? kAttributesResult : kKeyFieldResult;
}

int32_t feedback_text(PCB* pcb, RCB* rcb, VWA* vwa, char* text, intptr_t code) {
  auto status = static_cast<uint8_t>(status_byte(pcb, rcb, vwa));
  if (code < 0) {
    if (text != nullptr) {
      // Negative codes are the secondary codes rpl_feedback answers negated. Turned back, -12 is
      // shown as 0C.
      access_methods::put_code_text(text, "FTNCD=", static_cast<uint8_t>(-code));
      put_byte(text + 8, status);
    }
    return kNegativeResult;
  }
  // For library ACBs rpl_feedback has already turned 110 and 111 into other codes, so meeting one
  // here ends the run.
  if (code == 110 || code == 111) reportFatalBlockError(kRecordCodeWithoutText, pcb, nullptr);
  if (!in_error_table(code)) reportFatalBlockError(kRecordCodeNotInTable, pcb, nullptr);
  if (text != nullptr) {
    access_methods::put_code_text(text, "FDBK=", static_cast<uint8_t>(code));
    put_byte(text + 8, status);
  }
  return kFeedbackResult;
}

// Expects a negated code: -23 is written as 17.
int32_t hex_text(char* text, intptr_t code) {
  if (text != nullptr) put_byte(text, static_cast<uint8_t>(-code));
  return 0;
}

}  // namespace isamdrivers
