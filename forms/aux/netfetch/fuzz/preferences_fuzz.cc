// Reads arbitrary bytes as a browser's preference file, and as a program
// path.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "forms/aux/netfetch/formats/browser_preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::istringstream lines(input);
  netfetch::BrowserProxy proxy = netfetch::read_preferences(lines);
  (void)netfetch::convert_bypass(proxy.bypass);
  (void)netfetch::browser_program(input);
  return 0;
}
