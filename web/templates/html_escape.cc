/*
 * Copies a value unit by unit into `out`, putting an entity in place of each character that
 * entity_of() knows, and stops before the first piece that would pass `capacity`.
 */
#include "web/templates/html_escape.h"

namespace websub {
namespace {

std::string_view entity_of(uint16_t character) {
  switch (character) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&#39;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return {};
  }
}

}  // namespace

bool WBSUB_ESCAPE_HTML(std::string_view value, bool ucs2, size_t capacity, std::string* out, bool* replaced) {
  out->clear();
  *replaced = false;
  const size_t unit = ucs2 ? 2 : 1;
  for (size_t at = 0; at + unit <= value.size(); at += unit) {
    uint16_t character = uint8_t(value[at]);
    if (ucs2) character = uint16_t(character | uint8_t(value[at + 1]) << 8);
    const std::string_view entity = entity_of(character);
    // In bytes: `<` takes 4 in a byte text and 8 in UCS-2. The whole piece is tested before any of
    // it is written.
    const size_t size = entity.empty() ? unit : entity.size() * unit;
    if (out->size() + size > capacity) return false;
    if (entity.empty()) {
      out->append(value.data() + at, unit);
      continue;
    }
    for (char c : entity) {
      out->push_back(c);
      if (ucs2) out->push_back('\0');
    }
    *replaced = true;
  }
  return true;
}

}  // namespace websub
