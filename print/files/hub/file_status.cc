/*
 * Puts a result code and a ten-character detail on a print file's control block and, in two of the
 * three cases, hands the block to the I/O-error service. A routing failure must be taken by that
 * service or the run unit is ended. A record operation on a file that is not open is reported too,
 * but there the service's answer is not looked at. The third path only marks the block and calls
 * no service. The two record-operation paths share one table from statement code to result.
 */
#include "print/files/hub/file_status.h"

#include <cstdio>
#include <cstring>

namespace printfiles {
namespace {

// FileControlBlock.request_flags of a failed OPEN: the file's remaining
// steps are skipped, its work area would be freed, the request failed.
constexpr uint8_t kFileHandled = 0x04;
constexpr uint8_t kFreeWorkArea = 0x08;
constexpr uint8_t kRequestFailed = 0x40;

constexpr int32_t kReportStatus = 256;
constexpr int32_t kUnhandledRoutingError = 551;

constexpr int16_t kResultNotAssigned = 40;
constexpr int16_t kResultConversionError = 127;
constexpr int16_t kResultUnsupported = 107;

// The reference to an array of 11 lets the compiler accept only literals of exactly ten characters
// plus the terminator, hence the padding blanks in "UNSUPPORT " and "OPEN-MODE ".
void set_detail(FileControlBlock* file, const char (&text)[11]) {
  std::memcpy(file->detail_text, text, sizeof file->detail_text);
}

}  // namespace

void report_routing_status(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, RoutingStatus status,
                           uint32_t error) {
  // The long detail's room: 32 bytes, blank-filled.
  char long_detail[32];
  std::memset(long_detail, ' ', sizeof long_detail);
  switch (status) {
    case RoutingStatus::kNotAssigned:
      file->result_code = kResultNotAssigned;
      set_detail(file, "*NO DD ST*");
      break;
    case RoutingStatus::kUnsupported:
      file->result_code = kResultUnsupported;
      set_detail(file, "UNSUPPORT ");
      break;
    case RoutingStatus::kConversionError: {
      file->result_code = kResultConversionError;
      // The code is shown as the 32-bit value it is: -1 is eight F digits.
      char text[sizeof long_detail + 1];
      // The longest text is six characters and eight digits: 0xFFFFFFFF gives "CNVER=FFFFFFFF",
      // length 14. It fits the buffer, so the length can be used for the copy, which leaves out
      // the terminator and keeps the blanks behind the text.
      int length = std::snprintf(text, sizeof text, "CNVER=%X", error);
      std::memcpy(long_detail, text, static_cast<size_t>(length));
      file->extra_text = long_detail;
      file->extra_text_length = static_cast<uint16_t>(length);
      file->report_flags |= FCB_EXTRA_TEXT;
      break;
    }
  }
  file->error_byte |= FCB_RESULT_PENDING;
  file->request_flags |= kFileHandled | kFreeWorkArea | kRequestFailed;
  PCB* pcb = area->pcb;
  int32_t taken = pcb->vector.QTR5IOER(area, kReportStatus, file);
  // The long detail lived here: it must not outlive the report.
  file->report_flags &= static_cast<uint8_t>(~FCB_EXTRA_TEXT);
  file->extra_text_length = 0;
  file->extra_text = nullptr;
  // Done after the clean-up, so the block holds no pointer into this stack frame when the run unit
  // is ended.
  if (taken == 0) pcb->vector.QTR1ABND(pcb, 0, kUnhandledRoutingError);
}

int16_t not_allowed_result(uint8_t statement_code) {
  switch (statement_code) {
    case FILE_WRITE: return 37;
    case FILE_READ:
    case FILE_START: return 36;
    case FILE_REWRITE:
    case FILE_DELETE: return 38;
    default: return 0;
  }
}

void set_not_allowed_status(FileControlBlock* file, const FileWorkArea* work_area) {
  file->error_byte &= static_cast<uint8_t>(~FCB_RESULT_PENDING);
  int16_t result = 52;
  // A pointer to the whole array, not to its first character, keeps the length in the type that
  // set_detail asks for.
  const char(*detail)[11] = &"BLKED-FILE";
  if (work_area == nullptr || !(work_area->state_flags & FWA_BUSY)) {
    result = not_allowed_result(file->statement_code);
    detail = (file->state_flags & FCB_OPEN) ? &"OPEN-MODE " : &"NOT-OPENED";
  }
  // For other statement codes the earlier result code and detail stay as they were, with the
  // pending flag already cleared.
  if (result == 0) return;
  file->result_code = result;
  set_detail(file, *detail);
  file->error_byte |= FCB_RESULT_PENDING;
}

int32_t report_not_opened(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  file->error_byte &= static_cast<uint8_t>(~FCB_RESULT_PENDING);
  int16_t result = not_allowed_result(file->statement_code);
  if (result != 0) {
    file->result_code = result;
    file->error_byte |= FCB_RESULT_PENDING;
  }
  // Set and reported even when the statement code has no result; the pending flag is then off and
  // the old result code remains.
  set_detail(file, "NOT-OPENED");
  area->pcb->vector.QTR5IOER(area, kReportStatus, file);
  return -1;
}

}  // namespace printfiles
