#include "debugger/engine/debug_info/reader/file_access.h"

#include <limits>
#include <optional>
#include <string>

#include "debugger/engine/services/internal_error.h"
#include "platform/os/files/file.h"

namespace debugengine {
namespace {

namespace os = platform::os;

bool empty(const char* text) { return text == nullptr || *text == '\0'; }

// Directory, "/" unless it ends in one, file name; the file name alone
// without a directory; the directory alone, without its closing "/" (unless
// it is the root), without a file name, so that a file named with a "/"
// after it is still found as a file that is not a directory.
std::string joined(const char* directory, const char* file_name) {
  if (empty(directory)) return file_name == nullptr ? std::string() : std::string(file_name);
  std::string path(directory);
  if (empty(file_name)) {
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
  }
  if (path.back() != '/') path += '/';
  return path + file_name;
}

std::optional<os::FileKind> kind_of(const char* directory, const char* file_name) {
  std::string path = joined(directory, file_name);
  if (path.empty()) return std::nullopt;
  std::optional<os::FileStatus> status = os::file_status(path);
  if (!status) return std::nullopt;
  return status->kind;
}

}  // namespace

dbi_file dbi_open_file(const char* directory, const char* file_name, uint16_t mode) {
  if (empty(file_name)) svc_abort(16501);
  uint32_t access = 0, share = 0;
  switch (mode) {
    case 1: access = os::kAccessRead; share = os::kShareRead; break;
    case 2: access = os::kAccessWrite; share = os::kShareNone; break;
    case 3: access = os::kAccessReadWrite; share = os::kShareRead; break;
    default: svc_abort(16502);
  }
  os::FileHandle handle = os::file_open(joined(directory, file_name), access, share, os::Disposition::kOpenExisting);
  return handle == os::kInvalidFile ? kNoDbiFile : handle;
}

int32_t dbi_close_file(dbi_file handle) { return os::file_close(handle) ? 1 : 0; }

uint32_t dbi_seek_file(dbi_file handle, int32_t distance, uint16_t method) {
  os::SeekFrom from = os::SeekFrom::kStart;
  switch (method) {
    case 0:
      if (distance < 0) svc_abort(16521);
      break;
    case 1: from = os::SeekFrom::kCurrent; break;
    case 2:
      if (distance > 0) svc_abort(16522);
      from = os::SeekFrom::kEnd;
      break;
    default: svc_abort(16523);
  }
  uint64_t position = 0;
  // A position past 4 GiB - 2 cannot be answered in 32 bits.
  if (!os::file_seek(handle, distance, from, &position) || position >= kDbiSeekFailed) return kDbiSeekFailed;
  return static_cast<uint32_t>(position);
}

int32_t dbi_read_file(dbi_file handle, void* buffer, uint32_t count) {
  if (buffer == nullptr) svc_abort(16531);
  if (count == 0) svc_abort(16532);
  if (count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) count = std::numeric_limits<int32_t>::max();
  uint32_t done = 0;
  if (!os::file_read(handle, buffer, count, &done)) return -1;
  return static_cast<int32_t>(done);
}

int32_t dbi_file_exists(const char* directory, const char* file_name) {
  return kind_of(directory, file_name).has_value() ? 1 : 0;
}

int32_t dbi_dir_exists(const char* directory, const char* file_name) {
  std::optional<os::FileKind> kind = kind_of(directory, file_name);
  return kind && *kind == os::FileKind::kDirectory ? 1 : 0;
}

}  // namespace debugengine
