// libFuzzer target of FCB definition texts: they are runtime option values
// that users write, so every text must be parsed without a fault, and an
// accepted one must leave tables that keep their invariants.
#include <cstddef>
#include <cstdint>
#include <string>

#include "print/files/fcb/forms_control_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace printfiles;
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // the definition ends at its first NUL
  uint8_t spacing[kFcbTableSize];
  uint8_t channels[kFcbTableSize];
  int32_t form_length = ParseFcbDefinition(text.c_str(), spacing, channels);
  if (form_length == -1) return 0;
  if (form_length < 35 || form_length > 159) __builtin_trap();
  int page = spacing[0];
  if (page != channels[0] || page > 190) __builtin_trap();
  int32_t units = 0;
  bool channel_one = false;
  for (int line = 1; line < kFcbTableSize; ++line) {
    if (line <= page) {
      if (spacing[line] != 6 && spacing[line] != 8 && spacing[line] != 12) __builtin_trap();
      units += 240 / spacing[line];
    } else if (spacing[line] != 0) {
      __builtin_trap();
    }
    if (channels[line] > 12) __builtin_trap();
    channel_one |= channels[line] == 1;
  }
  if (!channel_one || units > form_length * 24) __builtin_trap();
  return 0;
}
