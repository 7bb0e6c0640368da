// YMK, the maker's EBCDIC-based Japanese code set, to Shift JIS: the
// single-byte tables of its kana and ASCII forms and the double-byte codes
// (JIS X 0208 in its 1978 arrangement at JIS + 0x8080, the user-defined
// rows, and an exception table of symbols and exchanged kanji).
#pragma once

#include <cstdint>
#include <optional>

namespace iconvbridge {

inline constexpr uint8_t kYmkShiftOut = 0x28;  // into double-byte characters
inline constexpr uint8_t kYmkShiftIn = 0x29;

// The Shift JIS single byte of a YMK byte, or nothing.
std::optional<uint8_t> ymk_single_to_sjis(uint8_t byte, bool kana);

enum class DoubleResult { kConverted, kNoEquivalent, kInvalid };

// The Shift JIS pair (lead << 8 | trail) of a YMK double-byte code.
DoubleResult ymk_double_to_sjis(uint16_t code, uint16_t& sjis);

}  // namespace iconvbridge
