// The files a copy, delete or move command handles: the regular files of a
// folder whose names match the command's name part (one name, or a
// wildcard). Folders, links and other entries are passed over, so a run
// never works on a folder or through a link. A search that finds nothing,
// or cannot read its folder, shows its message.
#pragma once

#include <cstdint>
#include <string>

#include "files/tools/window/filecommands/file_command_paths.h"
#include "platform/os/files/file_search.h"

namespace filetoolwin {

class MatchingFiles {
 public:
  // `pattern_path` is shown in the messages; `pattern` is its split form.
  MatchingFiles(std::string pattern_path, const SplitPath& pattern);

  // The count of files taken so far (at least 1) with the next file's name;
  // 0 after the last; -1 after message 1003 (the folder cannot be read) or
  // 1004 (nothing matches).
  int32_t next(std::string& name);

 private:
  std::string pattern_path_;
  platform::os::FileSearch search_;
  int32_t taken_ = 0;
};

}  // namespace filetoolwin
