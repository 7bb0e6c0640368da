// Reading a text field's attribute record: its bytes within its length
// (bytes past it read as 0), and the rows of its attributes in the item.
#pragma once

#include <cstdint>

#include "forms/engine/form_model/definition_view.h"
#include "forms/engine/form_model/medium_model.h"

namespace formengine::form_model {

struct ConversionSession;

// The attributes a text field has before its definition sets any: editing
// word 0x1000, currency sign 0x5C and decimal point ".", scales of 1.
void text_tail_defaults(PMedTextTail& text);

struct AttributeRecord {
  const DefinitionView& d;
  uint32_t at;
  uint8_t length;
  uint8_t u8(uint32_t offset) const { return offset < length ? d.u8(at + offset) : 0; }
  uint16_t u16(uint32_t offset) const { return offset + 1 < length ? d.u16(at + offset) : 0; }
};

// Character size and pitch of an attribute set whose bytes begin `shift`
// bytes after those of the first set (word 12 the size bits, word 20 the
// pitch, word 22 the size): size in tenths of a point, pitch in 1/7200 inch
// (0 proportional), `custom` for a size and pitch of the record's own,
// `doubling` +1 for a doubled and -1 for a halved pitch.
struct CharacterSize {
  uint16_t size = 105;
  int32_t pitch = 0;
  bool custom = false;
  bool proportional = false;
  int doubling = 0;
};
// The size and pitch of the attribute set that starts `shift` bytes on, as `level` reads it.
CharacterSize character_size(const AttributeRecord& record, uint32_t shift, uint8_t level);

// Mixed-text fields and their literals (type low bits 4, 11 to 13) whose
// record is longer than 24 bytes carry a second attribute set in bytes 24 to
// 35, laid out as bytes 12 to 23 of the first.
bool has_second_set(uint8_t type, uint8_t record_length);
// Fills a text tail's second size, pitch, attribute bytes, scales and font from the second set.
void second_attribute_set(PMedTextTail& text, const AttributeRecord& record, uint8_t level);

// Fills a text tail from the first set: edit word and characters, fill, colour, scales, font.
void first_attribute_set(PMedTextTail& text, const AttributeRecord& record, uint8_t type, uint8_t level,
                         const ConversionSession& session);
// Sets a literal's overflow mode and value from the overflow bit its level reads (byte 29 or 11).
void literal_overflow(PMedTextTail& text, const AttributeRecord& record, uint8_t level);
// Records of exactly 32 bytes with bit 12 of word 8: the text mode, its
// text and the second colour word.
void text_mode(PMedTextTail& text, const AttributeRecord& record, bool ucs2);
// Applies record byte 3 (scaling, bit 3, linked text) to a text tail after both sets.
void after_second_set(PMedTextTail& text, const AttributeRecord& record);
// The group-break membership, frame and emphasis code of a field's data
// record (header 332) of 48 bytes (16-bit words at 36 to 46): word 36 bit 15 a member, bit 14
// framed, bits 8 to 10 the key's length, bits 4 and 5 the layout (0x10
// bottom, 0x20 middle), bits 0 to 3 the frame's line style; words 38 to 42
// the key's characters and word 44 the emphasis code, two to a word, high
// byte first; word 46 the frame's width (high byte) and distance (low
// byte) in twips.
void group_member(PMedTextTail& text, const AttributeRecord& record);

}  // namespace formengine::form_model
