// Writing a buffer into the log folder.
#include "forms/engine/log_entries/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kAnyLogFile = 0x000000FF;

// Without a slash, and being neither "." nor "..", the name can only denote an entry directly in
// the log folder.
bool plain_name(const char* name) {
  return name != nullptr && *name != '\0' && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

}  // namespace

extern "C" void ZqLogEnt_SaveFile(const ZqErrCtx* ctx, int32_t mode, const void* data, uint32_t size,
                                  const char* name, const char* suffix) {
  if (ctx == nullptr || ctx->module == nullptr || ctx->log == nullptr || data == nullptr || size == 0) return;
  if ((ctx->log->flags & kAnyLogFile) == 0 || ctx->log->folder[0] == '\0' || !plain_name(name)) return;
  const bool with_suffix = suffix != nullptr && *suffix != '\0';
  if (with_suffix && std::strchr(suffix, '/') != nullptr) return;
  std::string path = std::string(ctx->log->folder) + "/" + name;
  if (with_suffix) path += std::string(".") + suffix;
  // If the path itself is a link, O_NOFOLLOW makes the open fail and nothing is written.
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
  // Any mode other than 1 empties an existing file.
  flags |= mode == 1 ? O_APPEND : O_TRUNC;
  // The mode 0600 applies only when the file is created; an existing file keeps its permissions.
  const int fd = open(path.c_str(), flags, 0600);
  if (fd < 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // A write may take fewer bytes than asked: if 4096 of 10000 go out, the next round offers the
  // remaining 5904. An error ends the loop and leaves the part already written.
  for (uint32_t done = 0; done < size;) {
    const ssize_t n = write(fd, bytes + done, size - done);
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  close(fd);
}
