// libFuzzer target: files of arbitrary bytes read for their version
// strings, the block made of them and every string of it looked up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "forms/platform/members/version_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto section = printplatform::version_section(bytes);
  if (!section) return 0;
  const auto strings = printplatform::version_strings(*section);
  const std::string block = printplatform::version_block(strings, 0x0411, 932);
  for (const auto& [name, value] : strings) {
    if (name.find('\0') == std::string::npos) printplatform::version_value(block.data(), "\\StringFileInfo\\041103a4\\" + name);
  }
  printplatform::version_value(block.data(), "\\");
  return 0;
}
