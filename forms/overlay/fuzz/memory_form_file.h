// The form file entries the overlay reader calls, served from the fuzz
// input in memory: the fuzz targets of overlays link these in place of
// the form definition library's (include it in one source of a target).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "forms/engine/formdefs/formdefs.h"

namespace memory_form_file {

inline const uint8_t* file_data;
inline size_t file_size;
inline int64_t file_position;

}  // namespace memory_form_file

using namespace memory_form_file;

FORMDEFS_API int32_t fcsopenfile(const char*, int32_t, int32_t* handle, int32_t*, void*) {
  file_position = 0;
  *handle = 3;
  return 0;
}

FORMDEFS_API int32_t fcsread(int32_t, void* buffer, uint32_t count, int32_t*) {
  if (file_position >= static_cast<int64_t>(file_size)) return 0;
  size_t n = std::min<size_t>(count, file_size - static_cast<size_t>(file_position));
  std::memcpy(buffer, file_data + file_position, n);
  file_position += static_cast<int64_t>(n);
  return static_cast<int32_t>(n);
}

FORMDEFS_API int32_t fcslseek(int32_t, int32_t distance, int32_t method, int32_t*) {
  int64_t base = method == 1 ? file_position : method == 2 ? static_cast<int64_t>(file_size) : 0;
  if (base + distance < 0) return -1;
  file_position = base + distance;
  return static_cast<int32_t>(file_position);
}

FORMDEFS_API int32_t fcsclose(int32_t, int32_t*) { return 0; }

FORMDEFS_API int32_t fcsgetfilesize(int32_t, int32_t*) { return static_cast<int32_t>(std::min<size_t>(file_size, INT32_MAX)); }

