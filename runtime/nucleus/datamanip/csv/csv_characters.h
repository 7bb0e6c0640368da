// What CSV STRING and UNSTRING share: the characters of the record in the
// program's code set, the run of shifted text in EBCDIC-type programs, and
// the way a statement ends on an exception or an overflow.
#pragma once

#include <cstdint>

#include "runtime/nucleus/datamanip/code_sets/code_set.h"

namespace datamanip {

struct CsvCharacters {
  CodeSet set;
  uint8_t separator;
  uint8_t quote;
  uint8_t plus, minus, point;

  uint8_t digit(int value) const { return uint8_t(set.digit_zone | value); }
  bool is_digit(uint8_t b) const { return (b & 0xF0) == set.digit_zone && (b & 0x0F) <= 9; }
  // In EBCDIC-type programs 0x28 or 0x38 opens a run of shifted (national)
  // text that runs to the next 0x29 and is taken as it stands.
  bool opens_shift(uint8_t b) const { return set.ebcdic() && (b == kShiftOut || b == kShiftOutAlternate); }

  static constexpr uint8_t kShiftOut = 0x28, kShiftOutAlternate = 0x38, kShiftIn = 0x29;
};

CsvCharacters csv_characters(const PROGRAM_CONTROL_AREA* control, uint8_t statement_flags);

// The end of a shifted run that starts at `at`: the index after its 0x29,
// or `length` when it is not closed.
int64_t shifted_run_end(const uint8_t* text, int64_t at, int64_t length);

// How a CSV statement reports what went wrong. With CSV_RETURN_EXCEPTIONS
// nothing is issued and the statement's result is kCsvIncomplete; otherwise
// an exception issues its message and ends the run (it does not return), an
// overflow issues message 262 unless the run suppressed it.
class CsvReport {
 public:
  CsvReport(const PROGRAM_CONTROL_AREA* control, uint8_t flags, const char* statement)
      : control_(control), flags_(flags), statement_(statement) {}

  bool returns_exceptions() const { return (flags_ & CSV_RETURN_EXCEPTIONS) != 0; }
  int32_t pointer_out_of_range() const;
  int32_t not_numeric(int32_t item) const;
  int32_t conversion_failed(int32_t item, uint32_t error) const;
  int32_t overflow() const;
  void truncated(int32_t item) const;  // message 263 unless suppressed

 private:
  int32_t exception(int32_t number, int32_t item, const char* detail) const;
  bool warnings_suppressed() const;

  const PROGRAM_CONTROL_AREA* control_;
  uint8_t flags_;
  const char* statement_;
};

// The Windows error number a failed Unicode conversion reports.
constexpr uint32_t kNoUnicodeTranslation = 1113;

}  // namespace datamanip
