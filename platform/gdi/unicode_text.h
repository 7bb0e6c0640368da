// UTF-16 text read a character at a time, and characters as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::gdi {

// Whether `c` is a noncharacter (U+FDD0 to U+FDEF, and the last two code
// points of every plane): cairo refuses a whole text that holds one, and a
// national item's HIGH-VALUES are U+FFFF.
inline bool noncharacter(uint32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// The character starting at unit `i`, which moves past it; an unpaired
// surrogate or a noncharacter is U+FFFD, drawn as the replacement character.
inline uint32_t next_character(std::u16string_view text, size_t& i) {
  uint32_t c = text[i++];
  if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
    c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
  } else if (c >= 0xD800 && c <= 0xDFFF) {
    return 0xFFFD;
  }
  return noncharacter(c) ? 0xFFFD : c;
}

// Appends the UTF-8 bytes of `c`; their count.
inline int append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out += static_cast<char>(0xF0 | (c >> 18));
  out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// UTF-8 text as cairo takes it: each noncharacter, and each byte that
// starts no well-formed character (an overlong form, a surrogate, a code
// point past U+10FFFF), becomes U+FFFD; the rest is kept as it is.
inline std::string drawable_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                           : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    uint32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool whole = length != 0 && i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      c = c << 6 | (next & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    whole = whole && c >= kLeast[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    if (!whole) {
      append_utf8(out, 0xFFFD);
      ++i;
    } else if (noncharacter(c)) {
      append_utf8(out, 0xFFFD);
      i += length;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace platform::gdi
