#include <cstddef>
#include <cstdint>
#include <string>

#include "outside/xlsxlib/book_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  meta2xlsx::BookSettings settings;
  std::string problem;
  meta2xlsx::parse_settings(std::string(reinterpret_cast<const char*>(data), size), &settings, &problem);
  return 0;
}
