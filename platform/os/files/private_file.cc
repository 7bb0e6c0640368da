/*
 * Creates owner-only files and moves bytes at explicit offsets, so the descriptor's own position
 * is neither used nor moved. The creator of unique names builds on the plain one and reads its
 * last_error() to tell a taken name from other failures. Creating, writing and reading first ask
 * fault_error for an injected error and report it as they would a system error.
 */
#include "platform/os/files/private_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/settings/settings.h"
#include "platform/os/errors/system_error.h"

namespace platform::os {

FileHandle private_file_create(const std::string& path) {
  if (auto error = fault_error("private_file_create")) {
    set_last_error(static_cast<uint32_t>(*error));
    return kInvalidFile;
  }
  // O_EXCL with O_NOFOLLOW: a link planted under the name (even a dangling
  // one) is refused instead of followed.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) set_last_error(static_cast<uint32_t>(errno));
  return fd < 0 ? kInvalidFile : fd;
}

FileHandle private_file_create_unique(const std::string& prefix, std::string& name) {
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr int kTries = 100;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    unsigned char random[12];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      set_last_error(EIO);
      return kInvalidFile;
    }
    name = prefix;
    // sizeof counts the string's closing zero, hence the - 1: with 62 characters, byte 200 gives
    // 200 % 62 = 14, the letter 'o'.
    for (unsigned char byte : random) name += kLetters[byte % (sizeof kLetters - 1)];
    FileHandle file = private_file_create(name);
    if (file != kInvalidFile) return file;
    // Only a taken name earns another try, 100 in all; another error ends the loop and stays in
    // last_error().
    if (last_error() != EEXIST) break;
  }
  name.clear();
  return kInvalidFile;
}

bool private_file_write_at(FileHandle handle, uint64_t offset, const void* buffer, size_t count) {
  if (auto error = fault_error("private_file_write")) {
    set_last_error(static_cast<uint32_t>(*error));
    return false;
  }
  auto* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    // After 300 of 1000 bytes at offset 4096, the next call writes 700 bytes at 4396.
    ssize_t n = pwrite(handle, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      set_last_error(n < 0 ? static_cast<uint32_t>(errno) : EIO);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool private_file_read_at(FileHandle handle, uint64_t offset, void* buffer, size_t count, size_t* done) {
  *done = 0;
  if (auto error = fault_error("private_file_read")) {
    set_last_error(static_cast<uint32_t>(*error));
    return false;
  }
  auto* bytes = static_cast<char*>(buffer);
  while (*done < count) {
    ssize_t n = pread(handle, bytes + *done, count - *done, static_cast<off_t>(offset + *done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      set_last_error(static_cast<uint32_t>(errno));
      return false;
    }
    if (n == 0) break;  // end of file
    *done += static_cast<size_t>(n);
  }
  // Reaching the end of the file is a success too, so a caller that needs all the bytes must
  // compare `done` with `count`.
  return true;
}

bool private_file_close(FileHandle handle) { return close(handle) == 0; }

}  // namespace platform::os
