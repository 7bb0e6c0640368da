// The library's entries, bound by name by its callers. The names are those of
// the iconv interface: load this library by name, never link it, or its
// entries would stand in for the C library's own.
#include <cstddef>

#include "outside/iconvbridge/entries.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT void* iconv_open(const char* to, const char* from) { return iconvbridge::entry_open(to, from); }

EXPORT size_t iconv(void* handle, const char** in, size_t* in_left, char** out, size_t* out_left) {
  return iconvbridge::entry_convert(handle, in, in_left, out, out_left);
}

EXPORT int iconv_ext(void* handle, const void* settings) { return iconvbridge::entry_settings(handle, settings); }

EXPORT int iconv_error(void* handle) { return iconvbridge::entry_error(handle); }

EXPORT int iconv_close(void* handle) { return iconvbridge::entry_close(handle); }
