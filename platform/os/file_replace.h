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

namespace platform::os {

enum class ReplacedFileMode {
  kOwnerOnly,   // the new file is readable and writable by its owner only
  kKeepTarget,  // the target's permission bits; 0644 when it is new
};

// 0 on success, else the errno of the step that failed.
int replace_file_contents(const std::string& target, std::string_view text, ReplacedFileMode mode);

}  // namespace platform::os
