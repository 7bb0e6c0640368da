// Reading the distribution lists of a printer information.
#include "forms/engine/distribution/printer_info_lists.h"

#include <cstring>

namespace distribution {

namespace {
constexpr int32_t kValueRejected = 51;
constexpr size_t kMostDestinations = 0xFFFF;
}  // namespace

PrinterInfoHold::~PrinterInfoHold() {
  int32_t ignored = 0;
  // A destructor has no way to report the close error, so it is dropped.
  if (table != nullptr && kind != 1) ZelpEnvClose(table, nullptr, &ignored);
}

bool read_list(PrintInfTbl* table, const char* keyword, uint8_t kind, std::vector<OpenTarget>* targets,
               int32_t* error) {
  char* entries = nullptr;
  int32_t count = 0;
  *error = 0;
  if (ZelpEnvRead(table, keyword, &entries, &count, error) != 0) return false;
  // An empty list counts as read and adds no target.
  if (count <= 0 || entries == nullptr) return true;
  for (int32_t i = 0; i < count; ++i) {
    const char* name = entries + static_cast<size_t>(i) * printerinfo::kListEntrySize;
    // The search stops at the entry's end, so an unterminated name cannot run into the next one.
    // The limit matches the 16-bit destination count and covers all lists gathered in the same
    // vector. Targets added before a rejection stay there.
    if (std::memchr(name, '\0', printerinfo::kListEntrySize) == nullptr || targets->size() >= kMostDestinations) {
      *error = kValueRejected;
      return false;
    }
    // The name is not copied, so the table has to outlive the targets.
    targets->push_back({name, nullptr, kind, i});
  }
  return true;
}

}  // namespace distribution
