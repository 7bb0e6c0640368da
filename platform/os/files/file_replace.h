// Replacing a file's whole contents in one step: the new text is written to
// a fresh file beside the target (created exclusively), flushed, given the
// target's owner and mode, and renamed over the target; the folder is
// flushed after the rename. A reader, or a writer killed at any point, sees
// the old file or the new one, complete, and a failure leaves the target as
// it was.
//
// - A target that is a symbolic link (or a chain of them) has the file it
//   finally names replaced, in that file's own folder, so the link stays;
//   a link naming no file yet gets that file made.
// - A target with other hard links is refused with EMLINK: a rename would
//   give this name the new contents and leave the other names with the old
//   ones. A caller that was asked to (OtherLinks::kSplit) replaces it so.
// - Only a regular file is replaced: a folder is refused with EISDIR, a
//   device, pipe or socket with EINVAL, a chain of more than 40 links with
//   ELOOP.
// - The fresh file is its owner's only while it is written; at the commit
//   it takes the target's permission bits (see ReplacedFileMode), never its
//   set-user-id, set-group-id or sticky bit.
// - The target's owner, group and access list are kept (a rewrite that
//   cannot keep them is refused, EPERM for the owner, rather than handing
//   the file to another user or other rights). A fresh file that has
//   another name by the commit (a hard link someone put in its place) is
//   refused with EPERM, and the file it names is left as it was.
// - The fresh file is named "." + the target's name + "~rewrite.<pid>.<n>"
//   and holds a flock while its writer lives. A writer killed before its
//   rename leaves it behind; the next rewrite of the same target removes
//   every such file whose process is gone and whose lock is free.
//
// Fault points (COBPLAT_FAULT, tests only), both after the new text was
// written and before the rename: "file_replace=N" fails the step with errno
// N; "file_replace_stop" stops the process (SIGSTOP), so that a test can
// kill it there.
#pragma once

#include <string>
#include <string_view>

#include "platform/os/files/file.h"

namespace platform::os {

enum class ReplacedFileMode {
  kOwnerOnly,   // the owner's permission bits of the target only; 0600 when it is new
  kKeepTarget,  // the target's permission bits less set-id and sticky; 0666 less the umask when it is new
};

// What a rewrite does with a target that has other hard links.
enum class OtherLinks {
  kRefuse,  // EMLINK, the target as it was
  kSplit,   // this name gets the new file; the other names keep the old one
};

// The user's choice for the rewriting commands (the ODBC information setup,
// the initialization file editor, the file utility's new output files):
// kSplit when COBPLAT_REPLACE_LINKED_FILES is "1", else kRefuse.
OtherLinks other_links_setting();

// The file a rewrite of `path` replaces: symbolic links followed (at most
// 40), relative ones from the folder of the link.
std::string rewritten_file(const std::string& path);

// 0 on success, else the errno of the step that failed.
int replace_file_contents(const std::string& target, std::string_view text, ReplacedFileMode mode,
                          OtherLinks links = OtherLinks::kRefuse);

// The same, for a caller that writes the new contents in pieces: through a
// handle of this layer (so share modes and byte-range locks apply to it),
// or, with FreshFile::kByName, by opening fresh_name() itself (the fresh
// file then exists, empty, and may be replaced by the caller's own open).
// commit() flushes it and renames it over the target; a replacement never
// committed is removed.
enum class FreshFile { kHandle, kByName };

class FileReplacement {
 public:
  FileReplacement(const std::string& target, ReplacedFileMode mode, OtherLinks links = OtherLinks::kRefuse,
                  FreshFile fresh = FreshFile::kHandle);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // 0, or the errno of the step that made the fresh file (also last_error()).
  int error() const { return error_; }
  // kFreshFile::kHandle: kInvalidFile when the fresh file could not be made.
  FileHandle handle() const { return handle_; }
  // Empty when the fresh file could not be made.
  const std::string& fresh_name() const { return fresh_; }
  // 0, or the errno of the step that failed; the fresh file is then gone
  // and the target as it was.
  int commit();
  // Removes the fresh file; false when it could not be removed.
  bool discard();

 private:
  int make_fresh_file();
  int settle_fresh_file(int descriptor) const;

  std::string target_;
  ReplacedFileMode mode_;
  OtherLinks links_;
  std::string fresh_;
  int lock_ = -1;  // holds the fresh file's flock until commit or discard
  FileHandle handle_ = kInvalidFile;
  int error_ = 0;
};

}  // namespace platform::os
