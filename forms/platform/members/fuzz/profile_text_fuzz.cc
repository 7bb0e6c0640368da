// libFuzzer target: profile files of arbitrary bytes, their sections, the
// keys of each and a value of each key.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "forms/platform/members/profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& section : printplatform::profile_sections(text)) {
    if (auto keys = printplatform::profile_keys(text, section)) {
      for (const std::string& key : *keys) {
        if (!printplatform::profile_value(text, section, key)) __builtin_trap();  // a listed key has a value
      }
    }
  }
  return 0;
}
