// Replacing a file's whole contents in one step: the new text is written to
// a fresh file beside the target (created exclusively), flushed, and renamed
// over the target; the folder is flushed after the rename. A reader, or a
// writer killed at any point, sees the old file or the new one, complete,
// and a failure leaves the target as it was. When the target is a symbolic
// link, the file it names is replaced, so the link stays.
//
// Fault point (COBPLAT_FAULT, tests only): "file_replace=N" fails the step
// after the new text was written and before the rename, with errno N.
#pragma once

#include <string>
#include <string_view>

#include "platform/os/files/file.h"

namespace platform::os {

enum class ReplacedFileMode {
  kOwnerOnly,   // the new file is readable and writable by its owner only
  kKeepTarget,  // the target's permission bits; 0644 when it is new
};

// 0 on success, else the errno of the step that failed.
int replace_file_contents(const std::string& target, std::string_view text, ReplacedFileMode mode);

// The same, for a caller that writes the new contents in pieces through a
// handle of this layer (so share modes and byte-range locks apply to it):
// the fresh file is made beside the target, commit() flushes it and renames
// it over the target, and a replacement never committed is removed.
class FileReplacement {
 public:
  FileReplacement(const std::string& target, ReplacedFileMode mode);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // kInvalidFile when the fresh file could not be made (see last_error()).
  FileHandle handle() const { return handle_; }
  // 0, or the errno of the step that failed; the fresh file is then gone
  // and the target as it was.
  int commit();

 private:
  std::string target_;
  std::string fresh_;
  FileHandle handle_ = kInvalidFile;
};

}  // namespace platform::os
