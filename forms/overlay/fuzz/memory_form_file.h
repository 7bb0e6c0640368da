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


#include <vector>

#include "forms/overlay/overlay.h"

namespace memory_form_file {

// The input of the pass targets: a byte of options (high nibble) and
// kilobytes (low nibble) and a byte of four-byte steps give the buffer
// size, the rest is a P overlay, read into `buffer` (exactly sized, so
// ASan sees any overrun) and `request`. The options, or -1 when the input
// is too short or the reader refuses it.
inline int32_t read_pass_input(const uint8_t* data, size_t size, std::vector<uint8_t>& buffer,
                               OverlayReadRequest& request) {
  if (size < 2) return -1;
  int32_t buffer_size = 250 + (data[0] & 0x0F) * 1024 + data[1] * 4;
  file_data = data + 2;
  file_size = size - 2;
  buffer.assign(static_cast<size_t>(buffer_size), 0);
  request = {};
  request.dataBuffer = buffer.data();
  request.bufferSize = buffer_size;
  if (pcom_foreadd33(1, "fuzz", buffer.data(), &request.bufferSize, &request.bytesRead, &request.overlayKind,
                     &request.recordForm, &request.codeType, nullptr) != 0) {
    return -1;
  }
  return data[0] >> 4;
}

}  // namespace memory_form_file
