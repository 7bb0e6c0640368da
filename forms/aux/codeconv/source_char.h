// One source character as a reader hands it to the writer of the target.
#pragma once

#include <cstdint>

namespace codeconv {

struct SourceChar {
  enum Type : uint8_t {
    kShift,   // an escape or shift sequence, already consumed; nothing to write
    kSingle,  // single-byte character
    kKana,    // kana character
    kPair,    // two-byte character
    kTriple,  // EUC SS3 character (JIS X 0212), which no JIS form holds
  };
  Type type = kShift;
  uint8_t length = 0;       // source bytes of the character
  bool kana_state = false;  // read in the kana state of a 7-bit JIS source
  bool unmappable = false;  // two-byte character without a JIS X 0208 code
  uint8_t key[3] = {};      // source bytes as they stand (after SS2 / SS3 for EUC)
  uint8_t value = 0;        // byte-map value of a single or kana character
  uint8_t jis[2] = {};      // JIS X 0208 code (0x21-0x7E each) of a pair
};

// The type of a one-byte character by its byte class (1 and 7 single, 2
// kana), or kShift when the class is not that of a one-byte character.
inline SourceChar::Type one_byte_type(uint16_t byte_class) {
  switch (byte_class) {
    case 1:
    case 7:
      return SourceChar::kSingle;
    case 2:
      return SourceChar::kKana;
    default:
      return SourceChar::kShift;
  }
}

inline void set_one_byte(SourceChar& ch, SourceChar::Type type, uint8_t byte, uint8_t value) {
  ch.type = type;
  ch.length = 1;
  ch.key[0] = byte;
  ch.value = value;
}

}  // namespace codeconv
