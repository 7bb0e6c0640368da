// The characters of numeric items in EBCDIC-type programs: digits, blank,
// signs, point, comma and the exponent letter, and their ASCII forms. Other
// bytes are the same in both. Shared by the nucleus libraries.
#pragma once

#include <array>
#include <cstdint>

namespace nucleus {

struct EbcdicCharacters {
  std::array<uint8_t, 256> to_ebcdic{};
  std::array<uint8_t, 256> to_ascii{};
  constexpr EbcdicCharacters() {
    for (int b = 0; b < 256; ++b) to_ebcdic[b] = to_ascii[b] = static_cast<uint8_t>(b);
    constexpr struct {
      uint8_t ascii, ebcdic;
    } kPairs[] = {{' ', 0x40}, {'+', 0x4E}, {'-', 0x60}, {'.', 0x4B}, {',', 0x6B}, {'E', 0xC5}};
    for (auto pair : kPairs) {
      to_ebcdic[pair.ascii] = pair.ebcdic;
      to_ascii[pair.ebcdic] = pair.ascii;
    }
    for (int digit = 0; digit < 10; ++digit) {
      to_ebcdic['0' + digit] = static_cast<uint8_t>(0xF0 + digit);
      to_ascii[0xF0 + digit] = static_cast<uint8_t>('0' + digit);
    }
  }
};

inline constexpr EbcdicCharacters kEbcdicCharacters;

}  // namespace nucleus
