// Standard runtime functions for the forms print libraries, which call
// these instead of linking the functions themselves.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "forms/platform/api_locks.h"
#include "forms/platform/text_services.h"

PRINTPLATFORM_API double ExClib_pow(double x, double y) { return std::pow(x, y); }

PRINTPLATFORM_API double ExClib_sqrt(double x) { return std::sqrt(x); }

PRINTPLATFORM_API double ExClib_fmod(double x, double y) { return std::fmod(x, y); }

PRINTPLATFORM_API void ExClib_qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*)) {
  std::qsort(base, count, size, compare);
}

PRINTPLATFORM_API long ExClib_clock() {
  printplatform::ApiLockGuard hold;
  return static_cast<long>(std::clock());
}

// Measures the text first, then writes it with room for exactly that and
// its terminator: the caller's buffer must hold both.
PRINTPLATFORM_API int32_t ExClib_wsprintf(char* buffer, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  int written = -1;
  if (length >= 0) written = std::vsnprintf(buffer, static_cast<size_t>(length) + 1, format, again);
  va_end(again);
  return written;
}
