#include "objects/javaclassgen/lead_bytes.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace javaclassgen {

namespace {

bool shift_jis_lead_byte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

}  // namespace

LeadByteTest lead_byte_test(std::string_view code_set) {
  std::string name(code_set);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  for (std::string_view shift_jis : {"SJIS", "SHIFT_JIS", "SHIFT-JIS", "CP932", "WINDOWS-31J", "MS_KANJI"}) {
    if (name == shift_jis) return &shift_jis_lead_byte;
  }
  return nullptr;
}

size_t character_size(std::string_view text, size_t at, LeadByteTest lead_byte) {
  bool pair = lead_byte != nullptr && at + 1 < text.size() && lead_byte(static_cast<unsigned char>(text[at]));
  return pair ? 2 : 1;
}

}  // namespace javaclassgen
