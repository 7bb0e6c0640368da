// The comment texts of a definition: the text lists of section 66, each
// found by the pair (offset, count) at the head of the section. Fixed
// entries are 24 bytes (key, 16-byte text at +8); with list text class 0xC0
// an entry is a key, a class byte, a length byte and the text.
#include <cstring>

#include "forms/engine/formdefs/reading/definition_view.h"

namespace formdefs {
namespace {

constexpr uint32_t kListTextClassAt = 158;
constexpr uint8_t kVariableTexts = 0xC0;
constexpr uint32_t kFixedEntry = 24;
constexpr uint32_t kFixedText = 16;
constexpr uint32_t kKeyWidth = 8;
constexpr uint32_t kVariableHead = 10;

// Where each list's pair lies and how long its key is (0: a single text).
struct ListShape {
  uint32_t pair_at;
  size_t key_length;
};
constexpr ListShape kLists[] = {{0, 0}, {8, 6}, {12, 6}, {4, 4}, {20, 0}};

void empty_text(uint8_t* text, bool variable) {
  text[0] = 0;
  text[1] = 0;
  if (variable) text[2] = 0;
}

// The entry at `at`: its length, and false when it does not lie in the
// section.
bool entry_length(const SectionBytes& list, uint32_t at, bool variable, uint32_t* length) {
  if (!variable) {
    *length = kFixedEntry;
    return list.holds(at, kFixedEntry);
  }
  uint8_t size = 0;
  if (!list.holds(at, kVariableHead) || !list.byte(at + 9, &size)) return false;
  *length = kVariableHead + size;
  return list.holds(at, *length);
}

void copy_text(const uint8_t* entry, bool variable, uint8_t* text) {
  if (!variable) {
    std::memcpy(text, entry + kKeyWidth, kFixedText);
    text[kFixedText] = 0;
    return;
  }
  const uint8_t length = entry[9];
  text[0] = length;
  text[1] = entry[8];
  std::memcpy(text + 2, entry + kVariableHead, length);
  text[2 + length] = 0;
}

bool end_marker(const uint8_t* entry) {
  return entry[0] == 0xFF && entry[1] == 0xFF && entry[2] == 0xFF && entry[3] == 0xFF;
}

}  // namespace

int32_t frmdtext(const DefinitionView& view, int list, const char* key, uint8_t* text) {
  const bool variable = view.byte(kListTextClassAt) == kVariableTexts;
  empty_text(text, variable);
  if (list < 0 || list > 4) return 1;
  const SectionBytes lists = view.section(66);
  uint16_t offset = 0, count = 0;
  const ListShape& shape = kLists[list];
  if (!lists.int16(shape.pair_at, 1, &offset) || !lists.int16(shape.pair_at + 2, 1, &count) || count == 0) return 1;
  uint32_t at = view.units(offset), length = 0;
  if (shape.key_length == 0) {
    if (entry_length(lists, at, variable, &length)) copy_text(lists.data + at, variable, text);
    return 1;
  }
  if (key == nullptr) return 1;
  for (uint32_t n = 0; n < count && entry_length(lists, at, variable, &length); ++n, at += length) {
    const uint8_t* entry = lists.data + at;
    if (end_marker(entry)) break;
    if (std::strncmp(reinterpret_cast<const char*>(entry), key, shape.key_length) == 0) {
      copy_text(entry, variable, text);
      break;
    }
  }
  return 1;
}

}  // namespace formdefs
