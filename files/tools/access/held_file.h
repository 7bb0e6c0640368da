// A whole file the utility holds itself for a copy or a deletion: opened
// for reading and writing with others allowed to share it (so that a
// holder that denies sharing is found), described by a file block of the
// registry, and locked against every OPEN of the file manager. Everything
// is given back, in the reverse order, when it goes.
#pragma once

#include <cstdint>
#include <string>

#include "files/tools/filetools.h"
#include "platform/os/files/file.h"

namespace filetools {

// Why a file could not be opened or made.
enum class OpenFailure { kNone, kFileNotFound, kPathNotFound, kExists, kSharing, kOther };
OpenFailure last_open_failure();
// The system's number of the last failure (for detail texts).
uint32_t last_system_error();

class HeldFile {
 public:
  HeldFile() = default;
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  OpenFailure open(const std::string& name, platform::os::Disposition disposition);
  // The file block (zero-filled); false when no memory is left.
  bool describe();
  // The exclusive range (FU0FLLOC); false when it is not had.
  bool lock();
  platform::os::FileHandle handle() const { return handle_; }

 private:
  platform::os::FileHandle handle_ = platform::os::kInvalidFile;
  UtilityFileBlock* block_ = nullptr;
};

}  // namespace filetools
