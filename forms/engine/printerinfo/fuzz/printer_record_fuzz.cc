// Damaged application records through the record conversion, and damaged
// file texts through the password mask of the check report: every value
// within its slot, nothing read past the record, no password line left
// with its value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "forms/engine/printerinfo/report_run.h"
#include "forms/engine/printerinfo/table_operations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  printerinfo::PrintInfTbl* table = printerinfo::pinf_new_table();
  if (table == nullptr) return 0;
  printerinfo::pinf_conv_record(table, data, size);
  for (int i = 0; i < printerinfo::kKeywordCount; ++i) {
    if (std::strlen(printerinfo::pinf_text(table, i)) > 1039) std::abort();
  }
  printerinfo::pinf_release_table(table);

  const std::string masked =
      printerinfo::pinf_mask_passwords(std::string_view(reinterpret_cast<const char*>(data), size));
  // A line that still names the keyword at its start holds only the mask.
  for (size_t at = 0; at < masked.size();) {
    size_t end = masked.find('\n', at);
    if (end == std::string::npos) end = masked.size();
    const std::string_view line(masked.data() + at, end - at);
    if (line.rfind(printerinfo::kPasswordKeyword, 0) == 0) {
      const std::string_view rest = line.substr(sizeof printerinfo::kPasswordKeyword - 1);
      const size_t quote = rest.find('"');
      if (quote == std::string_view::npos || rest.substr(quote).rfind("\"********\"", 0) != 0) std::abort();
    }
    at = end + 1;
  }
  return 0;
}
