/*
 * Turns a failed placement into one I/O-error report: the name block goes, the failure is written
 * into the control block, and QTR5IOER gets the block while it is complete. What belongs to the
 * report alone is taken back afterwards, and the reported flag stays for the driver.
 */
#include "files/drivers/assign/choice_report.h"

#include <cstdio>
#include <cstring>

#include "files/drivers/assign/name_block.h"
#include "files/drivers/file_control_block.h"
#include "runtime/core/runcore.h"

namespace recdrivers {
namespace {

// FileControlBlock.request_flags
constexpr uint8_t kRequestError = 0x04;
constexpr uint8_t kRequestFailed = 0x40;
constexpr uint8_t kRequestNewWorkArea = 0x08;

}  // namespace

void report_choice_failure(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, int16_t result, const char* detail,
                           std::string_view extra) {
  release_name_block(area->rcb, file);
  file->error_byte |= FCB_RESULT_PENDING;
  // An earlier 0x08 becomes 0x44: both failure bits are set and the new-work-area bit is dropped.
  file->request_flags = static_cast<uint8_t>((file->request_flags | kRequestError | kRequestFailed) &
                                             ~kRequestNewWorkArea);
  file->result_code = result;
  // Copies the field's full width without looking for a NUL, so shorter texts must come padded
  // with blanks.
  if (detail != nullptr) std::memcpy(file->detail_text, detail, sizeof file->detail_text);
  if (!extra.empty()) {
    file->extra_text = extra.data();
    file->extra_text_length = static_cast<uint16_t>(extra.size());
    file->report_flags |= FCB_EXTRA_TEXT;
  }
  area->pcb->vector.QTR5IOER(area, 0x100, file);
  // The extra text lives in the caller's storage: it must not outlive the report.
  if (!extra.empty()) {
    file->extra_text = nullptr;
    file->extra_text_length = 0;
    file->report_flags &= static_cast<uint8_t>(~FCB_EXTRA_TEXT);
  }
  file->report_flags |= FCB_OPEN_FAILURE_REPORTED;
  file->file_system_flags = 0;
}

void report_name_not_converted(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, uint32_t error) {
  // The longest text is 17 characters (eight hex digits), so it fits with its NUL.
  char extra[24];
  int length = std::snprintf(extra, sizeof extra, "CNVER=0x%X ", error);
  report_choice_failure(area, file, kResultNameNotConverted, nullptr, std::string_view(extra, length));
}

}  // namespace recdrivers
