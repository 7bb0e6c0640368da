// The session's field lists at its open: the upper-limit entries, the
// overflow and substitute characters, which the printer information may
// name (PADANK, PADKANJI), and the line-breaking tables.
#include <cstring>

#include "forms/engine/layout/field_limits_calls.h"
#include "forms/engine/print_info_table.h"

namespace formengine {
namespace {

// The text value of a printer information keyword; empty when there is
// no table.
uint32_t read_value(PrintInfTbl* info, const char* keyword, char (&value)[printerinfo::kListEntrySize]) {
  return printer_info_text(info, keyword, value, sizeof value);
}

}  // namespace

uint32_t printer_info_text(PrintInfTbl* info, const char* keyword, char* text, size_t size) {
  std::memset(text, 0, size);
  int32_t ignored = 0;
  if (info == nullptr || ZelpEnvRead(info, keyword, text, nullptr, &ignored) != 0) text[0] = '\0';
  text[size - 1] = '\0';
  return static_cast<uint32_t>(std::strlen(text));
}

int32_t open_field_lists(ZqErrCtx* ctx, Zelct* session) {
  Ditbl* ditbl = session->ditbl;
  if (zqccm404_UlmtInit(ctx, ditbl) != 0) return -1;
  char overflow[printerinfo::kListEntrySize];
  char substitute[printerinfo::kListEntrySize];
  const OverflowChars chars{reinterpret_cast<const uint8_t*>(overflow), read_value(session->printer_info, "PADANK", overflow),
                            reinterpret_cast<const uint8_t*>(substitute),
                            read_value(session->printer_info, "PADKANJI", substitute)};
  // "OVERFLOWWARNING" Y reports a field whose text does not fit with a
  // warning; "AREAOVERFLOW" C shrinks such a text, S prints the field's
  // substitutes, E fails the write; D (the default) leaves the text cut.
  char setting[printerinfo::kListEntrySize];
  if (read_value(session->printer_info, "OVERFLOWWARNING", setting) != 0 && setting[0] == 'Y')
    ditbl->layout.overflow_report = 1;
  if (read_value(session->printer_info, "AREAOVERFLOW", setting) != 0) {
    if (setting[0] == 'C') ditbl->layout.area_overflow = kOverflowShrink;
    if (setting[0] == 'S') ditbl->layout.area_overflow = kOverflowSubstitute;
    if (setting[0] == 'E') ditbl->layout.overflow_report = ditbl->layout.overflow_error = 1;
  }
  // "HYPHHANG" Y hangs punctuation into the right margin in every
  // rectangle field, "HYPHJUSTIFY" Y justifies every wrapped line without
  // its trailing blanks.
  if (read_value(session->printer_info, "HYPHHANG", setting) != 0 && setting[0] == 'Y') ditbl->layout.hang_all = 1;
  if (read_value(session->printer_info, "HYPHJUSTIFY", setting) != 0 && setting[0] == 'Y')
    ditbl->layout.justify_wrapped = 1;
  if (zqccm420_OflowInit(ctx, ditbl, chars) != 0) return -1;
  // The line-breaking tables of rectangle fields: the punctuation, the
  // form's (none until a form names its own) and the printer
  // information's.
  for (int32_t mode = 0; mode <= 2; ++mode)
    if (Zqccm_SetKinsokuTables(ctx, session, mode) != 0) return -1;
  return 0;
}

}  // namespace formengine
