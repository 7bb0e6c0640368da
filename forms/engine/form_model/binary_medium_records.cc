// The record kinds of a binary medium: the value types of their
// parameters, the first pass (form layout, page attributes, line pitches,
// counts of fields and literals) and the tables sized from its counts.
#include "forms/engine/form_model/binary_medium_records.h"

#include <cstdint>
#include <cstring>

#include "forms/engine/form_model/binary_medium_codes.h"

namespace formengine::form_model {
namespace {

struct Type { uint8_t id, type; };

template <size_t N>
void types(ParseState* state, const Type (&list)[N]) {
  for (const Type& t : list) describe(state, t.id, t.type);
}

void kind4_types(ParseState* s) {
  static constexpr Type kTypes[] = {{2, 3},  {4, 10}, {5, 10}, {7, 4},  {8, 3},  {10, 3}, {11, 1}, {12, 4},
                                    {13, 4}, {14, 4}, {15, 4}, {16, 5}, {17, 3}, {18, 3}, {19, 3}, {20, 3},
                                    {21, 3}, {22, 4}, {24, 2}, {25, 9}, {27, 3}, {28, 4}, {29, 4}, {30, 6},
                                    {31, 4}, {32, 3}, {33, 3}, {34, 4}, {36, 4}, {37, 4}, {38, 1}, {39, 3},
                                    {40, 1}, {41, 3}, {42, 4}, {43, 4}, {44, 4}, {45, 4}, {46, 3}, {47, 3},
                                    {48, 4}, {49, 5}};
  types(s, kTypes);
}

void kind30_types(ParseState* s) {
  static constexpr Type kTypes[] = {{1, 1},  {2, 4},  {3, 10}, {4, 10}, {6, 4},  {7, 4},  {18, 3}, {19, 3},
                                    {20, 3}, {21, 3}, {22, 3}, {23, 7}, {24, 7}, {35, 3}, {36, 3}, {37, 4},
                                    {38, 3}, {51, 3}, {52, 3}, {53, 3}, {54, 3}, {55, 1}, {56, 3}, {57, 3},
                                    {58, 4}, {60, 1}, {61, 3}, {62, 3}, {64, 1}, {65, 3}, {66, 3}, {68, 4},
                                    {69, 4}, {73, 3}, {78, 3}, {79, 3}, {80, 3}, {82, 3}, {83, 3}, {84, 3},
                                    {85, 2}, {86, 3}, {87, 3}};
  types(s, kTypes);
}

constexpr int32_t kDefaultLine = 1200;
constexpr uint8_t kBodiesForm = 16;

bool body_code(const ParameterSet& v) {
  const uint16_t code = v.word(2);
  return v.has(2) && (code == 4 || code == 104);
}

// `count` more entries for each further body, within a table's 16-bit count.
bool add_for_bodies(uint16_t* count, uint32_t per_body, uint32_t further) {
  const uint64_t total = *count + uint64_t{per_body} * further;
  if (total > UINT16_MAX) return false;
  *count = static_cast<uint16_t>(total);
  return true;
}
constexpr uint32_t kLongestRecord = 0x7FFFFFFF;

int32_t make_line_table(PMACSTBL* t) {
  PMedConst* c = t->constants;
  if (t->line_handle != nullptr) {
    ExZqMemSpdel(t->line_handle);
    t->line_handle = nullptr;
    t->line_table = c->line_table = nullptr;
  }
  if (c->lines <= 0) return 0;
  auto* table = static_cast<int32_t*>(
      obtain_block(&t->line_handle, static_cast<size_t>(c->lines) * sizeof(int32_t), "medium_line_table"));
  if (table == nullptr) return kNoMemory;
  for (int32_t i = 0; i < c->lines; ++i) table[i] = kDefaultLine;
  t->line_table = c->line_table = table;
  return 0;
}

void form_layout(PMACSTBL* t, const ParameterSet& v) {
  PMedConst* c = t->constants;
  c->lines = v.word(2, 0);
  c->columns = v.word(2, 1);
  const uint16_t lines_low = static_cast<uint16_t>(c->lines & 0xFF);
  switch (v.word(3)) {
    case 2:
      // Head and bodies: the head from line 1 up to the first body line.
      c->form_kind = 16;
      c->head_top = 1;
      c->body_top = v.word(4, 0, 1);
      c->head_lines = static_cast<uint8_t>(c->body_top - c->head_top);
      break;
    case 3:
      c->form_kind = 64;
      c->body_top = v.word(5, 0, 1);
      c->head_lines = v.word(6, 0, lines_low) & 0xFF;
      c->body_height = v.word(7, 0, lines_low) & 0xFF;
      c->bodies = v.word(8, 0, lines_low);
      break;
    case 4: c->form_kind = 2; break;
    default: c->form_kind = v.word(9) == 1 ? 8 : 0; break;
  }
}

bool within(int32_t line, int32_t lines) { return line > 0 && line <= lines; }

void line_range(PMACSTBL* t, const ParameterSet& v) {
  PMedConst* c = t->constants;
  if (c->form_kind == 64 || t->line_table == nullptr) return;
  const int32_t first = within(static_cast<int16_t>(v.word(2, 0, 1)), c->lines) ? static_cast<int16_t>(v.word(2, 0, 1)) : 1;
  const int32_t last_given = static_cast<int16_t>(v.word(3, 0, static_cast<uint16_t>(c->lines)));
  const int32_t last = within(last_given, c->lines) ? last_given : c->lines;
  const int32_t pitch = line_code(v.word(4, 0), v.word(4, 1));
  for (int32_t line = first; line <= last; ++line) t->line_table[line - 1] = pitch;
}

uint8_t print_code_bits(uint16_t code) {
  switch (code) {
    case 1: return 3; case 2: return 4; case 3: return 5; case 4: return 6; case 5: return 0x14; case 6: return 0x15;
    case 7: return 7; case 8: return 8; case 255: return 32;
    default: return 0;
  }
}

void page_attributes(PMACSTBL* t, const ParameterSet& v, const ImageCursor& items) {
  PMedConst* c = t->constants;
  if (v.has(2)) {
    const bool comma = v.word(2) == 2;
    c->decimal_point = comma ? ',' : '.';
    c->separator = comma ? '.' : ',';
  }
  if (v.has(7)) {
    switch (v.word(7)) {
      case 1: c->char_size = 70; break;
      case 2: c->char_size = 90; break;
      case 4: c->char_size = 120; break;
      case 255: c->char_size = v.word(7, 1); break;
      default: c->char_size = 105; break;
    }
  }
  if (v.has(8)) c->page110 = v.word(8);
  if (v.has(10)) c->page108 = v.word(10);
  if (v.has(12) && t->line_table != nullptr) {
    const int32_t pitch = line_code(v.word(12, 0), v.word(12, 1));
    for (int32_t i = 0; i < c->lines; ++i) t->line_table[i] = pitch;
  }
  if (v.has(13)) c->char_pitch = static_cast<uint16_t>(pitch_code(v.word(13, 0), v.word(13, 1)));
  if (v.has(14)) c->char_pitch2 = static_cast<uint16_t>(pitch_code(v.word(14, 0), v.word(14, 1)));
  if (v.has(15)) c->char_pitch3 = static_cast<uint16_t>(pitch_code(v.word(15, 0), v.word(15, 1)));
  if (v.has(16)) {
    const uint8_t bits = print_code_bits(v.word(16));
    if (bits != 0) {
      c->paper_code = static_cast<uint8_t>((c->paper_code & 0xE0) | (bits & 0x1F));
      if (bits == 32) {
        c->paper_code = static_cast<uint8_t>(c->paper_code | 0x20);
        c->custom_height = v.word(16, 1) * kUnitsPerTwip;
        c->custom_width = v.word(16, 2) * kUnitsPerTwip;
      }
      c->flags &= static_cast<uint16_t>(~0x3000);
    } else {
      c->flags |= 0x3000;
      c->paper_code &= 0xE0;
    }
  }
  if (v.has(17)) c->orientation = static_cast<uint8_t>((c->orientation & ~1) | (v.word(17) == 2 ? 1 : 0));
  if (v.has(18)) {
    static constexpr uint8_t kFeed[7] = {0, 0, 1, 2, 3, 7, 6};
    const uint16_t f = v.word(18);
    c->paper_feed = static_cast<uint8_t>((c->paper_feed & 0x1F) | ((f < 7 ? kFeed[f] : 0) << 5));
  }
  if (v.has(19)) {
    const uint16_t d = v.word(19);
    c->duplex = static_cast<uint8_t>((c->duplex & 0x3F) | ((d >= 2 && d <= 4 ? d - 1 : 0) << 6));
  }
  if (v.has(20)) c->binding = static_cast<uint8_t>((c->binding & ~3) | (1 + (v.word(20) == 2 ? 1 : 0)));
  if (v.has(21)) c->value106 = static_cast<uint16_t>(v.word(21) * 720);
  if (v.has(22)) c->percentage = v.word(22, 0) == 0xFFFF ? (c->flags |= 0x80, v.word(22, 1)) : v.word(22, 0);
  if (v.has(27)) c->line_width = static_cast<uint16_t>(v.word(27) * 30);
  if (v.has(31)) {
    c->page64 = v.word(31, 1);
    c->page66 = v.word(31, 0);
  }
  if (v.has(32)) c->page68 = v.word(32);
  if (v.has(33)) c->fill_pattern = fill_code(v.word(33), true);
  if (v.has(34)) c->colour122 = page_colour(c->colour122, v.word(34, 0), v.word(34, 1));
  if (v.has(36)) c->line_colour = page_colour(c->line_colour, v.word(36, 0), v.word(36, 1));
  if (v.has(37)) c->fill_colour = page_colour(c->fill_colour, v.word(37, 0), v.word(37, 1));
  if (v.has(39)) c->page_flags71 = v.word(39) == 2 ? 1 : 0;
  if (v.has(41)) c->page_flag129 = v.word(41) == 2 ? 1 : 0;
  if (v.has(47)) c->flags = static_cast<uint16_t>(v.word(47) == 2 ? c->flags | 0x20 : c->flags & ~0x20);
  more_page_attributes(c, v, items);
  // Every palette entry of the record (id 24 may stand more than once).
  if (c->palette != nullptr && v.has(24)) {
    each_value(items, 24, [&](const uint8_t* value, uint32_t length) {
      if (length < 4 || value[0] >= kPaletteEntries) return;
      c->palette[value[0]] = {value[1], value[2], value[3], 0};
    });
  }
}

// The table of a field's item type; kItemTables for a drawing item, -1
// for a field without an item record.
int field_table(uint16_t type) {
  switch (type) {
    case 8: case 9: case 13: return kItemTables;
    case 10: return kTableSelector8;
    case 11: return kTableSelector16;
    case 12: return -1;
    default: return kTableSelector0;
  }
}

}  // namespace

void describe_record(ParseState* s, uint8_t kind) {
  switch (kind) {
    case 1: describe(s, 1, 1); break;
    case 2: {
      static constexpr Type kTypes[] = {{2, 4}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}, {16, 1}};
      types(s, kTypes);
      break;
    }
    case 4: kind4_types(s); break;
    case 9: describe(s, 2, 3); describe(s, 3, 3); describe(s, 4, 4); break;
    case 10: describe(s, 2, 3); break;
    case 11: {
      static constexpr Type kTypes[] = {{1, 1},  {2, 5},  {3, 3},  {4, 10}, {5, 1}, {6, 1}, {7, 1},  {9, 3},
                                        {11, 5}, {12, 3}, {13, 3}, {14, 3}, {15, 2}};
      types(s, kTypes);
      break;
    }
    case 14: describe(s, 2, 1); describe(s, 3, 3); describe(s, 4, 3); break;
    case 20: {
      static constexpr Type kTypes[] = {{2, 12}, {3, 3}, {4, 4}, {5, 4}, {6, 3}, {7, 3}, {8, 3}};
      types(s, kTypes);
      break;
    }
    case 22: describe(s, 1, 9); break;
    case 30: kind30_types(s); break;
    case 40: {
      static constexpr Type kTypes[] = {{2, 3}, {3, 6}, {4, 5}, {5, 3},  {6, 3},  {7, 3},  {8, 3},  {9, 3},
                                        {10, 3}, {11, 3}, {12, 3}, {13, 3}, {14, 6}, {15, 4}, {16, 4}};
      types(s, kTypes);
      break;
    }
    default: break;
  }
}

void reserve_for_bodies(BinaryCounts* n, CountedField* f) {
  if (f->reserved || f->table < 0) return;
  f->reserved = true;
  ++n->per_body_index;
  ++(f->table == kItemTables ? n->per_body_drawings : n->per_body_items[f->table]);
}

int32_t count_record(PMACSTBL* t, BinaryCounts* n, uint8_t kind, const uint8_t* fixed, uint32_t length,
                     const ParameterSet& v, const ImageCursor& items) {
  PMedConst* c = t->constants;
  switch (kind) {
    case 1:
      // The name is kept only when it ends within its value.
      if (v.has(1) && v.values[1].length > 0 && std::memchr(v.values[1].bytes, 0, v.values[1].length) != nullptr)
        c->medium_name = reinterpret_cast<const char*>(v.values[1].bytes);
      return 0;
    case 2:
      form_layout(t, v);
      return make_line_table(t);
    case 4: page_attributes(t, v, items); return 0;
    case 9: line_range(t, v); return 0;
    case 10:
      if (v.has(2)) c->print_code = static_cast<uint8_t>(v.word(2) == 1 ? c->print_code | 1 : c->print_code & ~1);
      return 0;
    case 11: {
      if (length < 8) return kBadRecord;
      const uint16_t type = v.word(2, 0);
      const uint32_t bytes = v.word(2, 1) * (type == 2 ? 2u : 1u);
      // The record image is one block: a record past 2 GiB is refused.
      if (bytes > kLongestRecord - n->record_length) return kBadLength;
      n->record_length += bytes;
      if (c->form_kind == kBodiesForm && v.word(14) == kLeftOutOfTheMedium) return 0;
      const int table = field_table(type);
      if (c->form_kind == kBodiesForm) {
        CountedField f{{}, table, false, false};
        std::memcpy(f.name, fixed, 8);
        n->fields.push_back(f);
        // A repeated field: its bytes are those of every body's record.
        if (v.word(14) == 1) {
          c->body_record_length += bytes;
          reserve_for_bodies(n, &n->fields.back());
        }
      }
      if (table < 0) return 0;
      if (n->tables.index == UINT16_MAX) return kBadRecord;
      ++n->tables.index;
      uint16_t& count = table == kItemTables ? n->tables.drawings : n->tables.items[table];
      if (count == UINT16_MAX) return kBadRecord;
      ++count;
      return 0;
    }
    case 14:
      if (length < 8) return kBadRecord;
      if (n->tables.index == UINT16_MAX || n->tables.items[kTableSelector0] == UINT16_MAX) return kBadRecord;
      ++n->tables.index;
      ++n->tables.items[kTableSelector0];
      if (v.has(2)) n->tables.literal_size += v.values[2].length + 1;
      if (c->form_kind == kBodiesForm) {
        CountedField f{{}, kTableSelector0, true, false};
        std::memcpy(f.name, fixed, 8);
        n->fields.push_back(f);
      }
      return 0;
    case 20:
      if (n->tables.groups == UINT16_MAX) return kBadRecord;
      ++n->tables.groups;
      count_binary_group(c, v);
      n->in_group = true;
      n->in_body_group = c->form_kind == kBodiesForm && body_code(v);
      if (n->in_body_group && ++n->body_groups > 1) return kBadRecord;  // one body group a form
      return 0;
    case 21: case 50: case 51: case 100: n->in_group = n->in_body_group = false; return 0;
    case 22: c->flags248 |= kConstProgramItems; return 0;
    case 40:
      if (!n->in_group) {
        if (n->tables.figures == UINT16_MAX) return kBadRecord;
        ++n->tables.figures;
      }
      return 0;
    case 30:
      if (length < 8) return kBadRecord;
      // A field the body group places is copied for every further body.
      if (n->in_body_group) {
        CountedField* placed = nullptr;
        for (CountedField& f : n->fields)
          if (std::memcmp(f.name, fixed, 8) == 0) placed = &f;
        if (placed != nullptr && !placed->literal) reserve_for_bodies(n, placed);
      }
      return 0;
    default: return 0;
  }
}

int32_t allocate_binary_tables(PMACSTBL* t, const BinaryCounts& n, MediumError* error) {
  TableCounts counts = n.tables;
  counts.initial_size = n.record_length;
  const PMedConst* c = t->constants;
  if (c->form_kind == kBodiesForm && c->bodies > 1) {
    // Every further body has its own group slot and its copies of the
    // body's fields.
    const uint32_t further = static_cast<uint32_t>(c->bodies - 1);
    bool fits = add_for_bodies(&counts.index, n.per_body_index, further) &&
                add_for_bodies(&counts.drawings, n.per_body_drawings, further) &&
                add_for_bodies(&counts.groups, n.body_groups, further);
    for (int i = 0; i < kItemTables; ++i) fits = fits && add_for_bodies(&counts.items[i], n.per_body_items[i], further);
    if (!fits) {
      *error = {-1, kBadRecord};
      return -1;
    }
  }
  if (allocate_tables(t, counts, error) != 0) return -1;
  t->constants->record_length = n.record_length;
  if (counts.literal_size > 0) {
    t->literals = static_cast<char*>(obtain_block(&t->literal_handle, counts.literal_size, "medium_literals"));
    if (t->literals == nullptr) {
      *error = {-1, kNoMediumTable};
      return -1;
    }
    t->literal_size = counts.literal_size;
  }
  // Fields without an initial value start blank.
  if (t->initial_data != nullptr) std::memset(t->initial_data, ' ', n.record_length);
  return 0;
}

}  // namespace formengine::form_model
