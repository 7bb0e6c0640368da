// Damaged printer information files through ZelpEnvOpen: the input up to a
// line "====" is the file, the rest (or the whole input again) the file
// "inc.prt" that an INCLUDE line may name. Each time a table or a failure
// out-code, every list and text within its limits, and every block freed
// by ZelpEnvClose (LeakSanitizer checks the last).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "forms/engine/print_info_table.h"
#include "testing/temp_dir.h"

namespace {

void write_file(const char* name, std::string_view content) {
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(content.data(), static_cast<std::streamsize>(content.size()));
}

bool one_of(int32_t out, std::initializer_list<int32_t> codes) {
  for (int32_t code : codes) {
    if (out == code) return true;
  }
  return false;
}

void check_table(const PrintInfTbl* table) {
  for (const printerinfo::PinfList& list : table->lists) {
    if (list.count < 0 || list.count > printerinfo::kListMostEntries || list.count > list.capacity) std::abort();
    for (int32_t i = 0; i < list.count; ++i) {
      if (strnlen(list.entries[i], printerinfo::kListEntrySize) > printerinfo::kListValueLimit) std::abort();
    }
  }
  if (table->map_font_count < 0 || table->map_font_count > printerinfo::kMapFontPairs) std::abort();
  if (strnlen(table->found_path, sizeof table->found_path) >= sizeof table->found_path) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Files are written into a folder of this run's own, which the search's
  // default order (the current folder) reaches.
  const std::string folder = testing_support::new_temp_folder("printer-info-fuzz");
  if (folder.empty() || chdir(folder.c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find("\n====\n");
  write_file("main.prt", input.substr(0, split));
  write_file("inc.prt", split == std::string_view::npos ? input : input.substr(split + 6));
  int32_t out = -1;
  PrintInfTbl* table = ZelpEnvOpen(nullptr, nullptr, "main.prt", nullptr, nullptr, 0, &out, nullptr);
  if (table == nullptr) {
    if (!one_of(out, {10, 11, 20, 21})) std::abort();
    return 0;
  }
  if (!one_of(out, {0, 10, 11, 20, 21, 50, 51, 52})) std::abort();
  check_table(table);
  if (ZelpEnvClose(table, nullptr, &out) != 0 || out != 0) std::abort();
  return 0;
}
