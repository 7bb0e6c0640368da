// libFuzzer target of printpreview's command line: any line is split and
// read without reading past it, and what it accepts keeps the limits the
// options promise.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "forms/preview/command_line/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  printpreview::PreviewCommandLine options;
  auto refusal = printpreview::parse_arguments(printpreview::split_arguments(line), options);
  if (!refusal) {
    if (options.total_pages < 1 || options.total_pages > 99999) std::abort();
    if (options.trace_file.size() > 259 || options.page_file_prefix.size() > 259) std::abort();
    if (options.zoom_text.size() > 7) std::abort();
  }
  return 0;
}
