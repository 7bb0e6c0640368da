// The Unicode character of every byte of a code set's single-byte and kana
// characters, as the byte maps are indexed (for EUC, kana by the byte after
// SS2). The conversion library builds the byte maps between one-byte sets,
// YMK and the Japanese sets from these.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace iconvbridge {

// -1 where the byte is no character of its own.
using ByteUnicodes = std::array<int32_t, 256>;

// A glibc character set in which every character is one byte; nothing when
// glibc does not know the name or the set has longer characters.
std::optional<ByteUnicodes> glibc_one_byte_set(std::string_view name);

// The single bytes of a glibc multibyte set ("SHIFT_JIS", "CP932"): the
// bytes that are whole characters by themselves.
ByteUnicodes glibc_single_bytes(const char* name);

// The inverse: the byte of each character, or 0xFF (no mapping) when none;
// the first byte wins where several bytes share a character.
class ByteOfUnicode {
 public:
  explicit ByteOfUnicode(const ByteUnicodes& unicodes);
  uint8_t operator()(int32_t unicode) const;

 private:
  std::array<std::pair<int32_t, uint8_t>, 256> sorted_{};
  size_t size_ = 0;
};

}  // namespace iconvbridge
