// Keyword name to index: exact, case-sensitive names, the second name of
// the reduction keyword, and FONT with three digits naming fonts 000 to 255.
#include <cstring>

#include "forms/engine/printerinfo/keyword_rows.h"
#include "forms/engine/printerinfo/table_operations.h"

namespace printerinfo {
namespace {

constexpr int kReductionIndex = 113;
constexpr int kFontIndex = 88;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t pinf_keyword_index(PrintInfTbl* table, const char* name, int32_t* out_code) {
  if (name != nullptr) {
    for (int i = 0; i < kKeywordCount; ++i) {
      const char* row_name = keyword_row(i).name;
      if (row_name != nullptr && i != kFontIndex && std::strcmp(row_name, name) == 0) return i;
    }
    if (std::strcmp(name, kReductionAlias) == 0) return kReductionIndex;
    // Characters after the third digit are not examined.
    if (std::strncmp(name, "FONT", 4) == 0 && is_digit(name[4]) && is_digit(name[5]) && is_digit(name[6])) {
      const int number = (name[4] - '0') * 100 + (name[5] - '0') * 10 + (name[6] - '0');
      if (number < kFontCount) {
        if (table != nullptr) {
          std::memcpy(table->font_number, name + 4, 3);
          table->font_number[3] = '\0';
        }
        return kFontIndex;
      }
    }
  }
  if (out_code != nullptr) *out_code = kOutNoKeyword;
  return -1;
}

}  // namespace printerinfo
