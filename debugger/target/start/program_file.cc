/*
 * Turns a program name into a resolved absolute path and its directory, and separately tells
 * whether a file is a 64-bit x86-64 ELF image. A name with a slash, or one that is a regular file
 * in the current directory, is taken directly; otherwise the PATH entries are tried in order.
 */
#include "debugger/target/start/program_file.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace dbgtarget {

namespace {

bool regular_file(const char* path) {
  struct stat facts{};
  return stat(path, &facts) == 0 && S_ISREG(facts.st_mode);
}

// Both buffers must have room for `size` bytes; on failure neither is written.
bool full_path_of(const char* candidate, char* path, char* directory, size_t size) {
  char* resolved = realpath(candidate, nullptr);
  if (resolved == nullptr) return false;
  size_t length = std::strlen(resolved);
  bool fits = length < size && regular_file(resolved);
  if (fits) {
    std::memcpy(path, resolved, length + 1);
    // The cut keeps the slash: /usr/bin/ls gives 9 and the directory /usr/bin/. A resolved path is
    // absolute, so a slash is always found.
    size_t cut = static_cast<size_t>(std::strrchr(resolved, '/') - resolved) + 1;
    std::memcpy(directory, resolved, cut);
    directory[cut] = '\0';
  }
  std::free(resolved);
  return fits;
}

}  // namespace

bool tgt_find_program_file(const char* name, char* path, char* directory, size_t size) {
  if (name == nullptr || *name == '\0') return false;
  if (std::strchr(name, '/') != nullptr || regular_file(name)) return full_path_of(name, path, directory, size);
  const char* search = std::getenv("PATH");
  for (const char* at = search; at != nullptr && *at != '\0';) {
    const char* end = std::strchr(at, ':');
    size_t length = end == nullptr ? std::strlen(at) : static_cast<size_t>(end - at);
    char candidate[4096];
    // The 2 covers the joining slash and the null end. Empty PATH entries and overlong candidates
    // are skipped.
    if (length > 0 && length + std::strlen(name) + 2 < sizeof candidate) {
      std::memcpy(candidate, at, length);
      candidate[length] = '/';
      std::strcpy(candidate + length + 1, name);
      // The first regular file ends the search, whatever its execute permission.
      if (regular_file(candidate)) return full_path_of(candidate, path, directory, size);
    }
    at = end == nullptr ? nullptr : end + 1;
  }
  return false;
}

bool tgt_is_program_image(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  Elf64_Ehdr header{};
  bool read_whole = read(fd, &header, sizeof header) == static_cast<ssize_t>(sizeof header);
  close(fd);
  // ET_DYN is accepted because position-independent executables carry that type, as shared
  // libraries do.
  return read_whole && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
         header.e_machine == EM_X86_64 && (header.e_type == ET_EXEC || header.e_type == ET_DYN);
}

}  // namespace dbgtarget
