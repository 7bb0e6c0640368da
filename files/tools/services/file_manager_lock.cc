// The file manager's process mutex, held by the COBOL file subroutines
// while a command runs so that it does not interleave with the record
// drivers' and the C file API's exchanges with the file manager.
#include <cstdio>
#include <string>

#include "files/manager/filekeeper.h"
#include "files/tools/services/services.h"

namespace filetools {
namespace {

constexpr uint32_t kAbandoned = 0x80;
constexpr int32_t kLockFailedText = 355;
constexpr int32_t kLockAbandonedText = 356;

}  // namespace

bool TakeFileManagerLock(int32_t operation_text, char* area) {
  uint32_t result = 0;
  bool owned = LockMuObject(-1, &result);
  if (!owned && result == kAbandoned) {
    // The previous owner ended in the middle of an exchange: the state the
    // mutex guarded is suspect, so this caller does not go on with it.
    UnlockMuObject(nullptr);
  }
  if (!owned && area != nullptr) {
    std::string text;
    if (result == kAbandoned) {
      text = caption_text(kLockAbandonedText);
    } else {
      std::string format = caption_text(kLockFailedText);
      std::string operation = caption_text(operation_text);
      char filled[2048];
      std::snprintf(filled, sizeof filled, format.empty() ? "%s %u" : format.c_str(), operation.c_str(),
                    static_cast<unsigned>(result));
      text = filled;
    }
    StoreAreaText(text, area);
  }
  FU0PARM(nullptr, 0, 4);
  return owned;
}

}  // namespace filetools
