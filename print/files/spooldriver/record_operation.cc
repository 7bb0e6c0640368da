// What WRITE and READ share: the start of the operation, the report of a
// failure, and the print files' encoded-record buffer.

#include <cstring>

#include "print/files/gdi/status/gdi_status.h"
#include "print/files/spooldriver/spool_driver.h"

namespace spooldriver {

void begin_record_operation(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, SpoolFileArea* work) {
  printfiles::clear_status(file);
  work->saved_letter = work->header.last_operation;
  work->header.last_operation = 0;
  reset_detail_code_item(area, file);
  // Blank fields, but no pointer or length a destination could follow.
  PSCA_STATUS_AREA& s = work->status;
  std::memset(&s, ' ', sizeof s);
  s.data_length = 0;
  s.item_48_length = 0;
  s.item_68 = nullptr;
  s.item_68_length = 0;
  s.item_80 = nullptr;
  s.item_80_length = 0;
  s.item_88 = nullptr;
  s.item_88_length = 0;
  PSCA_AREA3& a = work->area3;
  std::memset(&a, ' ', sizeof a);
  a.item_32 = nullptr;
  a.item_32_length = 0;
  a.item_2_binary = 0;
  a.long_format_name = nullptr;
  a.long_format_name_length = 0;
  if (!(work->extension.destination_mode & PSCA_DESTINATION_TAKES_ITEMS)) {
    std::memset(&work->area2, ' ', sizeof work->area2);
  }
}

int32_t report_record_failure(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  // Whether the program takes the report does not change what follows.
  printfiles::report_status(area, file);
  clear_extra_detail(file);
  return (file->error_byte & FCB_RESULT_PENDING) ? -1 : 0;
}

void* encoded_buffer(RCB* rcb, SpoolFileArea* work) {
  if (work->encoded_buffer == nullptr) {
    work->encoded_buffer = printfiles::file_memory(rcb, run_unit_file(work), kEncodedBufferSize);
    if (work->encoded_buffer == nullptr) return nullptr;
    work->encoded_size = kEncodedBufferSize;
  }
  std::memset(work->encoded_buffer, 0, work->encoded_size);
  return work->encoded_buffer;
}

}  // namespace spooldriver
