// Link entries: program data items of the record layout whose fields tie
// a start group to an end group.
#include <cstring>

#include "forms/engine/form_model/definition_parts.h"
#include "forms/engine/form_model/medium_scan.h"

namespace formengine::form_model {
namespace {

// Turns the link descriptors into link entries, pairing each with the record layout entry it
// numbers and with the groups it names by index. The group, link and item tables must already
// stand, because build_links points into the groups, raises their link counts and marks matching
// items. Offsets and group numbers are checked before use, and a bad one ends the work with
// kOutside.
constexpr uint32_t kDescriptor = 12;
constexpr uint32_t kLayoutEntry = 24;

bool group_of(PMACSTBL* t, uint16_t number, PMedGroup** out) {
  if (number >= t->group_count) return false;
  *out = &t->groups[number];
  return true;
}

}  // namespace

PartResult build_links(PMACSTBL* t, const DefinitionView& d) {
  if (t->link_count == 0) return PartResult::kDone;
  auto descriptors = d.section(524);
  auto layout = d.section(208);
  const uint32_t length = d.h16(774);
  // The descriptors must fit both the length the header gives and the definition itself; 3 links
  // need 36 bytes.
  if (!descriptors || !layout || uint32_t{t->link_count} * kDescriptor > length || !d.has(*descriptors, length))
    return PartResult::kOutside;
  PMedConst& c = *t->constants;
  const uint32_t layout_size = d.h16(248);
  for (uint16_t i = 0; i < t->link_count; ++i) {
    const uint32_t at = *descriptors + i * kDescriptor;
    // The descriptor's first value is an index, not an offset: 5 means 120 bytes into the layout.
    const uint32_t entry = *layout + uint32_t{d.u16(at)} * kLayoutEntry;
    if (entry + kLayoutEntry > *layout + layout_size || !d.has(entry, kLayoutEntry)) return PartResult::kOutside;
    PMedLink& link = t->links[i];
    std::memset(link.name, ' ', sizeof link.name);
    std::memcpy(link.name, d.at(entry + 16, 6), 6);
    // link.name is padded with blanks, so the lookup gets a copy that ends in a zero byte.
    char name[7] = {};
    std::memcpy(name, link.name, 6);
    link.program_name = PMedFindPrgName(t, name);
    const uint8_t flags = d.u8(at + 2);
    // Bit 0 is set for every link and the low two descriptor bits move up by one: 0x83 gives 7.
    link.flags = static_cast<uint8_t>(1 | ((flags & 3) << 1));
    link.value14 = d.u16(entry + 2);
    link.value16 = d.u16(entry + 22);
    // Without its flag bit a group number is ignored, and the loop below passes over a null
    // pointer.
    if ((flags & 0x80) != 0 && !group_of(t, d.u16(at + 4), &link.start_group)) return PartResult::kOutside;
    if ((flags & 0x40) != 0 && !group_of(t, d.u16(at + 6), &link.end_group)) return PartResult::kOutside;
    for (PMedGroup* g : {link.start_group, link.end_group}) {
      if (g == nullptr) continue;
      // A link that starts and ends in the same group counts twice, here and in link_groups.
      ++g->link_count;
      ++c.link_groups;
    }
    // The field of that name is used by a link entry.
    for (int table = 0; table < kItemTables; ++table)
      for (uint16_t k = 0; k < t->item_counts[table]; ++k) {
        PMedItemHead& h = item_at(t, table, k)->head;
        // The search does not stop at a match, so every item of that name in all tables is marked.
        if (std::memcmp(h.name, link.name, 6) == 0) h.flags |= 0x20;
      }
  }
  c.links = t->links;
  return PartResult::kDone;
}

}  // namespace formengine::form_model
