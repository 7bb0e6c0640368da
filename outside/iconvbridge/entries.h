// The library's five entries as functions of its own names: exports.cc
// gives them the iconv names the callers bind, and a program that links
// this library's code can point a caller at them directly.
#pragma once

#include <cstddef>

namespace iconvbridge {

void* entry_open(const char* to, const char* from);
size_t entry_convert(void* handle, const char** in, size_t* in_left, char** out, size_t* out_left);
// `settings` addresses the caller's 160-byte settings block.
int entry_settings(void* handle, const void* settings);
int entry_error(void* handle);
int entry_close(void* handle);

}  // namespace iconvbridge
