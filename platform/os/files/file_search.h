// The files of a folder whose names match a pattern, one at a time, as a
// file search hands them out: "*" stands for any characters, "?" for one,
// and "*.*" for every name (names without a dot too). Each entry tells
// what it is without following a symbolic link, so callers can keep to
// regular files. The folder is read whole when the search starts and its
// entries handed out in the order of their names, so that files a caller
// makes or removes meanwhile neither come up nor go missing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

// True when `name` matches `pattern` (case counts, as in the file system).
bool name_matches(std::string_view pattern, std::string_view name);
bool has_wildcards(std::string_view name);

struct FoundEntry {
  std::string name;
  bool regular_file = false;  // a plain file, not a folder, link, device or other entry
};

enum class SearchStep {
  kFound,
  kNoMoreFiles,   // the folder holds no further matching name
  kFailed,        // the folder cannot be read (missing, not a folder, refused)
};

class FileSearch {
 public:
  // Searches `folder` (empty: the current folder) for `pattern`.
  FileSearch(const std::string& folder, std::string_view pattern);

  // The next matching entry ("." and ".." are never given).
  SearchStep next(FoundEntry& entry);

 private:
  std::vector<FoundEntry> entries_;
  size_t next_ = 0;
  bool failed_ = false;
};

}  // namespace platform::os
