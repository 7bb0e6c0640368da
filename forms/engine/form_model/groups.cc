// Groups from formdefs' group list: placement and height from the group
// record, the kind by name and form, the index copies of the fields the
// record lists, the figures the figure-group list assigns, and the name of
// the group that holds the whole form's fields.
#include <cstring>

#include "forms/engine/form_model/definition_parts.h"

namespace formengine::form_model {
namespace {

constexpr uint32_t kFigureGroupEntrySize = 8;

constexpr uint32_t kGroupEntrySize = 8;
constexpr uint32_t kRecordHead = 28;  // field reference pairs start here
constexpr uint32_t kListEntrySize = 8;   // field and drawing item list entries

bool bit(uint32_t value, int n) { return ((value >> n) & 1) != 0; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool blanks(const char* from, const char* to) {
  for (; from < to; ++from)
    if (*from != ' ') return false;
  return true;
}

// "CH"/"CF" then 2 to 9, or 1 and then 0 to 6 or a space, then spaces.
bool control_level(const char* n) {
  if (n[2] >= '2' && n[2] <= '9') return blanks(n + 3, n + 6);
  if (n[2] != '1') return false;
  return ((n[3] >= '0' && n[3] <= '6') || n[3] == ' ') && blanks(n + 4, n + 6);
}

struct GroupListEntry {
  const uint8_t* name;
  uint16_t reference;
  uint32_t ordinal;
};

// The group list's entries: header 224 gives its length in bytes; entries
// whose reference has bit 15 are not groups.
std::optional<std::vector<GroupListEntry>> group_entries(const DefinitionView& d) {
  std::vector<GroupListEntry> out;
  auto list = d.section(160);
  if (!list) return out;
  const uint32_t length = d.h16(224);
  if (!d.has(*list, length)) return std::nullopt;
  for (uint32_t ordinal = 0; (ordinal + 1) * kGroupEntrySize <= length; ++ordinal) {
    const uint32_t at = *list + ordinal * kGroupEntrySize;
    const uint16_t reference = d.u16(at + 6);
    if ((reference & 0x8000) != 0) continue;
    if (out.size() == UINT16_MAX) return std::nullopt;
    out.push_back({d.at(at, 6), reference, ordinal});
  }
  return out;
}

// The group record a reference names: from the start of the group records
// (header 188), in 16-bit units with indexed references, else in bytes (as
// formdefs keeps them); checked to lie whole inside the definition.
std::optional<uint32_t> group_record(const DefinitionView& d, uint16_t reference) {
  auto base = d.section(188);
  if (!base) return std::nullopt;
  const uint32_t at = *base + ((d.h8(33) & 1) != 0 ? reference * 2u : reference);
  if (!d.has(at, kRecordHead)) return std::nullopt;
  const uint16_t length = d.u16(at);
  if (length < kRecordHead || !d.has(at, length)) return std::nullopt;
  return at;
}

// Placement, start, height and attributes from the group record.
void apply_record(PMedGroup& g, const PMedConst& c, const DefinitionView& d, uint32_t r) {
  const uint8_t b2 = d.u8(r + 2), b4 = d.u8(r + 4), b5 = d.u8(r + 5);
  const bool twips = bit(b2, 5);
  if (bit(b2, 0)) {
    g.placement = 1;
    g.start = b4 & 0x7F;
  } else {
    g.placement = 0;
    g.start = twips ? d.u8(r + 8) * kUnitsPerTwip : d.u8(r + 6) + 1;
  }
  if (bit(b4, 7) && d.u8(r + 24) == 7) g.attributes |= 4;
  if (bit(b5, 7)) {
    if (d.u8(r + 24) == 1) g.attributes |= 4;
    else if (bit(d.u8(r + 25), 7)) g.attributes |= 8;
    else g.attributes |= 1;
  } else {
    g.value36 = b5 & 0x7F;
  }
  if (bit(b2, 3)) g.attributes |= 2;
  if (bit(b2, 1)) g.placement |= 0x20;
  else if (c.source == 4 && bit(c.flags, 1)) g.placement |= 0x40;
  g.attribute30 = d.u8(r + 25);
  g.geometry_given = twips ? 1 : 0;
  if (twips) {
    g.height = d.u16(r + 10) * kUnitsPerTwip;
    g.geometry40 = d.u16(r + 12) * kUnitsPerTwip;
    g.geometry44 = d.u16(r + 14) * kUnitsPerTwip;
  } else {
    g.height = d.u8(r + 7);
  }
}

// The kind, and for a head-and-bodies form the areas its head, bodies and
// tail take.
void apply_kind(PMedGroup& g, const PMedConst& c, const DefinitionView& d, std::optional<uint32_t> record) {
  g.kind = 4;
  if (c.source == 4) {
    if ((c.form_kind & 0x40) != 0 && record) {
      const uint8_t kind = d.u8(*record + 24);
      g.kind = kind >= 1 && kind <= 7 ? kind : 4;
    }
    return;
  }
  if ((c.form_kind & 0x40) != 0) {
    g.kind = report_kind(g.name);
    return;
  }
  if ((c.form_kind & 0x20) == 0) return;
  if (std::memcmp(g.name, "HEAD  ", 6) == 0) {
    g.kind = 2;
    g.placement &= static_cast<uint8_t>(~1u);
    g.start = c.head_top + 1;
    g.height = c.head_lines;
  } else if (std::memcmp(g.name, "TAIL  ", 6) == 0) {
    g.kind = 6;
    g.placement &= static_cast<uint8_t>(~1u);
    g.start = c.tail_top + 1;
    g.height = c.tail_lines;
  } else if (int nn = body_number(g.name); nn > 0) {
    const int32_t height = c.bodies != 0 ? static_cast<uint8_t>(c.body_height / c.bodies) : 0;
    g.placement &= static_cast<uint8_t>(~1u);
    g.height = height;
    g.start = (nn - 1) * height + c.body_top + 1;
  } else {
    g.placement |= 0x80;
  }
}

// The group record's field reference pairs: the first word locates the
// field's entry in the field list, or in the drawing item list when bit 15
// of the second word is set (indexed references: bytes from the list's
// start; else from the header). Each pair gives the entry's place in its
// list; a word that names no entry is passed over.
template <typename Visit>
void walk_members(const DefinitionView& d, uint32_t r, Visit&& visit) {
  const uint16_t length = d.u16(r);
  const uint32_t pairs = (length - 26u) / 4;
  for (uint32_t i = 0; i < pairs && kRecordHead + 4 * (i + 1) <= length; ++i) {
    const uint32_t at = r + kRecordHead + 4 * i;
    const uint16_t entry = d.u16(at);
    if (entry == 0xFFFF) return;
    const bool drawing = (d.u16(at + 2) & 0x8000) != 0;
    const int64_t place = list_place(d, entry, drawing);
    if (place >= 0) visit(static_cast<uint32_t>(place), drawing);
  }
}

// Each pair that names an entry with an index entry gives one copy.
template <typename Visit>
void walk_pairs(const DefinitionView& d, uint32_t r, const ListPlaces& places, Visit&& visit) {
  walk_members(d, r, [&](uint32_t place, bool drawing) {
    const std::vector<int32_t>& list = drawing ? places.drawings : places.fields;
    if (place < list.size() && list[place] >= 0) visit(list[place]);
  });
}

// The figures the figure-group list (header 320, levels above 11) gives the
// group of list place `ordinal`: one 8-byte entry per group list entry
// (two flag bytes and a 16-bit value at 2 that are not read, the first
// figure's place in the figure list at 4, the number of figures at 6).
// False when the entry or its figures lie outside.
bool group_figures(const DefinitionView& d, uint32_t ordinal, const FigureList& figures, uint16_t* first,
                   uint16_t* count) {
  *first = *count = 0;
  auto list = d.section(320);
  if (d.h8(13) <= 11 || !list) return true;
  const uint32_t at = *list + kFigureGroupEntrySize * ordinal;
  if (!d.has(at, kFigureGroupEntrySize)) return false;
  *first = d.u16(at + 4);
  *count = d.u16(at + 6);
  return uint32_t{*first} + *count <= figures.records.size();
}

}  // namespace

int64_t list_place(const DefinitionView& d, uint16_t entry, bool drawing) {
  const uint32_t start = (d.h8(33) & 1) != 0 ? 0 : d.section(drawing ? 168 : 164).value_or(0);
  if (entry < start || (entry - start) % kListEntrySize != 0) return -1;
  return (entry - start) / kListEntrySize;
}

uint16_t report_kind(const char* n) {
  if (std::memcmp(n, "RH    ", 6) == 0) return 1;
  if (std::memcmp(n, "PH    ", 6) == 0) return 2;
  if (std::memcmp(n, "PF    ", 6) == 0) return 6;
  if (std::memcmp(n, "RF    ", 6) == 0) return 7;
  if (std::memcmp(n, "CH", 2) == 0 && control_level(n)) return 3;
  if (std::memcmp(n, "CF", 2) == 0 && control_level(n)) return 5;
  return 4;  // DE, DE1 to DE9 and every other name
}

int body_number(const char* n) {
  if (std::memcmp(n, "BODY", 4) != 0 || !digit(n[4]) || !digit(n[5])) return 0;
  return (n[4] - '0') * 10 + (n[5] - '0');
}

std::vector<bool> later_body_fields(const DefinitionView& d) {
  std::vector<bool> later;
  auto entries = group_entries(d);
  if (!entries || !bit(d.h8(36), 3) || !bit(d.h8(36), 5)) return later;
  for (const GroupListEntry& e : *entries) {
    char name[6];
    for (int k = 0; k < 6; ++k) name[k] = e.name[k] != 0 ? static_cast<char>(e.name[k]) : ' ';
    if (body_number(name) < 2) continue;
    auto record = group_record(d, e.reference);
    if (!record) continue;  // the group build refuses it
    walk_members(d, *record, [&](uint32_t place, bool drawing) {
      if (drawing) return;
      if (later.size() <= place) later.resize(place + 1, false);
      later[place] = true;
    });
  }
  return later;
}

std::optional<uint16_t> count_groups(const DefinitionView& d) {
  auto entries = group_entries(d);
  auto level2 = count_level2_groups(d);
  if (!entries || !level2 || entries->size() + *level2 > UINT16_MAX) return std::nullopt;
  return static_cast<uint16_t>(entries->size() + *level2);
}

PartResult build_groups(PMACSTBL* t, const DefinitionView& d, const ListPlaces& places) {
  auto entries = group_entries(d);
  auto figures = figure_list(d);
  auto level2 = count_level2_groups(d);
  if (!entries || !figures || !level2 || entries->size() + *level2 != t->group_count) return PartResult::kOutside;
  const PMedConst& c = *t->constants;
  const bool records = bit(d.h8(36), 5);
  for (size_t i = 0; i < entries->size(); ++i) {
    const GroupListEntry& e = (*entries)[i];
    PMedGroup& g = t->groups[i];
    g.placement = 1;
    g.start = 1;
    std::memset(g.name, ' ', 8);
    for (int k = 0; k < 6; ++k) g.name[k] = e.name[k] != 0 ? static_cast<char>(e.name[k]) : ' ';
    std::optional<uint32_t> record;
    if (records) {
      record = group_record(d, e.reference);
      if (!record) return PartResult::kOutside;
      apply_record(g, c, d, *record);
    } else {
      g.height = c.lines;
    }
    apply_kind(g, c, d, record);
    uint16_t copies = 0;
    if (record) walk_pairs(d, *record, places, [&](int32_t) { ++copies; });
    uint16_t first = 0, count = 0;
    if (!group_figures(d, e.ordinal, *figures, &first, &count)) return PartResult::kOutside;
    uint16_t usable = 0;
    for (uint16_t f = 0; f < count; ++f)
      if (figure_entry_usable(d, figures->records[first + f])) ++usable;
    if (allocate_group_tables(&g, copies, usable, 0) != 0) return PartResult::kNoMemory;
    uint16_t next = 0;
    if (record)
      walk_pairs(d, *record, places, [&](int32_t index) {
        if (next < g.index_count) g.index[next++] = t->index[index];
      });
    next = 0;
    for (uint16_t f = 0; f < count; ++f) {
      const uint32_t entry = figures->records[first + f];
      if (figure_entry_usable(d, entry) && next < g.figure_count) fill_figure(&g.figures[next++], d, entry, c.level);
    }
    t->constants->counts[7] = static_cast<uint16_t>(t->constants->counts[7] + g.figure_count);  // 166
  }
  if (const PartResult level = build_level2_groups(t, d, places, static_cast<uint16_t>(entries->size()));
      level != PartResult::kDone)
    return level;
  // The group that holds the whole form's fields.
  PMedConst& k = *t->constants;
  if (k.field_group[0] == '\0' || k.field_group[0] == ' ') {
    if (k.source == kSourceFormdefs && (k.form_kind & 0x20) != 0) {
      std::memcpy(k.field_group, "@ALLF   ", 8);
    } else if (k.source == 4 && (k.form_kind & 0x25) != 0) {
      for (uint16_t i = 0; i < t->group_count; ++i)
        if ((t->groups[i].placement & 0x20) == 0) {
          std::memcpy(k.field_group, t->groups[i].name, 8);
          break;
        }
    }
  }
  mark_field_group_figures(t, d);
  count_groups_by_name(t, d);
  // A bodies form's fields are those of BODY01: their lengths make up the
  // record length of one body.
  if (k.source == 4) {
    for (uint16_t i = 0; i < t->group_count; ++i) {
      const PMedGroup& g = t->groups[i];
      if (std::memcmp(g.name, "BODY01", 6) != 0) continue;
      uint32_t length = 0;
      for (uint16_t n = 0; n < g.index_count; ++n)
        if (const PMedItem* item = g.index[n].item_class == kIndexItem ? indexed_item(t, g.index[n]) : nullptr)
          length += item->head.length;
      k.body_record_length = length;
      break;
    }
  }
  return PartResult::kDone;
}

void count_groups_by_name(PMACSTBL* t, const DefinitionView&) {
  PMedConst& c = *t->constants;
  if (c.source == 4) {
    // The header gave the counts; the details of a form that is not a
    // report layout are counted by name: in a head-and-bodies form HEAD and
    // TAIL are none.
    if ((c.form_kind & 0x40) != 0) return;
    c.detail_groups = 0;
    for (uint16_t i = 0; i < t->group_count; ++i) {
      const char* name = t->groups[i].name;
      const bool head_or_tail = std::memcmp(name, "HEAD  ", 6) == 0 || std::memcmp(name, "TAIL  ", 6) == 0;
      if ((c.form_kind & 0x20) == 0 || !head_or_tail) ++c.detail_groups;
    }
    return;
  }
  c.detail_groups = 0;
  std::memset(c.group_counts, 0, sizeof c.group_counts);
  // Kinds 1, 2, 3, 5, 6, 7 count at 274 to 279; kind 4 at 272.
  static constexpr int kSlot[8] = {-1, 0, 1, 2, -1, 3, 4, 5};
  for (uint16_t i = 0; i < t->group_count; ++i) {
    uint16_t kind = t->groups[i].kind;
    if ((c.form_kind & 0x60) == 0) kind = 4;
    if (kind == 4 || kind > 7) ++c.detail_groups;
    else ++c.group_counts[kSlot[kind]];
  }
}

}  // namespace formengine::form_model
