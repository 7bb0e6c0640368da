// Distribution lists as a caller's own printer information may hold them:
// entries of any bytes, empty ones, and entries whose name fills all 1,040
// bytes without a terminator. Reading them gives one terminated name per
// entry in list order, or the rejection code, never a read past an entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/engine/distribution/printer_info_lists.h"
#include "forms/engine/printerinfo/file_loading.h"
#include "forms/engine/printerinfo/table_operations.h"

namespace {

constexpr const char* kKeywords[] = {"DISTRIBUTEP", "DISTRIBUTEL", "DISTRIBUTEW"};
constexpr printerinfo::PinfListId kLists[] = {printerinfo::kListDistributeP, printerinfo::kListDistributeL,
                                              printerinfo::kListDistributeW};

// Each entry is a length byte and that many bytes; a length byte of 255
// fills the whole entry with the next byte, terminator included.
void fill_lists(printerinfo::PrintInfTbl* table, const uint8_t* data, size_t size) {
  size_t at = 0;
  while (at < size) {
    const uint8_t head = data[at++];
    printerinfo::PinfList& list = table->lists[kLists[head % 3]];
    int32_t out = 0;
    if (printerinfo::pinf_list_append(table, "", &out, kLists[head % 3]) != 0) return;
    char* entry = list.entries[list.count - 1];
    if (at >= size) return;
    const uint8_t length = data[at++];
    if (length == 255) {
      std::memset(entry, at < size ? data[at++] : 'A', printerinfo::kListEntrySize);
      continue;
    }
    const size_t taken = length < size - at ? length : size - at;
    std::memcpy(entry, data + at, taken);
    entry[taken] = '\0';
    at += taken;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  printerinfo::PrintInfTbl* table = printerinfo::pinf_new_table();
  if (table == nullptr) return 0;
  fill_lists(table, data, size);
  std::vector<distribution::OpenTarget> targets;
  size_t expected = 0;
  bool all_read = true;
  for (int k = 0; k < 3 && all_read; ++k) {
    int32_t error = 0;
    const size_t before = targets.size();
    all_read = distribution::read_list(table, kKeywords[k], static_cast<uint8_t>(k), &targets, &error);
    if (!all_read && error != 51) std::abort();
    if (!all_read) break;
    const printerinfo::PinfList& list = table->lists[kLists[k]];
    expected += static_cast<size_t>(list.count);
    for (size_t i = before; i < targets.size(); ++i) {
      if (targets[i].file != list.entries[i - before] || targets[i].index != static_cast<int32_t>(i - before) ||
          std::memchr(targets[i].file, '\0', printerinfo::kListEntrySize) == nullptr)
        std::abort();
    }
  }
  if (all_read && targets.size() != expected) std::abort();
  printerinfo::pinf_release_table(table);
  return 0;
}
