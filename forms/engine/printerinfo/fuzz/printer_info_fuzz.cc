// Damaged printer information texts through the line parser.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/engine/printerinfo/table_operations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  printerinfo::PrintInfTbl* table = printerinfo::pinf_new_table();
  if (table == nullptr) return 0;
  // The loader's eight closing line feeds.
  std::string text(reinterpret_cast<const char*>(data), size);
  text.append(8, '\n');
  int32_t out = 0;
  printerinfo::pinf_parse_text(table, text.data(), text.size(), &out);
  // Without a context an INCLUDE finds nothing (21); width-table lines may
  // report their font (50, 52).
  if (out != 0 && out != 21 && out != 50 && out != 51 && out != 52) std::abort();
  if (table->map_font_count < 0 || table->map_font_count > printerinfo::kMapFontPairs) std::abort();
  for (int i = 0; i < printerinfo::kKeywordCount; ++i) {
    if (std::strlen(printerinfo::pinf_text(table, i)) > 1039) std::abort();
  }
  printerinfo::pinf_release_table(table);
  return 0;
}
