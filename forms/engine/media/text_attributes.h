// Reading a text field's attribute record: its bytes within its length
// (bytes past it read as 0), and the rows of its attributes in the item.
#pragma once

#include <cstdint>

#include "forms/engine/media/definition_view.h"
#include "forms/engine/media/medium_model.h"

namespace formengine::media {

struct ConversionSession;

struct AttributeRecord {
  const DefinitionView& d;
  uint32_t at;
  uint8_t length;
  uint8_t u8(uint32_t offset) const { return offset < length ? d.u8(at + offset) : 0; }
  uint16_t u16(uint32_t offset) const { return offset + 1 < length ? d.u16(at + offset) : 0; }
};

void first_attribute_set(PMedTextTail& text, const AttributeRecord& record, uint8_t type, uint8_t level,
                         const ConversionSession& session);
void literal_overflow(PMedTextTail& text, const AttributeRecord& record, uint8_t level);
// Records of exactly 32 bytes with bit 12 of word 8: the text mode, its
// text and the second colour word.
void text_mode(PMedTextTail& text, const AttributeRecord& record, bool ucs2);
void after_second_set(PMedTextTail& text, const AttributeRecord& record);

}  // namespace formengine::media
