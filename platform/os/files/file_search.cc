/*
 * Reads the folder whole in the constructor, keeping the names that match, and sorts them; next()
 * then only walks that list and never touches the folder. A read error part-way makes next()
 * answer kFailed from its first call, even when names were already collected.
 */
#include "platform/os/files/file_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace platform::os {

bool has_wildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool name_matches(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  // Greedy matching with one point to come back to: the last "*" seen.
  size_t p = 0;
  size_t n = 0;
  size_t star = std::string_view::npos;
  size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (star != std::string_view::npos) {
      // Lets the last star take one more character and tries again after it: "*ab" on "aab"
      // matches the first "a", fails with "b" against "a", then resumes with the star holding one
      // "a" and matches "ab".
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

FileSearch::FileSearch(const std::string& folder, std::string_view pattern) {
  DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
  if (directory == nullptr) {
    failed_ = true;
    return;
  }
  for (;;) {
    // readdir returns null both at the end and on an error; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    dirent* found = readdir(directory);
    if (found == nullptr) {
      failed_ = errno != 0;
      break;
    }
    std::string_view name = found->d_name;
    if (name == "." || name == ".." || !name_matches(pattern, name)) continue;
    struct stat status {};
    bool regular =
        fstatat(dirfd(directory), found->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
    entries_.push_back(FoundEntry{std::string(name), regular});
  }
  closedir(directory);
  std::sort(entries_.begin(), entries_.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
}

SearchStep FileSearch::next(FoundEntry& entry) {
  if (failed_) return SearchStep::kFailed;
  if (next_ == entries_.size()) return SearchStep::kNoMoreFiles;
  entry = entries_[next_++];
  return SearchStep::kFound;
}

}  // namespace platform::os
