#include "web/templates/html_escape.h"

namespace websub {
namespace {

const char* entity_of(uint16_t character) {
  switch (character) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&#39;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return nullptr;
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
    const char* entity = entity_of(character);
    std::string piece;
    if (entity == nullptr) {
      piece = value.substr(at, unit);
    } else {
      for (const char* c = entity; *c; ++c) {
        piece += *c;
        if (ucs2) piece += '\0';
      }
    }
    if (out->size() + piece.size() > capacity) return false;
    *out += piece;
    if (entity) *replaced = true;
  }
  return true;
}

}  // namespace websub
