// The conversion of formdefs' tables into a medium: the checks of the
// definition, the counting pass, the tables, the items and the block table.
#include "forms/engine/form_model/definition_conversion.h"

#include <cstring>
#include <vector>

#include "forms/engine/form_model/definition_parts.h"
#include "forms/engine/form_model/field_items.h"
#include "forms/engine/session/pending_parts.h"
#include "forms/platform/printplatform.h"

namespace formengine::form_model {
namespace {

// The item a field list entry makes, none for an entry of a later body.
ItemChoice item_choice(const FieldEntry& e, const std::vector<bool>& later_bodies) {
  ItemChoice choice = choose_item(e.type);
  if (!choice.literal && e.ordinal < later_bodies.size() && later_bodies[e.ordinal]) choice.table = kItemTables;
  return choice;
}

bool count_items(const DefinitionView& d, const std::vector<bool>& later_bodies, TableCounts* n) {
  return walk_field_list(d, [&](const FieldEntry& e) {
    ItemChoice choice = item_choice(e, later_bodies);
    if (choice.table == kItemTables) return true;
    if (n->index == UINT16_MAX || n->items[choice.table] == UINT16_MAX) return false;
    ++n->index;
    ++n->items[choice.table];
    if (choice.table == kTableSelector0 && extension_data(d, e)) ++n->extensions;
    if (choice.literal) n->literal_size += d.u16(e.item + 10) + 1u;
    return true;
  });
}

void place(std::vector<int32_t>& places, uint32_t ordinal, int32_t index) {
  if (places.size() <= ordinal) places.resize(ordinal + 1, -1);
  places[ordinal] = index;
}

int32_t fill_items(PMACSTBL* t, const DefinitionView& d, const ConversionSession& s,
                   const std::vector<bool>& later_bodies, ListPlaces* places) {
  uint16_t next[kItemTables] = {};
  uint16_t index = 0;
  bool ok = walk_field_list(d, [&](const FieldEntry& e) {
    ItemChoice choice = item_choice(e, later_bodies);
    if (choice.table == kItemTables) return true;
    if (index >= t->index_count || next[choice.table] >= t->item_counts[choice.table]) return false;
    if (convert_field_item(t, d, e, choice, next[choice.table], &t->index[index], s) != 0) return false;
    place(places->fields, e.ordinal, index);
    ++next[choice.table];
    ++index;
    return true;
  });
  if (!ok) return -1;
  // Drawing items follow the fields in the index.
  auto drawings = drawing_entries(d);
  if (!drawings || drawings->size() != t->drawing_count || index + drawings->size() > t->index_count) return -1;
  for (uint16_t i = 0; i < t->drawing_count; ++i) {
    fill_drawing(t, d, (*drawings)[i], i, &t->index[index]);
    place(places->drawings, (*drawings)[i].ordinal, index);
    ++index;
  }
  return 0;
}

// Drawing items, free figures, groups and partitions: counted before any
// table exists. False when a list lies outside the definition or holds
// more entries than a count allows.
bool count_parts(PMACSTBL* t, const DefinitionView& d, TableCounts* n) {
  auto drawings = drawing_entries(d);
  auto figures = figure_list(d);
  auto groups = count_groups(d);
  auto partitions = count_partitions(d, t->constants->form_kind);
  if (!drawings || !figures || !groups || !partitions) return false;
  if (n->index + drawings->size() > UINT16_MAX) return false;
  n->drawings = static_cast<uint16_t>(drawings->size());
  n->index = static_cast<uint16_t>(n->index + n->drawings);
  n->figures = count_free_figures(d, *figures);
  n->groups = *groups;
  n->partitions = *partitions;
  n->links = t->constants->counts[4];  // 160
  t->constants->partitions = static_cast<uint8_t>(*partitions);
  return true;
}

// The error pair of a part that could not be built.
MediumError part_error(PartResult result, const MediumError& error) {
  switch (result) {
    case PartResult::kNoMemory: return {-1, kNoMediumTable};
    case PartResult::kRefused: return {kKindLevel, error.detail};
    default: return {kKindUnusable, error.detail};
  }
}

// Each item's program data name, from the program-name table by item name.
void link_program_names(PMACSTBL* t) {
  for (uint16_t n = 0; n < t->program_name_count; ++n) {
    const PMedProgramName& name = t->program_names[n];
    for (int table = 0; table < kItemTables; ++table)
      for (uint16_t i = 0; i < t->item_counts[table]; ++i) {
        PMedItem* item = item_at(t, table, i);
        if (item->head.program_name == nullptr && std::memcmp(item->head.name, name.item_name, 6) == 0)
          item->head.program_name = name.program_name;
      }
  }
}

// Blocks of the page: a 16-byte head (byte 1 bit 7: every block has the
// first entry's lengths), then 8-byte entries of two 16-bit twips lengths.
int32_t fill_blocks(PMACSTBL* t, const DefinitionView& d) {
  uint16_t count = t->constants->block_count;
  if (count < 2) return 0;
  auto list = d.section(540);
  if (!list || !d.has(*list, 16)) return -1;
  bool same = (d.u8(*list + 1) & 0x80) != 0;
  for (uint16_t i = 0; i < count; ++i) {
    uint32_t entry = *list + 16 + 8u * (same ? 0 : i);
    if (!d.has(entry, 4)) return -1;
    t->block_table[i + 1].lengths[0] = d.u16(entry) * kUnitsPerTwip;
    t->block_table[i + 1].lengths[1] = d.u16(entry + 2) * kUnitsPerTwip;
  }
  return 0;
}

int32_t allocate_literals(PMACSTBL* t, uint32_t size) {
  if (size == 0) return 0;
  void* slot = nullptr;
  printplatform::ZqSpgetList list[] = {{&slot, size}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  t->literal_handle = allocate_block(list, &error, "medium_literals");
  if (t->literal_handle == nullptr) return -1;
  t->literals = static_cast<char*>(slot);
  t->literal_size = size;
  t->literal_used = 0;
  return 0;
}

// The slots of the sections the conversion reads: per-line pitches, group,
// field and drawing item lists, item, attribute and data arrays, group
// records, figure list, name list, figure-group list, data and initial
// value bases, palette, font table, link descriptors, text table, linked
// texts, definition texts, block list, partition list.
constexpr uint32_t kSectionSlots[] = {64,  160, 164, 168, 176, 180, 184, 188, 200, 204,
                                      320, 332, 336, 512, 516, 524, 528, 532, 536, 540, 616};

int32_t refuse(PMACSTBL* t, MediumError* error, MediumError pair) {
  release_tables(t);
  *error = pair;
  return -1;
}

}  // namespace

int32_t convert_definition(PMACSTBL* t, const DefinitionView& d, const ConversionSession& s, MediumError* error) {
  if (!d.has(0, kDefinitionHeaderSize)) return refuse(t, error, {kKindUnusable, error->detail});
  if (d.h8(13) >= kLevelLimit) return refuse(t, error, {kKindLevel, error->detail});
  if ((s.list_flags & 1) != 0 && ((d.h8(36) >> 2) & 1) != ((s.list_flags >> 1) & 1))
    return refuse(t, error, {kKindPrinterKind, error->detail});
  for (uint32_t slot : kSectionSlots)
    if (!d.slot_sound(slot)) return refuse(t, error, {kKindUnusable, error->detail});
  t->source = kSourceFormdefs;
  t->code_kind = s.code_kind;
  if (convert_header(t, d, s) != 0) return refuse(t, error, {-1, kNoMediumTable});
  if (d.h8(13) >= 128) {
    bool memory = false;
    if (build_program_names(t, d, s, &memory) != 0)
      return refuse(t, error, memory ? MediumError{-1, kNoMediumTable} : MediumError{kKindUnusable, error->detail});
  }
  TableCounts counts;
  const std::vector<bool> later_bodies = later_body_fields(d);
  const uint16_t layout_items = count_layout_items(*t->constants, d);
  if (!count_items(d, later_bodies, &counts) || !count_parts(t, d, &counts) ||
      counts.items[kTableSelector0] > UINT16_MAX - layout_items)
    return refuse(t, error, {kKindUnusable, error->detail});
  counts.items[kTableSelector0] = static_cast<uint16_t>(counts.items[kTableSelector0] + layout_items);
  counts.blocks = t->constants->block_count;
  counts.initial_size = t->constants->record_length;
  if (allocate_literals(t, counts.literal_size) != 0 || allocate_tables(t, counts, error) != 0)
    return refuse(t, error, {-1, kNoMediumTable});
  ListPlaces places;
  if (fill_items(t, d, s, later_bodies, &places) != 0 || fill_blocks(t, d) != 0)
    return refuse(t, error, {kKindUnusable, error->detail});
  if (auto figures = figure_list(d)) fill_free_figures(t, d, *figures);
  PartResult part = build_record_layout(t, d);
  if (part == PartResult::kDone) part = build_groups(t, d, places);
  if (part == PartResult::kDone) part = build_partitions(t, d);
  if (part == PartResult::kDone) part = build_links(t, d);
  if (part != PartResult::kDone) return refuse(t, error, part_error(part, *error));
  link_program_names(t);
  t->constants->index_count = t->index_count;
  return 0;
}

}  // namespace formengine::form_model
