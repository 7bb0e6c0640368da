// Opening the printer information of a session. A ready table is the
// caller's and is used as it is; an in-memory printer information is
// converted into a table of the session's own; a file is opened.
#include <cstring>

#include "forms/engine/session/session_entries.h"
#include "forms/platform/printplatform.h"

namespace {

constexpr uint8_t kInfoInMemory = 0x80;

}  // namespace

FORMENGINE_API PrintInfTbl* zqcop002_pflopen(forms::ZelpOpenBlk* openblk, const char* file, void* table,
                                             int32_t* kind_out, int32_t* error_out) {
  *error_out = 0;
  const bool in_memory = openblk != nullptr && (openblk->head[1] & kInfoInMemory) != 0 && table != nullptr;
  if (in_memory &&
      std::memcmp(table, printerinfo::kEyeCatcher, sizeof printerinfo::kEyeCatcher) == 0) {
    *kind_out = 1;
    return static_cast<PrintInfTbl*>(table);
  }
  if (in_memory) {
    *kind_out = 2;
    PrintInfTbl* made = ZelpEnvOpenEx(nullptr, nullptr, nullptr, nullptr, nullptr, 0, error_out, nullptr);
    if (made == nullptr) return nullptr;
    if (ZelpEnvConv(made, nullptr, static_cast<const PrintInfRecord*>(table), nullptr, error_out) >= 0) return made;
    int32_t ignored = 0;
    ZelpEnvClose(made, nullptr, &ignored);
    return nullptr;
  }
  *kind_out = 3;
  return ZelpEnvOpen(nullptr, nullptr, file, nullptr, nullptr, 1, error_out, nullptr);
}
