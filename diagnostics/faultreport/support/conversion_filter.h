// The site's conversion filter: a library registered under the program's
// key "Extension" (value name: the converter name of the program's debug
// information; value: the library's path) that turns a position in
// generated COBOL back into the source it was generated from. One library
// at most serves a run. The path decides what code the program runs, so it
// is taken only from the local-machine settings, only as an absolute path
// to a regular file that no one but its owner (and root) may write. A
// crash inside the library ends the program; a C++ exception it throws is
// caught and reported in the report.
#pragma once

#include <cstdint>
#include <string_view>

namespace faultreport {

inline constexpr int kFilterWritten = 0;
inline constexpr int kNoFilter = 11;
inline constexpr int kFilterOutOfMemory = 100;

// Writes a position in its plain form (without a filter).
using PlainPositionWriter = void (*)(const void* position);

int call_conversion_filter(std::string_view converter, int32_t code, const void* first, const void* second,
                           PlainPositionWriter write_plain);

void unload_conversion_filter();

}  // namespace faultreport
