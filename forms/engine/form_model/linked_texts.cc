// Linked texts and definition texts of text fields, found through the
// definition's text table by the item they refer to.
#include <algorithm>
#include <optional>
#include <string_view>

#include "forms/engine/form_model/field_items.h"

namespace formengine::form_model {
namespace {

constexpr uint32_t kTextEntry = 16;

bool bit(uint32_t value, int n) { return ((value >> n) & 1) != 0; }

// The text table's entry whose value at 2 refers to the item entry.
std::optional<uint32_t> text_entry(const DefinitionView& d, uint16_t reference) {
  auto table = d.section(528);
  const uint32_t length = d.h16(776);
  if (!table || !d.has(*table, length)) return std::nullopt;
  for (uint32_t at = *table; at + kTextEntry <= *table + length; at += kTextEntry)
    if (d.u16(at + 2) == reference) return at;
  return std::nullopt;
}

}  // namespace

int32_t linked_texts(PMACSTBL* t, PMedItem* item, const DefinitionView& d, const FieldEntry& e) {
  const uint8_t b3 = d.u8(e.attributes + 3), b7 = e.attribute_length > 7 ? d.u8(e.attributes + 7) : 0;
  const uint16_t w4 = e.attribute_length > 5 ? d.u16(e.attributes + 4) : 0;
  const bool linked = bit(b3, 7), defined = bit(b7, 7);
  if (!linked && !defined) return 0;
  PMedTextTail& text = item->text;
  if (linked && t->constants->source != 4) ++t->constants->counts[5];  // 162
  auto entry = text_entry(d, e.reference);
  if (!entry) return 0;
  if (linked && bit(w4, 7)) {
    auto texts = d.section(532);
    if (!texts) return -1;
    const uint32_t at = *texts + d.u16(*entry + 4);
    if (!d.has(at, 4) || !d.has(at + 4, d.u16(at))) return -1;
    text.linked_text = reinterpret_cast<const char*>(d.at(at + 4, d.u16(at)));
    text.linked_length = d.u16(at);
  }
  if (defined) {
    auto data = d.section(536);
    if (!data) return -1;
    const uint32_t at = *data + d.u16(*entry + 6);
    if (!d.has(at, 4)) return -1;
    const uint8_t b1 = d.u8(at + 1);
    if (bit(b1, 7)) text.attr_word118 |= 0x8000;
    if (bit(b1, 6)) text.attr_word118 |= 0x0010;
    text.definition_text = d.at(at + 4, 0);
    // Byte 0 counts the text with its 4-byte head; the text area may be
    // padded with zero bytes.
    const uint32_t length = d.u8(at) > 4 ? d.u8(at) - 4u : 0u;
    if (length != 0 && d.has(at + 4, length)) {
      const std::string_view bytes(reinterpret_cast<const char*>(d.at(at + 4, length)), length);
      text.definition_text_length = static_cast<uint16_t>(std::min<size_t>(bytes.find('\0'), length));
    }
  }
  return 0;
}

}  // namespace formengine::form_model
