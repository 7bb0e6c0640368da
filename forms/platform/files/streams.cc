// Buffered standard I/O streams and file status, with errno in the error
// word.
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "forms/platform/api_locks.h"
#include "forms/platform/files/file_services.h"

using printplatform::ApiLockGuard;

PRINTPLATFORM_API FILE* ExZqFilFOpen(const char* name, const char* mode, int32_t* error) {
  *error = 0;
  if (name == nullptr || mode == nullptr) {
    *error = EINVAL;
    return nullptr;
  }
  FILE* stream = std::fopen(name, mode);
  if (stream == nullptr) *error = errno;
  return stream;
}

PRINTPLATFORM_API int32_t ExZqFilFWrite(const void* buffer, uint32_t length, uint32_t* count, FILE* stream,
                                        int32_t* error) {
  errno = 0;
  // Nothing to write may come without a buffer, which fwrite must not be given.
  *count = length == 0 ? 0 : static_cast<uint32_t>(std::fwrite(buffer, 1, length, stream));
  if (*count < length) {
    *error = errno;
    return -1;
  }
  return 0;
}

// A short count at the end of the file is no failure.
PRINTPLATFORM_API int32_t ExZqFilFRead(void* buffer, uint32_t length, uint32_t* count, FILE* stream, int32_t* error) {
  errno = 0;
  *count = length == 0 ? 0 : static_cast<uint32_t>(std::fread(buffer, 1, length, stream));
  if (*count < length && std::ferror(stream)) {
    *error = errno;
    return -1;
  }
  return 0;
}

PRINTPLATFORM_API int32_t ExZqFilFClose(FILE* stream, int32_t* error) {
  if (std::fclose(stream) != 0) {
    *error = errno;
    return -1;
  }
  return 0;
}

PRINTPLATFORM_API int32_t ExZqFilSetvbuf(FILE* stream, char* buffer, int32_t mode, size_t size, int32_t* error) {
  ApiLockGuard hold;
  errno = 0;
  if (std::setvbuf(stream, buffer, mode, size) != 0) {
    *error = errno != 0 ? errno : EINVAL;
    return -1;
  }
  return 0;
}

PRINTPLATFORM_API int32_t ExZqFilStat(const char* path, struct stat* status, int32_t* error) {
  ApiLockGuard hold;
  const int result = stat(path, status);
  if (result != 0) *error = errno;
  return result;
}

// The size's low 32 bits; high stays 0.
PRINTPLATFORM_API int32_t ExZqFilGetFSize(const char* path, uint32_t* size, uint32_t* high, int32_t* error) {
  ApiLockGuard hold;
  *size = 0;
  *high = 0;
  *error = 0;
  struct stat status;
  if (stat(path, &status) != 0) {
    *error = errno;
    return -1;
  }
  // The size is one 32-bit word: a file of 4 GiB or more is refused rather
  // than reported as its low part.
  if (static_cast<uint64_t>(status.st_size) > UINT32_MAX) {
    *error = EOVERFLOW;
    return -1;
  }
  *size = static_cast<uint32_t>(status.st_size);
  return 0;
}
