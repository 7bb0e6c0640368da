// The rows of the record operations' result tables that the drivers over a
// loaded access method share: an error of the call itself, the keyed
// drivers' rows and the rows of every driver.

#include "files/drivers/methods/record_failures.h"

#include <cstring>

#include "files/drivers/results/driver_results.h"

namespace recdrivers {

int32_t report_call_error(const Frame& frame, FileControlBlock* file, int32_t feedback) {
  // An error of the call itself: its number as the access method's text.
  std::memset(file->detail_text, ' ', kDetailLength);
  frame.layer.request(AM_CODE_TEXT, file->detail_text, feedback);
  set_result(file, 3, nullptr);
  frame.report(file);
  return -1;
}

void set_keyed_failure(const Frame& frame, FileControlBlock* file, FileWorkArea& header, int32_t feedback,
                       bool exclusive_keeps_position) {
  constexpr uint8_t kKeyedRead = 0x08;  // FileControlBlock.phrase_flags of READ
  constexpr uint8_t kRandomAccess = 2;
  // A READ in random access always names its record.
  bool read_in_sequence = file->statement_code == FILE_READ && !(file->phrase_flags & kKeyedRead) &&
                          file->description->access_mode != kRandomAccess;
  switch (feedback) {
    case 0x7F01:
      if (read_in_sequence) {
        header.state_flags |= FWA_AT_END;
        set_result(file, 10, "*AT END* ");
      } else {
        set_result(file, 18, "*NO REC* ");
      }
      break;
    case 0x7F02: set_result(file, 17, "*DUP KEY* "); break;
    case 0x7F04: set_result(file, 18, "*NO REC* "); break;
    case 0x7F05:
    case 0x7F14:
      // The same READ may be tried again once the lock is gone.
      if (feedback == 0x7F14 || exclusive_keeps_position) header.position_flags |= kPositionEstablished;
      set_result(file, feedback == 0x7F05 ? 65 : 111, feedback == 0x7F05 ? "EXCL-ERROR" : "REC-LOCK  ");
      break;
    case 0x7F06:
      header.state_flags |= FWA_NO_SPACE;
      set_result(file, 21, "*NO SPACE*");
      break;
    case 0x7F08: set_result(file, 53, "INV-LEN   "); break;
    case 0x7F11: set_result(file, 35, "POS-ERROR "); break;
    default: set_shared_failure(frame, file, feedback); break;
  }
}

void set_shared_failure(const Frame& frame, FileControlBlock* file, int32_t feedback) {
  auto text_of = [&](int32_t code) {
    std::memset(file->detail_text, ' ', kDetailLength);
    return static_cast<int16_t>(frame.layer.request(AM_RPL_ERROR_TEXT, file->detail_text, code));
  };
  switch (feedback) {
    case 0x7F15: set_result(file, text_of(0), nullptr); break;
    case 0x7F16: set_result(file, 113, "READ-ONLY "); break;
    case 0x7F19: set_result(file, 137, "ABANDONED "); break;
    case 0x7F20:
    case 0x7F21:
      // A long detail text goes with the report.
      set_result(file, feedback == 0x7F20 ? 138 : 139, nullptr);
      file->report_flags |= FCB_EXTRA_TEXT;
      break;
    default: set_result(file, text_of(feedback), nullptr); break;
  }
}

}  // namespace recdrivers
