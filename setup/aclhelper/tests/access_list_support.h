// The access lists as getfacl (the acl package) reads them back: numeric,
// one entry a line, comments left out.
#pragma once

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <string>

namespace acl_testing {

inline std::set<std::string> entries_of(const std::string& path) {
  std::set<std::string> entries;
  std::string command = "getfacl -p -n '" + path + "' 2>/dev/null";
  if (FILE* out = popen(command.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, out) != nullptr) {
      std::string entry(line);
      while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) entry.pop_back();
      if (!entry.empty() && entry[0] != '#') entries.insert(entry);
    }
    pclose(out);
  }
  return entries;
}

inline bool has(const std::string& path, const std::string& entry) { return entries_of(path).count(entry) == 1; }

// False when the file system of `path` keeps no access lists: the tests are
// then skipped.
inline bool lists_kept(const std::string& path) {
  return getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0 || errno == ENODATA;
}

}  // namespace acl_testing
