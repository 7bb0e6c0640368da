// The attribute query and the two path checks: a name resolved to its full
// path (joined to the current folder, "." and ".." removed, without asking
// the file system) and its file part checked against the 8.3 rule.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "forms/engine/formdefs/files/form_files.h"
#include "forms/engine/formdefs/formdefs.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_path.h"

namespace formdefs {
namespace {

constexpr size_t kLongestPath = 255;
constexpr int32_t kPathTooLong = -111;
constexpr int32_t kNoFullPath = -113;
constexpr int32_t kBadFilePart = -114;

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The 8.3 rule: 1 to 12 characters; a base of 1 to 8 letters and digits
// that starts with a letter; with a ".", 1 to 3 characters after it.
int32_t check_file_part(const std::string& part) {
  if (part.empty() || part.size() > 12) return kBadFilePart;
  const size_t dot = part.find('.');
  const std::string base = part.substr(0, dot);
  if (dot != std::string::npos) {
    const size_t extension = part.size() - dot;  // with the dot
    if (extension < 2 || extension > 4) return kBadFilePart;
  }
  if (base.empty() || base.size() > 8 || !ascii_letter(base[0])) return kBadFilePart;
  for (char c : base) {
    if (!ascii_letter(c) && !ascii_digit(c)) return kBadFilePart;
  }
  return 0;
}

// The full path of a name, or nothing when the current folder cannot be
// had; a name that ends with a separator keeps it (it has no file part).
std::optional<std::string> full_path(const char* name) {
  std::string path = platform::os::native_path(name);
  const bool trailing = !path.empty() && path.back() == '/';
  if (path.empty() || path.front() != '/') {
    auto folder = platform::os::current_directory();
    if (!folder) return std::nullopt;
    path = *folder + "/" + path;
  }
  std::vector<std::string> parts;
  for (size_t at = 0; at < path.size();) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  if (result.empty() || (trailing && result.size() > 1)) result += "/";
  return result;
}

// The file part of a full path: everything after its last separator.
std::string file_part(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The full path into a 256-byte buffer: 0, -111 or -113.
int32_t resolve(const char* name, char* buffer, std::string* path) {
  if (std::strlen(name) > kLongestPath) return kPathTooLong;
  auto resolved = full_path(name);
  if (!resolved || resolved->empty()) return kNoFullPath;
  if (resolved->size() > kLongestPath) return kPathTooLong;
  std::memcpy(buffer, resolved->c_str(), resolved->size() + 1);
  *path = *resolved;
  return 0;
}

}  // namespace

uint32_t fcsattributes(const char* name) {
  using namespace platform::os;
  if (name == nullptr || *name == '\0') {
    set_last_error(kErrorInvalidName);
    return kNoAttributes;
  }
  auto status = file_status(native_path(name));
  if (!status) {
    set_last_error(windows_error_from_errno(static_cast<int>(last_error())));
    return kNoAttributes;
  }
  switch (status->kind) {
    case FileKind::kDirectory: return kAttributeDirectory;
    case FileKind::kRegular: return kAttributeNormal;
    default: return kAttributeSystem;
  }
}

}  // namespace formdefs

FORMDEFS_API int32_t fcsgetfileattr3(const char* name, uint32_t* attributes, int32_t* status) {
  const uint32_t found = formdefs::fcsattributes(name);
  if (attributes != nullptr) *attributes = found;
  const int32_t result = found == formdefs::kNoAttributes ? 2 : 0;
  if (status != nullptr) *status = result;
  return result;
}

FORMDEFS_API int32_t fckpathchk(const char* name, char* buffer, uint8_t check) {
  using namespace formdefs;
  if (name == nullptr || buffer == nullptr) return kNoFullPath;
  std::string path;
  if (int32_t code = resolve(name, buffer, &path); code != 0) return code;
  if (check != 1) return 0;
  // An empty name is the current folder: no file part either.
  if (*name == '\0') return kBadFilePart;
  return check_file_part(file_part(path));
}

FORMDEFS_API int32_t fckgetdirfile(const char* name, char* folder, char* file, uint8_t split) {
  using namespace formdefs;
  if (name == nullptr || folder == nullptr) return kNoFullPath;
  if (*name == '\0') {
    folder[0] = '\0';
    if (split == 1 && file != nullptr) file[0] = '\0';
    return 0;
  }
  std::string path;
  if (int32_t code = resolve(name, folder, &path); code != 0) return code;
  if (split == 0) return 0;
  const std::string part = file_part(path);
  if (int32_t code = check_file_part(part); code != 0) return code;
  if (file == nullptr) return kNoFullPath;
  std::memcpy(file, part.c_str(), part.size() + 1);
  folder[path.size() - part.size()] = '\0';
  return 0;
}
