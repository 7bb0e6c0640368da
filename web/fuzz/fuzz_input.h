// What the web fuzz targets share: reading their input line by line, and
// keeping loaded the libraries the web library loads by name for a
// message or a conversion and frees after it (the fuzzer's coverage
// counters of a library must outlive every input).
#pragma once

#include <string_view>

#include "platform/os/libraries/dynamic_library.h"

namespace websub {

inline std::string_view next_line(std::string_view* rest) {
  size_t end = rest->find('\n');
  std::string_view line = rest->substr(0, end);
  *rest = end == std::string_view::npos ? std::string_view() : rest->substr(end + 1);
  return line;
}

inline void keep_outside_libraries_loaded() {
  for (const char* name : {"webmsgen", "webmsgja", "iconvbridge", "codeconv1", "codeconv2", "codeconv3",
                           "codeconv4", "codeconv5", "codeconv6", "codeconv7", "codeconv8", "codeconv9"}) {
    platform::os::load_library(name);
  }
}

}  // namespace websub
