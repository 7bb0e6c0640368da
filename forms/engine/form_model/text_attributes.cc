// The attribute bytes of a text field's attribute record carried into its
// item record (first attribute set), and the rows that follow the second
// set's copy.
#include "forms/engine/form_model/definition_conversion.h"
#include "forms/engine/form_model/text_attributes.h"

#include <algorithm>

namespace formengine::form_model {
namespace {

bool bit(uint32_t value, int n) { return ((value >> n) & 1) != 0; }
// Sets bit n and never clears it, so a word passed in keeps the bits it already had.
uint16_t with(uint16_t word, int n, bool on) { return on ? static_cast<uint16_t>(word | (1u << n)) : word; }

// The font table (header 516): a 16-bit length, then 4-byte entries of a
// number byte and a 16-bit offset at 2.
const uint8_t* font_entry(const DefinitionView& d, uint8_t number) {
  // Null means no table or no entry of that number, and both attribute sets then fall back to the
  // bare font number. The callers store the returned pointer itself, not a copy of the entry.
  auto table = d.section(516);
  if (!table || !d.has(*table, 2)) return nullptr;
  uint32_t length = d.u16(*table);
  // The length counts the bytes after the length word, and a partial entry at the end is passed
  // over: a length of 10 gives entries at 2 and 6 and leaves two bytes unread.
  for (uint32_t at = *table + 2; at + 4 <= *table + 2 + length && d.has(at, 4); at += 4)
    if (d.u8(at) == number) return d.at(at, 4);
  return nullptr;
}

// The attribute word bits an attribute set gives: 10 and 9 from its word
// at 12, 8, 4, 3 and 0 from bits 6, 4, 3 and 0 of its byte 12, 5 from bit 5
// unless bits 5 and 0 of byte 3 are both set.
uint16_t set_word(uint16_t word, const AttributeRecord& a, uint32_t shift) {
  const uint16_t w12 = a.u16(12 + shift);
  const uint8_t b12 = a.u8(12 + shift);
  // Byte 3 is read without the shift because both attribute sets share it.
  const uint8_t b3 = a.u8(3);
  word = with(word, 10, bit(w12, 10));
  word = with(word, 9, bit(w12, 9));
  word = with(word, 8, bit(b12, 6));
  word = with(word, 4, bit(b12, 4));
  word = with(word, 3, bit(b12, 3));
  word = with(word, 0, bit(b12, 0));
  // With bits 5 and 0 of byte 3 both set, after_second_set reads bit 5 of byte 12 as "byte 16
  // holds the horizontal scale", so it must not count here as well.
  return with(word, 5, bit(b12, 5) && !(bit(b3, 5) && bit(b3, 0)));
}

// The colour word of a colour byte of the record (byte 6 of the
// characters, byte 25 of negative numbers): bit 7 a colour is given, bit 6
// a palette index in the low five bits, else a colour code in the low six.
uint16_t attribute_colour(uint8_t b) {
  // Without bit 7 the other bits are ignored. 0xC5 gives palette index 5, 0x85 gives colour code
  // 5.
  if (!bit(b, 7)) return 0;
  return static_cast<uint16_t>(kColourGiven | (bit(b, 6) ? kColourPalette | (b & 0x1F) : (b & 0x3F)));
}

// Byte 137 (163 for the second set): bit 0 cleared and bits 1, 3, 2, 4 set
// by bit 8 of the word at 12 and bits 0, 1, 2 of byte 14.
uint8_t set_byte137(uint8_t value, const AttributeRecord& a, uint32_t shift) {
  const uint16_t w12 = a.u16(12 + shift);
  const uint8_t b14 = a.u8(14 + shift);
  // With none of the four bits given the old value stays, including its bit 0. Otherwise, from 1
  // with bit 8 set and byte 14 equal to 5, the result is 2 + 8 + 16 = 26.
  if (!bit(w12, 8) && (b14 & 7) == 0) return value;
  value &= static_cast<uint8_t>(~1);
  if (bit(w12, 8)) value |= 2;
  if (bit(b14, 0)) value |= 8;
  if (bit(b14, 1)) value |= 4;
  if (bit(b14, 2)) value |= 16;
  return value;
}

}  // namespace

CharacterSize character_size(const AttributeRecord& a, uint32_t shift, uint8_t level) {
  CharacterSize out;
  if (a.length < 17 + shift) return out;
  const DefinitionView& d = a.d;
  const uint16_t w12 = a.u16(12 + shift);
  const uint8_t b12 = a.u8(12 + shift);
  // The first bit found from 15 down to 12 decides; lower ones are then ignored.
  if (bit(w12, 15)) {
    out.size = 70, out.pitch = 360;
  } else if (bit(w12, 14)) {
    out.size = 90, out.pitch = 450;
  } else if (bit(w12, 13)) {
    out.size = 120, out.pitch = 720;
  } else if (bit(w12, 12) && a.length >= 24 + shift) {
    // A record with bit 12 set but too short for bytes 20 to 23 of its set does not come here; it
    // is treated by the two branches below.
    out.size = a.u16(22 + shift);
    const uint16_t value = a.u16(20 + shift);
    const bool later = level == 14 || level > 128;
    if (level > 140 && bit(b12, 1)) out.pitch = value * kUnitsPerTwip;
    else if (value != 0) out.pitch = (later && bit(d.h8(71), 0) ? 72000 : 7200) / value;
    out.custom = true;
  } else if (bit(b12, 1)) {
    out.pitch = 540;
  } else {
    out.proportional = true;
  }
  const uint8_t b3 = a.u8(3);
  // Doubling is tested first and wins when both are asked for. Only the pitch changes, not the
  // size: 720 becomes 1440, or 360 when halved.
  if ((w12 & 0x0640) != 0) {
    out.pitch *= 2;
    out.doubling = 1;
  } else if (bit(b12, 5) && !(bit(b3, 5) && bit(b3, 0))) {
    out.pitch /= 2;
    out.doubling = -1;
  }
  return out;
}

bool has_second_set(uint8_t type, uint8_t record_length) {
  // The high half of the type does not matter: 0x24 and 0x2B can have a second set, 0x22 cannot.
  const uint8_t low = type & 0x0F;
  return record_length > 24 && (low == 4 || (low >= 11 && low <= 13));
}

// Reads the second set with the first set's readers, 12 bytes further on. It must run after
// first_attribute_set, which writes font2 too and would replace the font found here.
void second_attribute_set(PMedTextTail& text, const AttributeRecord& a, uint8_t level) {
  constexpr uint32_t kShift = 12;
  const CharacterSize size = character_size(a, kShift, level);
  text.size2 = size.size;
  text.pitch2 = static_cast<uint16_t>(size.pitch);
  uint16_t word = set_word(0, a, kShift);
  // Bit 2 marks a custom size and pitch; set_word does not give it.
  if (size.custom) word |= 4;
  text.attr162 = a.u8(14 + kShift) & 0xF8;
  text.attr163 = set_byte137(1, a, kShift);
  if (a.length >= 17 + kShift) {
    if (level > 141) {
      text.scale2_v = 0;  // bytes 28 and 29 are flags there, as 16 and 17 are
    } else {
      text.scale2_h = a.u8(16 + kShift);
      text.scale2_v = a.u8(17 + kShift);
    }
  }
  if (const uint8_t* font = level >= 129 ? font_entry(a.d, a.u8(15 + kShift)) : nullptr) {
    text.font2 = font;
  } else if (bit(a.u8(12 + kShift), 7)) {
    text.font_number2 = a.u8(15 + kShift);
    word |= 0x4000;
  }
  text.word160 = word;
}

void first_attribute_set(PMedTextTail& text, const AttributeRecord& a, uint8_t type, uint8_t level,
                         const ConversionSession& s) {
  if (a.length > 23) {
    static constexpr uint8_t kMode[8] = {0, 1, 2, 3, 4, 5, 0, 0};
    // Values 6 and 7 of the three bits count as mode 0.
    text.attr113 = kMode[(a.u8(18) >> 4) & 7];
    uint8_t b18 = a.u8(18) & 0x0C;
    text.attr180 = b18 == 4 ? 1 : b18 == 8 ? 2 : 0;
    uint8_t b19 = a.u8(19);
    // Bit i of the result comes from bit kBits[i] of byte 19, and bit 1 of that byte is dropped:
    // 0x81 becomes 3.
    static constexpr int kBits[7] = {0, 7, 6, 5, 4, 3, 2};
    text.attr181 = 0;
    for (int i = 0; i < 7; ++i)
      if (bit(b19, kBits[i])) text.attr181 |= static_cast<uint8_t>(1u << i);
  }
  uint16_t w4 = a.u16(4);
  if (level > 140) {
    text.attr179 = static_cast<uint8_t>((w4 >> 10) & 3);
  } else if ((w4 & 0x0C00) == 0x0C00) {
    // Added after the mode was assigned above, which would otherwise wipe it out.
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
    // This points into the same tail, so a bytewise copy of the tail would still refer to the
    // currency of the old one.
    text.linked_values[2] = &text.currency;
  }
  if (bit(w8, 10) || (w8 & 7) != 0) text.decimal_point = session_character(s, a.u8(10));
  text.attr117 = a.u8(11);
  text.attr_word118 = w8;
  text.attr123 = bit(a.u8(8), 4) ? 1 : 0;
  text.attr124 = a.u8(14) & 0xF8;
  if ((type >= 0x10 && type <= 0x1F) || (type >= 0x30 && type <= 0x3F)) text.fill = session_character(s, a.u8(12));
  text.colour = attribute_colour(a.u8(6));
  if (a.length >= 17) {
    if (level > 141) {
      uint8_t b17 = a.u8(17);
      // Bit 6 wins over bit 7 when both are set.
      if (bit(b17, 6)) text.level_flags256 |= 0x40;
      else if (bit(b17, 7)) text.level_flags256 |= 0x80;
      if (bit(b17, 0)) text.level_flags257 |= 1;
      text.scale_v = 0;
    } else {
      text.scale_h = a.u8(16);
      text.scale_v = a.u8(17);
    }
  }
  text.attr_word120 = set_word(text.attr_word120, a, 0);
  const uint8_t b12 = a.u8(12);
  if (bit(b12, 2)) text.attr136 = 2;
  text.attr137 = set_byte137(text.attr137, a, 0);
  if (const uint8_t* font = level >= 129 ? font_entry(a.d, a.u8(15)) : nullptr) {
    // The first set's font serves both sets until second_attribute_set finds one of its own.
    text.font1 = text.font2 = font;
  } else if (bit(b12, 7)) {
    text.font_number1 = a.u8(15);
    text.attr_word120 |= 0x4000;
  }
}

void literal_overflow(PMedTextTail& text, const AttributeRecord& a, uint8_t level) {
  // Levels 128 to 139 match neither branch and keep the overflow fields as they were. A byte of
  // 0x85 gives the value 5.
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
    // The record is 32 bytes long here, so at most four bytes of text are taken, from 28 to 31.
    if (28 + length > a.length) length = a.length > 28 ? a.length - 28u : 0;
    for (uint32_t i = 0; i < length; ++i) text.text[i] = static_cast<char>(a.u8(28 + i));
    std::fill(text.text + length, text.text + sizeof text.text, '\0');
  }
  text.colour2 = attribute_colour(a.u8(25));
}

// Must follow both attribute sets: it overrides the scales they wrote, and second_attribute_set
// assigns word160 whole, which would lose the bits added here.
void after_second_set(PMedTextTail& text, const AttributeRecord& a) {
  uint8_t b3 = a.u8(3);
  uint8_t b12 = a.u8(12);
  uint16_t w12 = a.u16(12);
  if (bit(b3, 5)) {
    if (bit(b3, 0) && (bit(w12, 4) || bit(w12, 5))) {
      text.attr_word120 |= 2;
      text.word160 |= kTextScaled;
      // 100 stands for a direction with no scale of its own: with only bit 5 of byte 12 set and
      // byte 16 at 150, the scales are 150 across and 100 down.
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
    text.word160 |= kTextLinked;
    if (bit(a.u16(4), 14)) {
      text.attr_word120 |= 0x8000;
      text.word160 |= 0x8000;
    }
  }
}

void group_member(PMedTextTail& text, const AttributeRecord& a) {
  constexpr uint8_t kMemberRecord = 48;
  PMedGroupMember& m = text.member;
  // Reset before the length test, so a short record leaves an empty member and no values from
  // earlier.
  m = PMedGroupMember{};
  if (a.length < kMemberRecord) return;
  const auto pair = [&](uint32_t offset, char* to) {
    const uint16_t w = a.u16(offset);
    to[0] = static_cast<char>(w >> 8);
    to[1] = static_cast<char>(w & 0xFF);
  };
  const uint16_t w36 = a.u16(36);
  m.flags = static_cast<uint8_t>((bit(w36, 15) ? kMemberOfGroup : 0) | (bit(w36, 14) ? kMemberFramed : 0));
  m.layout = static_cast<uint8_t>(w36 & 0x30);
  // Only the length is capped; the six key bytes are copied whatever it says.
  m.key_length = static_cast<uint8_t>(std::min<uint32_t>((w36 >> 8) & 7, kMemberKey));
  m.frame_style = static_cast<uint8_t>(w36 & 0x0F);
  for (uint32_t i = 0; i < 3; ++i) pair(38 + 2 * i, m.key + 2 * i);
  pair(44, m.emphasis);
  const uint16_t w46 = a.u16(46);
  // The high byte is the width and the low byte the offset: 0x0A14 gives 10 and 20 twips, stored
  // in units.
  m.frame_width = static_cast<uint16_t>((w46 >> 8) * kUnitsPerTwip);
  m.frame_offset = static_cast<uint16_t>((w46 & 0xFF) * kUnitsPerTwip);
}

// Must come before the attribute readers, which leave many of these values alone when the record
// gives nothing, and whose results these plain assignments would overwrite.
void text_tail_defaults(PMedTextTail& text) {
  text.attr114 = 8;
  text.attr115 = 0x5C;
  text.attr116 = 0x2E;
  text.attr_word118 = 0x1000;
  text.scale_h = text.scale_v = 1;
  text.attr127 = 0x20;
  text.attr137 = 1;
  text.attr163 = 1;
  text.scale2_h = text.scale2_v = 1;
}

}  // namespace formengine::form_model
