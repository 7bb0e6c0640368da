/*
 * Writes blanks of the chosen form over a whole field, ahead of the value; kNone leaves the field
 * as it is.
 */
#include "web/lookup/value_fill.h"

#include <cstring>

#include "web/services/trace_log.h"

namespace websub {
namespace {

// With an odd size the last byte is not written, since half a double-byte blank is no character.
void fill_pairs(char* field, size_t size, char first, char second) {
  for (size_t i = 0; i + 1 < size; i += 2) {
    field[i] = first;
    field[i + 1] = second;
  }
}

}  // namespace

void fill_value_field(WBSUB_WORK_AREA* work, const WBSUB_INTERNAL_AREA* area, Fill fill, char* field, size_t size) {
  const bool unicode = area->runtime_code_kind == 1;
  if (fill == Fill::kBlanks) {
    std::memset(field, ' ', size);
  } else if (fill == Fill::kNational && unicode) {
    // Low byte first, as UCS-2 little-endian needs: a space of X'3000' is stored as 00 30.
    fill_pairs(field, size, static_cast<char>(area->national_space & 0xFF), static_cast<char>(area->national_space >> 8));
  } else if (fill == Fill::kNational || (fill == Fill::kNamen && area->output_code == '3')) {
    if (fill == Fill::kNamen) WBSUB_TRACE(work, "Set SJIS blank to GET_DATA", 3);
    fill_pairs(field, size, static_cast<char>(0x81), 0x40);
  } else if (fill == Fill::kNamen) {
    WBSUB_TRACE(work, area->output_code == '2' ? "Set EUC blank to GET_DATA"
                                               : "Set EUC blank to GET_DATA(but LANG isn't EUC)",
                3);
    std::memset(field, 0xA1, size);
  }
}

}  // namespace websub
