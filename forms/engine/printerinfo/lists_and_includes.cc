// The five lists of a table (INCLUDE and the four DISTRIBUTE keywords) and
// the one level of INCLUDE: an included file is parsed into the same table
// where its INCLUDE line stands, with flag bit 0 set so that its own INCLUDE
// lines are skipped.
#include <cstring>

#include "forms/engine/printerinfo/file_loading.h"

namespace printerinfo {
namespace {

constexpr int32_t kInclude = 86, kDistribute = 142, kDistributeP = 262, kDistributeW = 264;

uint32_t entries_size(int32_t entries) { return static_cast<uint32_t>(entries) * kListEntrySize; }

// Room for one more entry; false when memory is short. A failed growth
// leaves the list as it was, its entries kept.
bool make_room(PinfList& list) {
  uint32_t error = 0;
  if (list.handle == nullptr) {
    ZqSpgetList request[] = {{&list.entries, entries_size(kListGrowth)}, {nullptr, printplatform::kSpgetListEnd}};
    MemHandle handle = ExZqMemSpget(request, &error);
    if (handle == nullptr) {
      list.entries = nullptr;
      return false;
    }
    list.handle = handle;
    list.count = 0;
    list.capacity = kListGrowth;
    return true;
  }
  if (list.entries == nullptr) return false;  // a block that could not be locked again
  if (list.count < list.capacity) return true;
  ExZqMemUnlock(list.handle);
  MemHandle grown = ExZqMemReAlloc(list.handle, entries_size(list.capacity + kListGrowth), 0, &error);
  void* address = ExZqMemLock(grown != nullptr ? grown : list.handle, &error);
  if (grown != nullptr) list.handle = grown;
  list.entries = static_cast<char(*)[kListEntrySize]>(address);
  if (address == nullptr) list.count = list.capacity = 0;
  if (grown == nullptr || address == nullptr) return false;
  list.capacity += kListGrowth;
  return true;
}

}  // namespace

int32_t pinf_list_of_keyword(int32_t index) {
  if (index == kInclude) return kListInclude;
  if (index == kDistribute) return kListDistribute;
  if (index >= kDistributeP && index <= kDistributeW) return kListDistributeP + (index - kDistributeP);
  return -1;
}

int32_t pinf_list_append(PrintInfTbl* table, const char* value, int32_t* out_code, PinfListId id) {
  PinfList& list = table->lists[id];
  if (list.entries != nullptr && list.count >= kListMostEntries) return 0;
  if (!make_room(list)) {
    *out_code = kOutNoMemory;
    return -1;
  }
  const size_t length = value == nullptr ? 0 : strnlen(value, kListValueLimit);
  char* entry = list.entries[list.count];
  if (length > 0) std::memcpy(entry, value, length);
  entry[length] = '\0';
  ++list.count;
  return 0;
}

void pinf_free_lists(PrintInfTbl* table) {
  for (PinfList& list : table->lists) {
    if (list.handle != nullptr) ExZqMemSpdel(list.handle);
    list = PinfList{};
  }
}

int32_t pinf_include_file(PrintInfTbl* table, const char* name, int32_t* out_code) {
  *out_code = kOutOk;
  if (pinf_list_append(table, name, out_code, kListInclude) != 0) return -1;
  char found[kPathLimit + 1];
  PinfFileBuffer* file = pinf_load_file(nullptr, name, nullptr, nullptr, 1, found, out_code, table->context);
  if (file == nullptr) return -1;
  const uint8_t outer_source = table->parsing_url_file;
  // What a downloaded file includes counts as downloaded too: the download
  // chose it.
  table->parsing_url_file = outer_source != 0 || pinf_found_by_url(table->context, found) ? 1 : 0;
  table->flags = static_cast<uint16_t>(table->flags | kFlagParsingInclude);
  pinf_parse_text(table, file->text(), file->length, out_code);
  table->flags = static_cast<uint16_t>(table->flags & ~kFlagParsingInclude);
  table->parsing_url_file = outer_source;
  pinf_free_file(file);
  if ((table->flags & kFlagOutOfMemory) != 0) {
    *out_code = kOutNoMemory;
    return -1;
  }
  return 0;
}

}  // namespace printerinfo
