// The session's field lists at its open: the upper-limit entries and the
// overflow and substitute characters, which the printer information may
// name (PADANK, PADKANJI).
#include <cstring>

#include "forms/engine/layout/field_limits_calls.h"
#include "forms/engine/print_info_table.h"

namespace formengine {
namespace {

// The text value of a printer information keyword; empty when there is
// no table.
uint32_t read_value(PrintInfTbl* info, const char* keyword, char (&value)[printerinfo::kListEntrySize]) {
  std::memset(value, 0, sizeof value);
  int32_t ignored = 0;
  if (info == nullptr || ZelpEnvRead(info, keyword, value, nullptr, &ignored) != 0) value[0] = '\0';
  value[sizeof value - 1] = '\0';
  return static_cast<uint32_t>(std::strlen(value));
}

}  // namespace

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
  return zqccm420_OflowInit(ctx, ditbl, chars);
}

}  // namespace formengine
