// The attribute bytes of a text field's attribute record carried into its
// item record (first attribute set), and the rows that follow the second
// set's copy.
#include "forms/engine/media/definition_conversion.h"
#include "forms/engine/media/text_attributes.h"

#include <algorithm>

namespace formengine::media {
namespace {

bool bit(uint32_t value, int n) { return ((value >> n) & 1) != 0; }
uint16_t with(uint16_t word, int n, bool on) { return on ? static_cast<uint16_t>(word | (1u << n)) : word; }

// The font table (header 516): a 16-bit length, then 4-byte entries of a
// number byte and a 16-bit offset at 2.
const uint8_t* font_entry(const DefinitionView& d, uint8_t number) {
  auto table = d.section(516);
  if (!table || !d.has(*table, 2)) return nullptr;
  uint32_t length = d.u16(*table);
  for (uint32_t at = *table + 2; at + 4 <= *table + 2 + length && d.has(at, 4); at += 4)
    if (d.u8(at) == number) return d.at(at, 4);
  return nullptr;
}

}  // namespace

void first_attribute_set(PMedTextTail& text, const AttributeRecord& a, uint8_t type, uint8_t level,
                         const ConversionSession& s) {
  if (a.length > 23) {
    static constexpr uint8_t kMode[8] = {0, 1, 2, 3, 4, 5, 0, 0};
    text.attr113 = kMode[(a.u8(18) >> 4) & 7];
    uint8_t b18 = a.u8(18) & 0x0C;
    text.attr180 = b18 == 4 ? 1 : b18 == 8 ? 2 : 0;
    uint8_t b19 = a.u8(19);
    static constexpr int kBits[7] = {0, 7, 6, 5, 4, 3, 2};
    text.attr181 = 0;
    for (int i = 0; i < 7; ++i)
      if (bit(b19, kBits[i])) text.attr181 |= static_cast<uint8_t>(1u << i);
  }
  uint16_t w4 = a.u16(4);
  if (level > 140) {
    text.attr179 = static_cast<uint8_t>((w4 >> 10) & 3);
  } else if ((w4 & 0x0C00) == 0x0C00) {
    text.attr113 |= 0x80;
  }
  uint8_t b7 = a.u8(7);
  uint16_t w8 = a.u16(8);
  text.attr114 = b7;
  if (bit(b7, 5) || bit(b7, 6)) {
    text.value182 = 1;
    text.decimal_point = session_character(s, a.u8(10));
  }
  if (bit(w8, 13)) {
    text.currency = session_character(s, a.u8(10));
    text.flags236 &= ~1u;
    text.linked_values[2] = &text.currency;
  }
  if (bit(w8, 10) || (w8 & 7) != 0) text.decimal_point = session_character(s, a.u8(10));
  text.attr117 = a.u8(11);
  text.attr_word118 = w8;
  text.attr123 = bit(a.u8(8), 4) ? 1 : 0;
  text.attr124 = a.u8(14) & 0xF8;
  if ((type >= 0x10 && type <= 0x1F) || (type >= 0x30 && type <= 0x3F)) text.fill = session_character(s, a.u8(12));
  text.colour = a.u8(6);
  if (a.length >= 17) {
    if (level > 141) {
      uint8_t b17 = a.u8(17);
      if (bit(b17, 6)) text.level_flags256 |= 0x40;
      else if (bit(b17, 7)) text.level_flags256 |= 0x80;
      if (bit(b17, 0)) text.level_flags257 |= 1;
      text.scale_v = 0;
    } else {
      text.scale_h = a.u8(16);
      text.scale_v = a.u8(17);
    }
  }
  uint16_t w12 = a.u16(12);
  uint8_t b12 = a.u8(12);
  uint8_t b3 = a.u8(3);
  uint16_t w120 = text.attr_word120;
  w120 = with(w120, 10, bit(w12, 10));
  w120 = with(w120, 9, bit(w12, 9));
  w120 = with(w120, 8, bit(b12, 6));
  w120 = with(w120, 4, bit(b12, 4));
  w120 = with(w120, 3, bit(b12, 3));
  w120 = with(w120, 0, bit(b12, 0));
  w120 = with(w120, 5, bit(b12, 5) && !(bit(b3, 5) && bit(b3, 0)));
  text.attr_word120 = w120;
  if (bit(b12, 2)) text.attr136 = 2;
  uint8_t b14 = a.u8(14);
  if (bit(w12, 8) || (b14 & 7) != 0) {
    text.attr137 &= static_cast<uint8_t>(~1);
    if (bit(w12, 8)) text.attr137 |= 2;
    if (bit(b14, 0)) text.attr137 |= 8;
    if (bit(b14, 1)) text.attr137 |= 4;
    if (bit(b14, 2)) text.attr137 |= 16;
  }
  if (const uint8_t* font = level >= 129 ? font_entry(a.d, a.u8(15)) : nullptr) {
    text.font1 = text.font2 = font;
  } else if (bit(b12, 7)) {
    text.font_number1 = a.u8(15);
    text.attr_word120 |= 0x4000;
  }
}

void literal_overflow(PMedTextTail& text, const AttributeRecord& a, uint8_t level) {
  if (level > 139 && bit(a.u8(29), 7)) {
    text.overflow_mode = 1;
    text.overflow_value = a.u8(29) & 0x0F;
  } else if (level >= 17 && level <= 127 && bit(a.u8(11), 7)) {
    text.overflow_mode = 3;
    text.overflow_value = a.u8(11) & 0x0F;
  }
}

void text_mode(PMedTextTail& text, const AttributeRecord& a, bool ucs2) {
  if (a.length != 32 || !bit(a.u16(8), 12)) return;
  uint8_t mode = a.u8(24);
  text.text_mode = mode == 1 || mode == 2 || mode == 255 ? mode : 0;
  if (mode == 255) {
    // The text: byte 26 bytes from byte 28, inside the record and ended by
    // one zero byte (two in a UCS-2 session).
    uint32_t length = a.u8(26);
    uint32_t room = sizeof text.text - (ucs2 ? 2 : 1);
    if (length > room) length = room;
    if (28 + length > a.length) length = a.length > 28 ? a.length - 28u : 0;
    for (uint32_t i = 0; i < length; ++i) text.text[i] = static_cast<char>(a.u8(28 + i));
    std::fill(text.text + length, text.text + sizeof text.text, '\0');
  }
  uint8_t b25 = a.u8(25);
  if (bit(b25, 7))
    text.colour2 = static_cast<uint16_t>(kColourGiven | (bit(b25, 6) ? kColourPalette | (b25 & 0x1F) : (b25 & 0x3F)));
}

void after_second_set(PMedTextTail& text, const AttributeRecord& a) {
  uint8_t b3 = a.u8(3);
  uint8_t b12 = a.u8(12);
  uint16_t w12 = a.u16(12);
  if (bit(b3, 5)) {
    if (bit(b3, 0) && (bit(w12, 4) || bit(w12, 5))) {
      text.attr_word120 |= 2;
      text.word160 |= 2;
      text.scale_h = text.scale_v = text.scale2_h = text.scale2_v = 100;
      if (bit(b12, 5)) text.scale_h = text.scale2_h = a.u8(16);
      if (bit(b12, 4)) text.scale_v = text.scale2_v = a.u8(17);
    } else if (bit(b3, 0)) {
      text.scale_h = text.scale_v = text.scale2_h = text.scale2_v = 0;
    } else {
      text.attr_word120 |= 0x2000;
      text.word160 |= 0x2000;
    }
  }
  if (bit(b3, 3)) {
    text.attr137 = static_cast<uint8_t>((text.attr137 & ~1) | 0x20);
    text.attr163 = static_cast<uint8_t>((text.attr163 & ~1) | 0x20);
  }
  if (bit(b3, 7)) {
    text.attr_word120 |= 0x1000;
    text.word160 |= 0x1000;
    if (bit(a.u16(4), 14)) {
      text.attr_word120 |= 0x8000;
      text.word160 |= 0x8000;
    }
  }
}

}  // namespace formengine::media
