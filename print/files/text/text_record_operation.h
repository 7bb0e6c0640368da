// What every record operation of a text print file shares: the common
// start (status cleared, last operation kept as the previous one), the
// checks of WRITE and READ, the trailing-blank rule and the report of a
// refusal or a feedback.
#pragma once

#include <cstdint>
#include <cstring>

#include "print/files/text/text_driver.h"

namespace printfiles {

struct TextRecordOperation {
  PROGRAM_CONTROL_AREA* area;
  FileControlBlock* file;
  TextPrintArea* fwa;

  TextRecordOperation(PROGRAM_CONTROL_AREA* program, FileControlBlock* block);

  // The result and detail, reported; answers -1.
  int32_t refuse(int16_t result, const char* detail) const;
  // A feedback of the layer or of the direct routines, mapped and reported.
  int32_t feedback(int32_t code) const;
  // The common WRITE checks (boundary, length); 0 or -1 after a report.
  int32_t write_checks(int32_t length, uint32_t maximum, bool zero_refused) const;
  // End of file reached, position lost; 0 or -1 after a report. On 0 the
  // position is no longer valid until the READ succeeds.
  int32_t read_checks() const;
  // The record's length after the trailing-blank rule, when it applies.
  uint32_t trimmed(const uint8_t* record, uint32_t length) const;
  // Whether a record is padded with national blanks (a national record of
  // a UTF-8 program).
  bool national_padding() const {
    return (area->code_set & 0x1F) == CODE_SET_UNICODE && national_record(file->description);
  }
  // The line count and channel of a WRITE (the count's 16 bits at offset 6,
  // whose high byte is the channel byte).
  uint16_t line_count() const {
    return static_cast<uint16_t>(file->start_key_length | (file->key_of_reference << 8));
  }
};

// Fills `count` bytes with blanks: 0x20, or national blanks (U+0020 or
// U+3000 by the national flags, in their byte order) two bytes at a time.
inline void fill_blanks(uint8_t* target, uint32_t count, bool national, uint8_t national_flags) {
  if (!national) {
    std::memset(target, ' ', count);
    return;
  }
  char16_t blank = (national_flags & 0x80) ? u' ' : u'\u3000';
  uint8_t high = static_cast<uint8_t>(blank >> 8), low = static_cast<uint8_t>(blank & 0xFF);
  bool big_endian = (national_flags & 0x20) != 0;
  uint32_t i = 0;
  for (; i + 1 < count; i += 2) {
    target[i] = big_endian ? high : low;
    target[i + 1] = big_endian ? low : high;
  }
  if (i < count) target[i] = ' ';
}

}  // namespace printfiles
