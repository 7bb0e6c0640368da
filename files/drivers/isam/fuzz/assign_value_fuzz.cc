// libFuzzer target of the ASSIGN value's file name as the ISAM access method
// cuts it: whatever the bytes, the name fits the 1,024-character buffer,
// ends with its NUL and holds no double quote, or the value is refused.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "files/drivers/isam/isam_access.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  std::vector<char> text(data, data + size);
  char name[isamdrivers::kNameCharacters + 2];
  std::memset(name, 0x5A, sizeof name);
  int32_t length = isamdrivers::parse_assign_value(text.data(), static_cast<int32_t>(text.size()), name);
  if (length < -1 || length > isamdrivers::kNameCharacters) __builtin_trap();
  if (name[isamdrivers::kNameCharacters + 1] != 0x5A) __builtin_trap();  // nothing written past the buffer
  if (length > 0) {
    if (name[length] != '\0' || std::memchr(name, '"', static_cast<size_t>(length)) != nullptr) __builtin_trap();
  }
  return 0;
}
