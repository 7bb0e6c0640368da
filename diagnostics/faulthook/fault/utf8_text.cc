#include "diagnostics/faulthook/fault/utf8_text.h"

#include <cstring>

namespace faulthook {

std::string_view utf8_cut(std::string_view text, size_t bytes) {
  if (text.size() <= bytes) return text;
  size_t end = bytes;
  // Step back over continuation bytes to the lead byte of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

void copy_utf8_cut(std::string_view text, char* out, size_t capacity) {
  std::string_view cut = utf8_cut(text, capacity - 1);
  if (!cut.empty()) std::memcpy(out, cut.data(), cut.size());
  out[cut.size()] = '\0';
}

}  // namespace faulthook
