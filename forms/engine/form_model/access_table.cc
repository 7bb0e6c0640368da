// The access table and its tables: one memory block each, created from
// the counts of a loader's counting pass and released in a fixed order.
#include "forms/engine/form_model/access_table.h"

#include <cstring>
#include <utility>

#include "forms/engine/session/pending_parts.h"
#include "forms/platform/printplatform.h"

namespace formengine::form_model {
namespace {

constexpr PaletteEntry kPalette[kPaletteEntries] = {
    {0, 0, 0, 0},       {0, 255, 0, 0},   {255, 255, 255, 0}, {255, 0, 0, 0},   {0, 255, 255, 0}, {255, 255, 0, 0},
    {255, 0, 255, 0},   {0, 0, 255, 0},   {192, 192, 192, 0}, {0, 0, 0, 0},     {0, 128, 0, 0},   {128, 0, 0, 0},
    {0, 128, 128, 0},   {128, 128, 0, 0}, {128, 0, 128, 0},   {0, 0, 128, 0}};

PMedConst make_template() {
  PMedConst c{};
  c.print_code = 6;
  c.decimal_point = '.';
  c.separator = ',';
  c.page68 = 90;
  c.page_flags70 = 1;
  c.percentage = 100;
  c.binding = 1;
  c.page108 = 240;
  c.page110 = 100;
  c.flags = 0x3800;
  c.colour122 = c.line_colour = c.fill_colour = kColourGiven;
  c.fill_pattern = 246;
  c.line_width = 30;
  const uint16_t dashes[8] = {360, 120, 60, 180, 600, 120, 120, 120};
  std::memcpy(c.dashes, dashes, sizeof dashes);
  c.page184[0] = c.page184[1] = -1;
  c.bodies_flag = 1;
  c.flags248 = kConstHeader54Bit7;
  return c;
}

// One block of `size` bytes into *address; false when memory is short.
template <typename T>
bool obtain(MemHandle* handle, T** address, size_t size, const char* name) {
  void* slot = nullptr;
  printplatform::ZqSpgetList list[] = {{&slot, static_cast<uint32_t>(size)}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  *handle = allocate_block(list, &error, name);
  if (*handle == nullptr) return false;
  std::memset(slot, 0, size);
  *address = static_cast<T*>(slot);
  return true;
}

template <typename T>
void drop(MemHandle* handle, T** address) {
  if (*handle != nullptr) ExZqMemSpdel(*handle);
  *handle = nullptr;
  *address = nullptr;
}

constexpr const char* kItemTableNames[kItemTables] = {"medium_selector1", "medium_selector2", "medium_selector4",
                                                       "medium_selector8", "medium_selector16", "medium_selector0"};

void release_group(PMedGroup& group) {
  drop(&group.index_handle, &group.index);
  drop(&group.figure_handle, &group.figures);
  drop(&group.program_items_handle, &group.program_items);
  group.index_count = group.figure_count = group.program_item_count = 0;
}

}  // namespace

size_t item_record_size(int table) {
  switch (table) {
    case kTableSelector0:
      return sizeof(PMedItem);
    case kTableSelector16:
      return sizeof(PMedItemHead) + kLargeTail;
    default:
      return sizeof(PMedItemHead) + kSmallTail;
  }
}

int table_of_selector(uint8_t selector) {
  switch (selector) {
    case 1: return kTableSelector1;
    case 2: return kTableSelector2;
    case 4: return kTableSelector4;
    case 8: return kTableSelector8;
    case 16: return kTableSelector16;
    default: return kTableSelector0;
  }
}

const PMedConst& constants_template() {
  static const PMedConst kTemplate = make_template();
  return kTemplate;
}

const PaletteEntry* default_palette() { return kPalette; }

// The four parts follow each other in one block: each must leave the next
// at its alignment (the list area holds native pointers).
static_assert(sizeof(PMACSTBL) % alignof(PMedList) == 0 && sizeof(PMedList) % alignof(PMedConst) == 0 &&
              sizeof(PMedConst) % alignof(PaletteEntry) == 0);

PMACSTBL* create_access_table() {
  PMACSTBL* table = nullptr;
  PMedList* list = nullptr;
  PMedConst* constants = nullptr;
  PaletteEntry* palette = nullptr;
  printplatform::ZqSpgetList parts[] = {{&table, sizeof(PMACSTBL)},
                                        {&list, sizeof(PMedList)},
                                        {&constants, sizeof(PMedConst)},
                                        {&palette, sizeof(PaletteEntry) * kPaletteEntries},
                                        {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  MemHandle handle = allocate_block(parts, &error, "medium_access_table");
  if (handle == nullptr) return nullptr;
  std::memset(table, 0, sizeof *table);
  std::memset(list, 0, sizeof *list);
  std::memcpy(table->eye_catcher, "PMACSTBL", 8);
  table->handle = handle;
  *constants = constants_template();
  constants->list = list;
  constants->palette = palette;
  std::memcpy(palette, kPalette, sizeof kPalette);
  table->constants = constants;
  return table;
}

int32_t allocate_tables(PMACSTBL* t, const TableCounts& n, MediumError* error) {
  bool ok = true;
  auto get = [&](auto* handle, auto** address, size_t count, size_t size, const char* name) {
    if (ok && count > 0) ok = obtain(handle, address, count * size, name);
  };
  get(&t->index_handle, &t->index, n.index, sizeof(PMedIndex), "medium_index");
  get(&t->group_handle, &t->groups, n.groups, sizeof(PMedGroup), "medium_groups");
  get(&t->figure_handle, &t->figures, n.figures, sizeof(PMedFigure), "medium_figures");
  get(&t->drawing_handle, &t->drawings, n.drawings, kDrawingRecordSize, "medium_drawings");
  for (int i = 0; i < kItemTables; ++i)
    get(&t->item_handles[i], &t->items[i], n.items[i], item_record_size(i), kItemTableNames[i]);
  get(&t->initial_handle, &t->initial_data, n.initial_size, 1, "medium_initial_data");
  get(&t->link_handle, &t->links, n.links, sizeof(PMedLink), "medium_links");
  get(&t->extension_handle, &t->extensions, n.extensions, sizeof(PMedExtension), "medium_extensions");
  get(&t->block_handle, &t->block_table, n.blocks > 1 ? n.blocks + 1 : 0, sizeof(PMedBlock), "medium_blocks");
  get(&t->partition_handle, &t->partitions, n.partitions, sizeof(PMedPartition), "medium_partitions");
  if (!ok) {
    *error = {-1, kNoMediumTable};
    return -1;
  }
  t->index_count = n.index;
  t->group_count = n.groups;
  t->figure_count = n.figures;
  t->drawing_count = n.drawings;
  std::memcpy(t->item_counts, n.items, sizeof n.items);
  t->link_count = n.links;
  t->extension_count = n.extensions;
  PMedConst* c = t->constants;
  c->initial_size = n.initial_size;
  c->index_count = n.index;
  c->counts[4] = n.links;    // 160
  c->counts[6] = n.figures;  // 164
  if (n.blocks > 1) {
    c->block_count = n.blocks;
    reinterpret_cast<uint16_t*>(&t->block_table[0])[1] = n.blocks;
    c->blocks = t->block_table + 1;
  }
  return 0;
}

void* obtain_block(MemHandle* handle, size_t size, const char* name) {
  void* address = nullptr;
  return obtain(handle, &address, size, name) ? address : nullptr;
}

int32_t allocate_group_tables(PMedGroup* g, uint16_t index, uint16_t figures, uint16_t program_items) {
  constexpr size_t kProgramItem = 32;
  if (index > 0 && !obtain(&g->index_handle, &g->index, index * sizeof(PMedIndex), "medium_group_index")) return -1;
  g->index_count = index;
  if (figures > 0 && !obtain(&g->figure_handle, &g->figures, figures * sizeof(PMedFigure), "medium_group_figures"))
    return -1;
  g->figure_count = figures;
  if (program_items > 0 &&
      !obtain(&g->program_items_handle, &g->program_items, program_items * kProgramItem, "medium_group_items"))
    return -1;
  g->program_item_count = program_items;
  return 0;
}

int32_t grow_table(PMACSTBL* t, int item_table) {
  MemHandle* handle;
  uint8_t** address;
  uint16_t* count;
  size_t size;
  if (item_table < 0) {
    handle = &t->index_handle;
    address = reinterpret_cast<uint8_t**>(&t->index);
    count = &t->index_count;
    size = sizeof(PMedIndex);
  } else {
    handle = &t->item_handles[item_table];
    address = &t->items[item_table];
    count = &t->item_counts[item_table];
    size = item_record_size(item_table);
  }
  if (*count == UINT16_MAX) return -1;
  MemHandle grown = nullptr;
  uint8_t* bytes = nullptr;
  if (!obtain(&grown, &bytes, (*count + 1u) * size, "medium_grow")) return -1;
  if (*address != nullptr) std::memcpy(bytes, *address, *count * size);
  if (*handle != nullptr) ExZqMemSpdel(*handle);
  *handle = grown;
  *address = bytes;
  ++*count;
  if (item_table < 0) t->constants->index_count = *count;
  return 0;
}

void order_index(PMedIndex* entries, uint16_t count) {
  // An exchange of neighbours only when the later key is strictly smaller.
  for (uint16_t end = count; end > 1; --end) {
    bool swapped = false;
    for (uint16_t i = 1; i < end; ++i) {
      if (entries[i].position_key < entries[i - 1].position_key) {
        std::swap(entries[i], entries[i - 1]);
        swapped = true;
      }
    }
    if (!swapped) return;
  }
}

void release_tables(PMACSTBL* t) {
  for (uint16_t i = 0; t->groups != nullptr && i < t->group_count; ++i) release_group(t->groups[i]);
  drop(&t->index_handle, &t->index);
  drop(&t->group_handle, &t->groups);
  drop(&t->figure_handle, &t->figures);
  drop(&t->drawing_handle, &t->drawings);
  for (int i = 0; i < kItemTables; ++i) drop(&t->item_handles[i], &t->items[i]);
  drop(&t->initial_handle, &t->initial_data);
  drop(&t->link_handle, &t->links);
  drop(&t->extension_handle, &t->extensions);
  drop(&t->block_handle, &t->block_table);
  drop(&t->partition_handle, &t->partitions);
  drop(&t->layout_handle, &t->record_layout);
  t->occurrence_count = 0;
  drop(&t->program_name_handle, &t->program_names);
  drop(&t->literal_handle, &t->literals);
  drop(&t->line_handle, &t->line_table);
  t->index_count = t->group_count = t->figure_count = t->drawing_count = 0;
  std::memset(t->item_counts, 0, sizeof t->item_counts);
  t->link_count = t->extension_count = t->program_name_count = t->extensions_used = 0;
  t->constants->line_table = nullptr;
  t->constants->blocks = nullptr;
  t->constants->links = nullptr;
}

void release_medium(PMACSTBL* t, bool user_table) {
  if (t == nullptr) return;
  release_tables(t);
  if (t->image_handle != nullptr) ExZqMemSpdel(t->image_handle);
  if (!user_table && t->hand_back != nullptr) t->hand_back(t);
  ExZqMemSpdel(t->handle);
}

PMedItem* item_at(PMACSTBL* t, int item_table, uint16_t index) {
  if (index >= t->item_counts[item_table]) return nullptr;
  return reinterpret_cast<PMedItem*>(t->items[item_table] + index * item_record_size(item_table));
}

PMedItem* drawing_at(PMACSTBL* t, uint16_t index) {
  if (index >= t->drawing_count) return nullptr;
  return reinterpret_cast<PMedItem*>(t->drawings + index * kDrawingRecordSize);
}

PMedItem* indexed_item(PMACSTBL* t, const PMedIndex& entry) {
  if (entry.item_class == kIndexDrawing) return drawing_at(t, entry.item);
  return item_at(t, table_of_selector(entry.selector), entry.item);
}

}  // namespace formengine::form_model
