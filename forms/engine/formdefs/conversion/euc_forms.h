// The two EUC forms: with single shifts (0x8E before half-width katakana,
// 0x8F before supplementary characters), as the iconv library reads and
// writes it, and compact (bare kana bytes, supplementary characters with a
// second byte 0x21 to 0x7E and no 0x8F).
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/conversion/text_writer.h"

namespace formdefs {

// Both return false on a text that is not of the source form, or when the
// result does not fit the writer.
// Writes compact EUC text in the single-shift form.
bool compact_to_single_shift(const uint8_t* source, uint32_t length, uint8_t mode, TextWriter& out);
// Writes single-shift EUC text in the compact form.
bool single_shift_to_compact(const uint8_t* source, uint32_t length, uint8_t mode, TextWriter& out);

}  // namespace formdefs
