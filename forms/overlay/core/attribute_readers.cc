// Attribute elements read into the current attributes of a walk and the
// draw state: line and edge types, extended types, user line definitions,
// the font list, patterns in printer dots and line ends. Values outside the
// documented sets fall back to the solid line; nothing is reported.
#include <algorithm>
#include <cstring>

#include "forms/overlay/overlay.h"
#include "forms/overlay/core/big_endian.h"
#include "forms/overlay/core/element_stream.h"

namespace backdrop {
namespace {

constexpr int16_t kFirstUserType = -16400;
constexpr int16_t kLastUserType = -16385;
constexpr int kSolidSlot = 17;
constexpr uint16_t kExtLineLongForm = 0x54DF;
constexpr uint16_t kExtEdgeLongForm = 0x54FF;
constexpr uint16_t kFontListLongForm = 0x11BF;
constexpr int kExtPatternValues = 14;

int line_definition_slot(int16_t type) {
  if (type >= kFirstUserType && type <= kLastUserType) return type - kFirstUserType;
  if (type == 0 || type == -1) return 16;
  if (type >= 1 && type <= 5) return 16 + type;
  return kSolidSlot;
}

uint8_t line_kind_of_type(int16_t type) {
  switch (type) {
    case 2: case -16385: return 3;
    case 3: case -16386: return 2;
    case 4: case -16387: return 4;
    case -16388: return 6;
    default: return 1;
  }
}

uint8_t line_kind_of_extended_code(uint16_t code) {
  static constexpr uint8_t kKinds[] = {1, 2, 3, 4, 8, 9, 10, 11, 12, 13};
  return code < sizeof kKinds ? kKinds[code] : 1;
}

void copy_pattern(const OverlayLineDefinition& d, int16_t* pattern, int16_t& count) {
  pattern[0] = d.dash1;
  pattern[1] = d.gap1;
  pattern[2] = d.dash2;
  pattern[3] = d.gap2;
  count = d.elementCount;
}

struct ExtendedTarget {
  uint8_t& kind;
  int16_t& value;
  uint16_t& count;
  int16_t* pattern;
};

// Whether the element's own length takes in the bytes [offset, offset + size).
bool holds(const uint8_t* element, int32_t offset, int32_t size) {
  return offset + size <= vouched_element_length(element);
}

// Extended line or edge type (class 5, id 38 or 39): in the long form the
// code is at element bytes 4-5, in the short form at 2-3 and every later
// offset is 2 smaller. A field the element does not hold changes nothing.
void read_extended_type(const uint8_t* element, uint16_t long_form, ExtendedTarget target) {
  int shift = be16(element) == long_form ? 0 : -2;
  if (!holds(element, 4 + shift, 2)) return;
  uint16_t code = be16(element + 4 + shift);
  if (code == 8) {
    if (!holds(element, 8 + shift, 2)) return;
    target.kind = 12;
    target.value = be16s(element + 8 + shift);
  } else if (code == 9) {
    if (!holds(element, 14 + shift, 2)) return;
    target.kind = 13;
    uint16_t values = be16(element + 14 + shift);
    // Only the values the pattern and the element hold are stored, and counted.
    int32_t present = std::max(0, (vouched_element_length(element) - (16 + shift)) / 2);
    target.count = static_cast<uint16_t>(std::min<int32_t>({values, kExtPatternValues, present}));
    for (int i = 0; i < target.count; ++i) target.pattern[i] = be16s(element + 16 + shift + 2 * i);
  } else {
    target.kind = line_kind_of_extended_code(code);
  }
}

int16_t length_in_240ths(const uint8_t* p) { return static_cast<int16_t>(std::min(be16(p) / 6, 999)); }

void pattern_in_dots(const int16_t* lengths, uint16_t resolution, int16_t* dots) {
  for (int i = 0; i < 4; ++i) {
    uint32_t length = static_cast<uint16_t>(lengths[i]);
    dots[i] = static_cast<int16_t>((length * resolution + 120) / 240);
  }
}

// The names of a substitution table: the name to use for `name`, or null.
const char* substitute_name(const uint8_t* table, const char* name, size_t length) {
  const uint8_t* pairs = table + table[0];
  for (int i = 0; i < table[1]; ++i) {
    const char* pair[2];
    std::memcpy(pair, pairs + i * sizeof pair, sizeof pair);  // the table need not be aligned
    if (pair[0] != nullptr && std::strlen(pair[0]) == length && std::memcmp(pair[0], name, length) == 0) return pair[1];
  }
  return nullptr;
}

}  // namespace
}  // namespace backdrop

using namespace backdrop;

BACKDROP_API void foreadlinekind(const uint8_t* element, OverlayPrimitiveAttributes* attributes,
                                 OverlayDrawState* state) {
  if (element == nullptr || attributes == nullptr || state == nullptr || !holds(element, 2, 2)) return;
  int16_t type = be16s(element + 2);
  attributes->lineKind = line_kind_of_type(type);
  attributes->lineType = type;
  OverlayLineDefinition& slot = state->lineDefinitions[line_definition_slot(type)];
  // Line types 2, 3 and 4 always draw with the patterns of -16385, -16386 and -16387.
  auto set = [&slot](int16_t d1, int16_t g1, int16_t d2, int16_t g2) {
    slot.dash1 = d1, slot.gap1 = g1, slot.dash2 = d2, slot.gap2 = g2;
  };
  if (type == 2 || type == -16385) set(20, 5, 0, 0);
  if (type == 3 || type == -16386) set(5, 8, 0, 0);
  if (type == 4 || type == -16387) set(30, 5, 5, 5);
  copy_pattern(slot, attributes->linePattern, attributes->linePatternCount);
}

BACKDROP_API void foreadlinekind2(const uint8_t* element, OverlayPrimitiveAttributes* attributes,
                                  const OverlayDrawState* state) {
  if (element == nullptr || attributes == nullptr || state == nullptr || !holds(element, 2, 2)) return;
  int16_t type = be16s(element + 2);
  attributes->edgeKind = line_kind_of_type(type);
  attributes->edgeType = type;
  int slot = line_definition_slot(type);
  // Edge types 2, 3 and 4 read the patterns of -16385, -16386 and -16387.
  if (slot >= 18 && slot <= 20) slot = 33 - slot;
  copy_pattern(state->lineDefinitions[slot], attributes->edgePattern, attributes->edgePatternCount);
}

BACKDROP_API void foreadlinekindEx(const uint8_t* element, OverlayPrimitiveAttributes* attributes) {
  if (element == nullptr || attributes == nullptr) return;
  read_extended_type(element, kExtLineLongForm,
                     {attributes->lineKind, attributes->extLineValue, attributes->extLinePatternCount,
                      attributes->extLinePattern});
}

BACKDROP_API void foreadlinekindEx2(const uint8_t* element, OverlayPrimitiveAttributes* attributes) {
  if (element == nullptr || attributes == nullptr) return;
  read_extended_type(element, kExtEdgeLongForm,
                     {attributes->edgeKind, attributes->extEdgeValue, attributes->extEdgePatternCount,
                      attributes->extEdgePattern});
}

BACKDROP_API void foreadlinedef(const uint8_t* element, OverlayPrimitiveAttributes* attributes,
                                OverlayDrawState* state) {
  // A definition the element does not hold whole changes nothing.
  if (element == nullptr || state == nullptr || !holds(element, 0, 18)) return;
  int16_t type = be16s(element + 6);
  if (type < kFirstUserType || type > kLastUserType) return;
  bool four = be16s(element + 12) > 2;
  if (four && !holds(element, 18, 4)) return;
  OverlayLineDefinition& slot = state->lineDefinitions[type - kFirstUserType];
  slot.dash1 = length_in_240ths(element + 14);
  slot.gap1 = length_in_240ths(element + 16);
  slot.dash2 = four ? length_in_240ths(element + 18) : 0;
  slot.gap2 = four ? length_in_240ths(element + 20) : 0;
  slot.elementCount = four ? 4 : 2;
  if (attributes == nullptr) return;
  if (attributes->lineType == type) {
    copy_pattern(slot, attributes->linePattern, attributes->linePatternCount);
  } else if (attributes->edgeType == type) {
    copy_pattern(slot, attributes->edgePattern, attributes->edgePatternCount);
  }
}

BACKDROP_API int32_t foreadfontdef(const uint8_t* element, int32_t element_length, OverlayDrawState* state,
                                   const uint8_t* substitutions) {
  if (element == nullptr || state == nullptr) return 0;
  bool long_form = be16(element) == kFontListLongForm;
  int32_t head = long_form ? 4 : 2;
  if (element_length < head + 2) return 0;
  uint16_t name_length = be16(element + head);
  int32_t count = (element_length - head) / (name_length + 2);
  OverlayFontList& list = state->fontList;
  list.count = static_cast<uint16_t>(count);
  list.entryLength = name_length;
  const uint8_t* name = element + head + 2;
  uint32_t stored = 0;
  for (int32_t i = 0; i < count; ++i, name += name_length + 2) {
    if (stored + name_length > kFontListCapacity) {
      // Full: the count says how many names the list really holds.
      list.count = static_cast<uint16_t>(i);
      list.size = static_cast<uint16_t>(stored + 8);
      return 0;
    }
    char* slot = list.names + stored;
    std::memcpy(slot, name, name_length);
    if (substitutions != nullptr) {
      size_t text_length = strnlen(slot, name_length);
      if (const char* use = substitute_name(substitutions, slot, text_length); use != nullptr) {
        size_t use_length = strnlen(use, name_length);
        std::memset(slot, 0, name_length);
        std::memcpy(slot, use, use_length);
      }
    }
    stored += name_length;
  }
  list.size = static_cast<uint16_t>(stored + 8);
  return 1;
}

BACKDROP_API int32_t fordlinekind(const OverlayPrimitiveAttributes* attributes, uint16_t resolution,
                                  int16_t* pattern) {
  if (attributes != nullptr && pattern != nullptr) pattern_in_dots(attributes->linePattern, resolution, pattern);
  return 0;
}

BACKDROP_API int32_t fordlinekind2(const OverlayPrimitiveAttributes* attributes, uint16_t resolution,
                                   int16_t* pattern) {
  if (attributes != nullptr && pattern != nullptr) pattern_in_dots(attributes->edgePattern, resolution, pattern);
  return 0;
}

BACKDROP_API int32_t fordlineend(const uint8_t* element) {
  if (element == nullptr || !holds(element, 6, 2)) return 1;
  switch (be16(element + 6)) {
    case 0: return 3;
    case 1: return 2;
    default: return 1;
  }
}
