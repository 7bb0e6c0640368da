// Level-2 groups of a bodies form from formdefs (layouts 3 and 4, flags
// bit 1): the head, the bodies and the tail of the list at header 520
// (its length at 772). Each record is an 8-byte head (its length at 0, the
// type at 2: 1 head, 2 body, 3 tail; the 4-character name at 4) and then
// 4-byte elements naming a field (flag byte 0, bit 7: an entry of the
// drawing item list; the entry at 2, as the group records name theirs).
// Every listed item takes the area code and the body number of its group.
#include <cstring>

#include "forms/engine/media/definition_parts.h"

namespace formengine::media {
namespace {

constexpr uint32_t kHead = 8;
constexpr uint32_t kElement = 4;
constexpr uint32_t kListEntrySize = 8;

struct Level2Entry {
  uint32_t at;
  uint16_t type;
  uint16_t length;
};

bool level2_form(const DefinitionView& d) {
  const uint8_t layout = d.h8(258) & 0x0F;
  return (d.h8(36) & 0x08) != 0 && (layout == 3 || layout == 4);
}

// The records of the list, each checked to lie inside it; records of
// another type make no group.
std::optional<std::vector<Level2Entry>> level2_entries(const DefinitionView& d) {
  std::vector<Level2Entry> out;
  auto list = d.section(520);
  if (!level2_form(d) || !list) return out;
  const uint32_t size = d.h16(772);
  if (!d.has(*list, size)) return std::nullopt;
  for (uint32_t at = 0; at + kHead <= size;) {
    const uint16_t length = d.u16(*list + at);
    if (length == 0xFFFF) break;
    if (length < kHead || length > size - at || (length - kHead) % kElement != 0) return std::nullopt;
    const uint16_t type = d.u16(*list + at + 2);
    if (type >= 1 && type <= 3) {
      if (out.size() == UINT16_MAX) return std::nullopt;
      out.push_back({*list + at, type, length});
    }
    at += length;
  }
  return out;
}

// The element's list entry as its place in the field (or drawing item)
// list: a distance from the list's start with indexed references, else
// from the header; -1 when it names no entry.
int64_t element_place(const DefinitionView& d, uint32_t element, bool* drawing) {
  *drawing = (d.u8(element) & 0x80) != 0;
  const uint16_t entry = d.u16(element + 2);
  const uint32_t start = (d.h8(33) & 1) != 0 ? 0 : d.section(*drawing ? 168 : 164).value_or(0);
  if (entry < start || (entry - start) % kListEntrySize != 0) return -1;
  return (entry - start) / kListEntrySize;
}

}  // namespace

std::optional<uint16_t> count_level2_groups(const DefinitionView& d) {
  auto entries = level2_entries(d);
  if (!entries) return std::nullopt;
  return static_cast<uint16_t>(entries->size());
}

PartResult build_level2_groups(PMACSTBL* t, const DefinitionView& d, const ListPlaces& places, uint16_t first) {
  auto entries = level2_entries(d);
  if (!entries || first + entries->size() != t->group_count) return PartResult::kOutside;
  static constexpr struct { uint16_t kind; uint8_t area; } kTypes[4] = {{0, 0}, {2, 128}, {4, 64}, {6, 32}};
  uint16_t bodies = 0;
  for (size_t i = 0; i < entries->size(); ++i) {
    const Level2Entry& e = (*entries)[i];
    PMedGroup& g = t->groups[first + i];
    // Without group records of their own: relative, spacing 1, as high as
    // the form.
    g.placement = 1;
    g.start = 1;
    g.height = t->constants->lines;
    g.kind = kTypes[e.type].kind;
    g.level2_kind = kTypes[e.type].area;
    g.body_repeat = e.type == 2 ? ++bodies : 0;
    std::memset(g.name, ' ', 8);
    const uint16_t tail = d.u16(e.at + 6);
    const char name[4] = {static_cast<char>(d.u8(e.at + 4)), static_cast<char>(d.u8(e.at + 5)),
                          static_cast<char>(tail >> 8), static_cast<char>(tail & 0xFF)};
    for (int k = 0; k < 4; ++k) g.name[k] = name[k] != 0 ? name[k] : ' ';
    std::vector<int32_t> listed;
    for (uint32_t at = e.at + kHead; at + kElement <= e.at + e.length; at += kElement) {
      bool drawing = false;
      const int64_t place = element_place(d, at, &drawing);
      const std::vector<int32_t>& list = drawing ? places.drawings : places.fields;
      if (place >= 0 && static_cast<size_t>(place) < list.size() && list[place] >= 0) listed.push_back(list[place]);
    }
    if (listed.size() > UINT16_MAX) return PartResult::kOutside;
    if (allocate_group_tables(&g, static_cast<uint16_t>(listed.size()), 0, 0) != 0) return PartResult::kNoMemory;
    for (size_t n = 0; n < listed.size() && n < g.index_count; ++n) {
      g.index[n] = t->index[listed[n]];
      if (PMedItem* item = indexed_item(t, g.index[n])) {
        item->head.area_code = g.level2_kind;
        item->head.body_number = g.body_repeat;
      }
    }
  }
  return PartResult::kDone;
}

}  // namespace formengine::media
