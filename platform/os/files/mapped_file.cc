/*
 * Maps a regular file read-only and hands it out as an object whose destructor unmaps it; the
 * descriptor is needed only until the mapping exists. A separate check opens a name the same way
 * and applies the same regular-file test, without mapping.
 */
#include "platform/os/files/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/os/errors/system_error.h"

namespace platform::os {

MapStatus MappedFile::open(std::string_view path, std::unique_ptr<MappedFile>& file) {
  // Drops a mapping the caller still held, so a failure below leaves `file` null.
  file.reset();
  std::string name(path);
  int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return errno == ENOENT || errno == ENOTDIR ? MapStatus::kNotFound : MapStatus::kFailed;
  struct stat status{};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    int error = errno != 0 ? errno : EISDIR;
    ::close(descriptor);
    set_last_error(static_cast<uint32_t>(S_ISREG(status.st_mode) ? error : EISDIR));
    return MapStatus::kFailed;
  }
  size_t size = static_cast<size_t>(status.st_size);
  void* data = nullptr;
  // mmap refuses a length of zero, so an empty file keeps a null pointer, which the destructor
  // takes as nothing to unmap.
  if (size > 0) {
    data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (data == MAP_FAILED) {
      int error = errno;
      ::close(descriptor);
      set_last_error(static_cast<uint32_t>(error));
      return MapStatus::kFailed;
    }
  }
  ::close(descriptor);
  file.reset(new MappedFile(data, size));
  return MapStatus::kMapped;
}

MappedFile::~MappedFile() {
  if (data_ != nullptr) munmap(data_, size_);
}

bool file_readable(std::string_view path) {
  std::string name(path);
  int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status{};
  // A folder opens with O_RDONLY too, so the type decides.
  bool regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  ::close(descriptor);
  return regular;
}

}  // namespace platform::os
