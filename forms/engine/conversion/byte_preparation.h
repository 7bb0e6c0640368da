// The character-level preparation of a text before its conversion on the
// byte path: zero bytes, blank pairs of character-control data and the
// single-shift prefixes of EUC. Each step walks whole characters of the
// text's own code kind, so that a byte inside a double-byte character is
// never taken for a blank or a kana byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/codesets/shift_jis.h"

namespace formengine {

using ByteText = std::vector<uint8_t>;

// The first byte of a Shift JIS double-byte character.
inline bool shift_jis_lead(uint8_t byte) { return platform::codesets::is_sjis_lead(byte); }

// Every zero byte becomes the blank of the kind (0x40 in EBCDIC, else 0x20).
void blank_zero_bytes(uint8_t kind, ByteText& text);

// Two adjacent single-byte blanks become the kind's double-byte blank
// (0x81 0x40 in Shift JIS, 0xA1 0xA1 in EUC and in EBCDIC), left to right.
void join_blank_pairs(uint8_t kind, ByteText& text);

// EUC written from EUC text: character-control data writes a double-byte
// character whose second byte has its high bit clear as 0x8F, the first
// byte and the second with its high bit set; half-width data writes a
// byte with its high bit set after 0x8E.
ByteText with_euc_prefixes(uint8_t mode, const ByteText& text);

// Shift JIS text written as EUC by the shift coding of JIS X 0208: single
// bytes below 0x80 as they are, half-width kana after 0x8E, a double-byte
// character of the JIS rows as its row and cell with the high bit set;
// what has no JIS code (the user-defined area, a cut-off or broken pair)
// becomes the EUC substitute 0xA1 0xB2.
ByteText shift_jis_as_euc(const ByteText& text);

}  // namespace formengine
