// Names of operating-system files. A name is made absolute and tidied for
// texts and logs; the identity of a file is its (device, inode), never its
// name, so two names of one file are one file and names that differ only in
// case are different files, as the file system says.
#include <cerrno>
#include <cstring>
#include <string>

#include "files/manager/os/os_file.h"
#include "platform/os/files/file.h"
#include "platform/os/errors/windows_error.h"

namespace filekeeper {
namespace {

constexpr uint32_t kMaxCharacters = kMaxName - 1;

// Appends the components of `path` to `out` (which ends in '/'), folding
// "." and ".." and empty components; ".." never climbs above the root.
void append_components(std::string& out, const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    bool last = end == path.size();
    if (component == "..") {
      if (out.size() > 1) {
        out.pop_back();
        out.erase(out.rfind('/') + 1);
      }
    } else if (!component.empty() && component != ".") {
      out += component;
      if (!last) out += '/';
    }
    start = end + 1;
  }
}

}  // namespace

FmResultCode normalize_name(const char* source, char* target, uint32_t& length) {
  std::string cleaned;
  size_t i = 0;
  for (; source[i] != 0 && cleaned.size() < kMaxCharacters; ++i) {
    unsigned char c = static_cast<unsigned char>(source[i]);
    if (c < 0x20) continue;
    cleaned += c == '\\' ? '/' : static_cast<char>(c);
  }
  if (source[i] != 0) {
    length = 0;
    target[0] = 0;
    return kFmFileNotFound;
  }
  std::string out = "/";
  if (cleaned.empty() || cleaned[0] != '/') {
    auto directory = platform::os::current_directory();
    if (!directory) {
      length = 0;
      target[0] = 0;
      return system_error_code(platform::os::windows_error_from_errno(errno));
    }
    append_components(out, *directory);
    if (out.back() != '/') out += '/';
  }
  append_components(out, cleaned);
  if (out.size() > kMaxCharacters) out.resize(kMaxCharacters);
  std::memcpy(target, out.c_str(), out.size() + 1);
  length = static_cast<uint32_t>(out.size() + 1);
  return kFmOk;
}

FmResultCode full_path_name(const char* name, char* target, uint32_t& length) {
  return normalize_name(name, target, length);
}

FmResultCode copy_name(const char* name, uint32_t& count, char* target) {
  uint32_t n = 0;
  while (n < count && name[n] != 0) ++n;
  if (n >= kMaxCharacters) {
    count = 0;
    return kFmFileNotFound;
  }
  std::memcpy(target, name, n);
  target[n] = 0;
  count = n + 1;
  return kFmOk;
}

bool same_file(const OsFile& a, const OsFile& b) {
  return a.has_identity && b.has_identity && a.identity == b.identity;
}

}  // namespace filekeeper
