/*
 * Supplies the code-set-dependent characters with which CSV records are written and split, and
 * turns failures into a result code, a message or the end of the run. Both CSV statements build
 * their character set and their report from the same statement flags. Exceptions pass through one
 * common function, whereas overflow and truncation only warn and let the caller go on to return.
 */
#include "runtime/nucleus/datamanip/csv/csv_characters.h"

#include <cstdio>

#include "runtime/nucleus/datamanip/runtime_services.h"

namespace datamanip {

CsvCharacters csv_characters(const PROGRAM_CONTROL_AREA* control, uint8_t statement_flags) {
  CsvCharacters c{};
  // The code set must be filled in first, since every choice below asks it.
  c.set = code_set_of(control);
  const bool tab = (statement_flags & CSV_TAB) != 0;
  if (c.set.ebcdic()) {
    c.separator = tab ? 0x05 : 0x6B;
    c.quote = 0x7F;
  } else {
    c.separator = tab ? 0x09 : ',';
    c.quote = '"';
  }
  c.plus = c.set.ebcdic() ? ascii_to_ebcdic('+') : '+';
  c.minus = c.set.ebcdic() ? ascii_to_ebcdic('-') : '-';
  c.point = c.set.ebcdic() ? ascii_to_ebcdic('.') : '.';
  return c;
}

// The search starts after the opening byte. For 28 41 42 29 at index 0 it returns 4, so callers
// copy both shift bytes.
int64_t shifted_run_end(const uint8_t* text, int64_t at, int64_t length) {
  for (int64_t i = at + 1; i < length; ++i)
    if (text[i] == CsvCharacters::kShiftIn) return i + 1;
  return length;
}

namespace {
constexpr uint32_t kConversionError = 260, kPointerOutOfRange = 261, kOverflow = 262, kTruncated = 263;
}  // namespace

bool CsvReport::warnings_suppressed() const {
  return (control_->pcb->option_flags & PCB_OPT_CSV_OVERFLOW_NO) != 0;
}

int32_t CsvReport::exception(int32_t number, int32_t item, const char* detail) const {
  // Tested before anything is issued, so a returned exception leaves no message.
  if (returns_exceptions()) return kCsvIncomplete;
  if (number == static_cast<int32_t>(kPointerOutOfRange)) {
    issue_message(control_, kPointerOutOfRange, {statement_});
  } else {
    char item_text[16];
    std::snprintf(item_text, sizeof item_text, "%d", item);
    issue_message(control_, kConversionError, {statement_, item_text, detail});
  }
  end_abnormally(control_, number);
}

int32_t CsvReport::pointer_out_of_range() const { return exception(kPointerOutOfRange, 0, nullptr); }

int32_t CsvReport::not_numeric(int32_t item) const { return exception(kConversionError, item, "NOT NUMERIC ITEM"); }

int32_t CsvReport::conversion_failed(int32_t item, uint32_t error) const {
  char detail[40];
  // Error 1113 becomes "CONVERT ERROR=0x459".
  std::snprintf(detail, sizeof detail, "CONVERT ERROR=0x%X", error);
  return exception(kConversionError, item, detail);
}

int32_t CsvReport::overflow() const {
  if (!returns_exceptions() && !warnings_suppressed()) issue_message(control_, kOverflow, {statement_});
  return kCsvIncomplete;
}

void CsvReport::truncated(int32_t item) const {
  // CSV_RETURN_EXCEPTIONS is not tested here; QTR2UNST returns before this call when it is set.
  if (warnings_suppressed()) return;
  char item_text[16];
  std::snprintf(item_text, sizeof item_text, "%d", item);
  issue_message(control_, kTruncated, {item_text});
}

}  // namespace datamanip
