// A statement reaching the main entry through an operation slot: the file
// is not open, or not open in a mode that allows the statement. The slot
// order follows the statement codes, so the code says which statement.

#include <cstring>

#include "files/drivers/native/native_frame.h"

namespace recdrivers {

int32_t not_allowed(const Frame& frame, FileControlBlock* file) {
  file->error_byte = 0;
  const auto* area = static_cast<const FileWorkArea*>(file->work_area);
  if (area != nullptr && (area->state_flags & FWA_BUSY)) {
    set_result(file, 52, "BLKED-FILE");
  } else {
    int16_t code = 0;
    switch (file->statement_code) {
      case FILE_READ: case FILE_START: code = 36; break;
      case FILE_WRITE: code = 37; break;
      case FILE_REWRITE: case FILE_DELETE: code = 38; break;
      default: break;
    }
    const char* text = (file->state_flags & FCB_OPEN) ? "OPEN-MODE " : "NOT-OPENED";
    if (code != 0) {
      set_result(file, code, text);
    } else {
      file->result_code = 0;
      std::memcpy(file->detail_text, text, kDetailLength);
    }
  }
  frame.report(file);
  // Reported, so the statement did not succeed: the slot protocol's -1.
  return -1;
}

}  // namespace recdrivers
