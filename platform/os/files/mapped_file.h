// A whole file mapped read-only into memory, for readers that search a file
// without copying it. The mapping ends with the object.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace platform::os {

enum class MapStatus { kMapped, kNotFound, kFailed };

class MappedFile {
 public:
  // Opens `path` (UTF-8) for reading, shared with other readers, and maps
  // it. kNotFound when the file does not exist; kFailed when it exists but
  // cannot be opened or mapped (last_error() set). An empty file maps to no
  // bytes.
  static MapStatus open(std::string_view path, std::unique_ptr<MappedFile>& file);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  MappedFile(void* data, std::size_t size) : data_(data), size_(size) {}
  void* data_;
  std::size_t size_;
};

// True when `path` (UTF-8) names a file that can be opened for reading.
bool file_readable(std::string_view path);

}  // namespace platform::os
