// libFuzzer target of "@PrinterFontName" values: users write them, so every
// value must be split without a fault, and an accepted one must give names
// that are pieces of the value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "print/files/gdi/fonts/face_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string value(reinterpret_cast<const char*>(data), size);
  std::string first, second;
  if (!printfiles::split_face_names(value, first, second)) return 0;
  if (first.find(',') != std::string::npos) __builtin_trap();
  if (first.size() + second.size() > value.size()) __builtin_trap();
  if (value.find(first) == std::string::npos || value.find(second) == std::string::npos) __builtin_trap();
  return 0;
}
