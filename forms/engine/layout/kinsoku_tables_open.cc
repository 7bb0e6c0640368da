// The session's line-breaking tables, built in its output code when the
// session opens: the hanging and compressible punctuation, the form's
// line-head and line-end characters, and those the printer information
// gives (HYPHTOP line-head, HYPHEND line-end).
#include "forms/engine/layout/field_limits_calls.h"
#include "forms/engine/print_info_table.h"

namespace formengine {
namespace {

// The printer information's line-head and line-end tables hold up to 100
// characters, the form's up to 255.
constexpr uint32_t kPrinterInfoCapacity = 100;

}  // namespace

int32_t Zqccm_SetKinsokuTables(ZqErrCtx* /*ctx*/, Zelct* session, int32_t mode) {
  Ditbl* ditbl = session->ditbl;
  KinsokuTbl* tables = ditbl->layout.kinsoku;
  const uint8_t code_set = layout_code_set(session);
  if (mode == 0) {
    default_kinsoku_tables(ditbl, code_set);
    return 0;
  }
  if (mode == 1) {
    // The form model carries no line-head or line-end string: the form's
    // tables stay empty.
    tables[kKinsokuFormHead].count = tables[kKinsokuFormEnd].count = 0;
    tables[kKinsokuFormHead].code_kind = tables[kKinsokuFormEnd].code_kind = code_set;
    return 0;
  }
  static constexpr struct {
    const char* keyword;
    KinsokuTable table;
  } kPrinterTables[] = {{"HYPHTOP", kKinsokuHead}, {"HYPHEND", kKinsokuEnd}};
  char text[printerinfo::kHyphenLimit + 2];
  for (const auto& [keyword, table] : kPrinterTables) {
    const uint32_t length = printer_info_text(session->printer_info, keyword, text, sizeof text);
    if (length == 0) continue;
    build_system_kinsoku_table(ditbl, &tables[table], kPrinterInfoCapacity, text, length, code_set);
  }
  return 0;
}

}  // namespace formengine
