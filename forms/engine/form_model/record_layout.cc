// The program record layout (definition levels 128 and up): formdefs'
// layout entries as a tree of levels and repeats, expanded into one
// occurrence per elementary item and repetition, and every field linked to
// the occurrence it names.
#include <array>
#include <cstring>
#include <vector>

#include "forms/engine/form_model/definition_parts.h"
#include "forms/engine/form_model/medium_scan.h"

namespace formengine::form_model {
namespace {

constexpr uint32_t kLayoutEntry = 24;

struct Node {
  uint32_t at = 0;
  uint8_t level = 0;
  uint16_t repeat = 1;  // 1 when the entry gives none
  int32_t parent = -1;
  uint64_t total = 1;  // the repeats of the node and every ancestor
  std::vector<int32_t> children;
  uint16_t first = 0;  // number of the node's first occurrence
};

struct Tree {
  std::vector<Node> nodes;
  std::vector<int32_t> roots;
  uint32_t occurrences = 0;
};

// The tree of the layout entries: each node the last child of the nearest
// preceding node of a lower level. Totals multiply the repeats of every
// level; a count of occurrences past `limit` refuses the layout.
PartResult build_tree(const DefinitionView& d, uint32_t limit, Tree* tree) {
  auto list = d.section(208);
  if (!list) return PartResult::kDone;
  const uint32_t size = d.h16(248);
  if (!d.has(*list, size)) return PartResult::kOutside;
  std::vector<int32_t> open;
  std::vector<uint64_t> totals;
  for (uint32_t at = *list; at + kLayoutEntry <= *list + size; at += kLayoutEntry) {
    Node n;
    n.at = at;
    n.level = d.u8(at + 1);
    n.repeat = d.u16(at + 6) != 0 ? d.u16(at + 6) : uint16_t{1};
    while (!open.empty() && tree->nodes[static_cast<size_t>(open.back())].level >= n.level) open.pop_back();
    n.parent = open.empty() ? -1 : open.back();
    const int32_t self = static_cast<int32_t>(tree->nodes.size());
    if (n.parent < 0) tree->roots.push_back(self);
    else tree->nodes[static_cast<size_t>(n.parent)].children.push_back(self);
    const uint64_t total = n.repeat * (n.parent < 0 ? 1 : totals[static_cast<size_t>(n.parent)]);
    if (total > limit) return PartResult::kRefused;
    totals.push_back(total);
    n.total = total;
    tree->nodes.push_back(std::move(n));
    open.push_back(self);
  }
  for (size_t i = 0; i < tree->nodes.size(); ++i) {
    if (!tree->nodes[i].children.empty()) continue;
    tree->occurrences += static_cast<uint32_t>(totals[i]);
    if (tree->occurrences > limit) return PartResult::kRefused;
  }
  return PartResult::kDone;
}

// An elementary item of the program record that no field describes: an
// attribute byte below 16, flag bit 6 clear and byte 9 equal to 16.
bool elementary(const DefinitionView& d, uint32_t at) {
  return d.u8(at + 4) < 16 && (d.u8(at + 5) & 0x40) == 0 && d.u8(at + 9) == 16;
}

uint32_t occurrence_limit(const PMedConst& c) {
  return c.record_length > 0 && c.record_length < UINT16_MAX ? c.record_length : UINT16_MAX;
}

// Levels 128 to 131 give every elementary occurrence an item of its own.
bool has_layout_items(const DefinitionView& d) { return d.h8(13) >= 128 && d.h8(13) < kLayoutItemLevel; }

struct Expansion {
  PMACSTBL* t;
  const DefinitionView& d;
  Tree& tree;
  uint16_t next = 0;
  std::vector<uint32_t> entries{};  // the layout entry of each occurrence

  // A repeated node repeats its subtree; each repetition gives the
  // occurrences below it a subscript (up to three).
  void walk(int32_t index, std::array<int16_t, 3> subscripts, int depth) {
    Node& n = tree.nodes[static_cast<size_t>(index)];
    for (uint32_t r = 1; r <= n.repeat; ++r) {
      std::array<int16_t, 3> here = subscripts;
      int deeper = depth;
      if (n.repeat > 1 && deeper < 3) here[static_cast<size_t>(deeper++)] = static_cast<int16_t>(r);
      if (!n.children.empty()) {
        for (int32_t child : n.children) walk(child, here, deeper);
        continue;
      }
      PMedOccurrence& o = t->record_layout[next++];
      o.number = next;
      entries.push_back(n.at);
      if (n.first == 0) n.first = o.number;
      o.first = n.first;
      char name[7] = {};
      std::memcpy(name, d.at(n.at + 16, 6), 6);
      o.program_name = PMedFindPrgName(t, name);
      for (int i = 0; i < 4; ++i) o.subscripts[i] = i < deeper ? here[static_cast<size_t>(i)] : int16_t{-1};
      o.value2 = d.u16(n.at + 2);
      o.value22 = d.u16(n.at + 22);
      o.class_byte = elementary(d, n.at) ? 16 : 0;
    }
  }
};

template <typename Visit>
void each_item(PMACSTBL* t, Visit&& visit) {
  for (int table = 0; table < kItemTables; ++table)
    for (uint16_t i = 0; i < t->item_counts[table]; ++i) visit(item_at(t, table, i)->head);
  for (uint16_t i = 0; i < t->drawing_count; ++i) visit(drawing_at(t, i)->head);
}

// Every field names its occurrence by its sequence number: it takes the
// occurrence's program data name, first occurrence and subscripts, and the
// data offset of the first item of the first occurrence (a field before a
// layout item) as its base offset.
void link_fields(PMACSTBL* t) {
  const uint16_t count = t->occurrence_count;
  std::vector<int64_t> first_offset(count + 1u, -1);
  each_item(t, [&](PMedItemHead& h) {
    if (h.sequence >= 1 && h.sequence <= count && t->record_layout[h.sequence - 1].first == h.sequence &&
        first_offset[h.sequence] < 0)
      first_offset[h.sequence] = h.data_offset;
  });
  each_item(t, [&](PMedItemHead& h) {
    if (h.sequence < 1 || h.sequence > count) return;
    const PMedOccurrence& o = t->record_layout[h.sequence - 1];
    if (o.program_name != nullptr) h.program_name = o.program_name;
    h.first_occurrence = o.first;
    std::memcpy(h.occurrences, o.subscripts, sizeof o.subscripts);
    h.base_offset = first_offset[o.first] >= 0 ? static_cast<uint32_t>(first_offset[o.first]) : h.data_offset;
  });
}

// The layout items: one selector-0 item of kind 3 per elementary
// occurrence, in the slots after the fields, with the entry's length
// (value at 2), its offset in the program record (value at 22) and the
// occurrence's number, and the entry's name.
void fill_layout_items(PMACSTBL* t, const DefinitionView& d, const std::vector<uint32_t>& entries) {
  uint32_t count = 0;
  for (uint16_t i = 0; i < t->occurrence_count; ++i) count += t->record_layout[i].class_byte == 16 ? 1 : 0;
  if (count > t->item_counts[kTableSelector0]) return;
  uint16_t slot = static_cast<uint16_t>(t->item_counts[kTableSelector0] - count);
  for (uint16_t i = 0; i < t->occurrence_count; ++i) {
    const PMedOccurrence& o = t->record_layout[i];
    if (o.class_byte != 16 || slot >= t->item_counts[kTableSelector0]) continue;
    PMedItemHead& h = item_at(t, kTableSelector0, slot++)->head;
    h.kind = kItemLayout;
    h.flags = 0x02;
    h.count = 1;
    h.occurrences[0] = -1;
    h.pitch = kDefaultPitch;
    h.line = h.column = 10;
    h.length = o.value2;
    h.data_offset = o.value22;
    h.sequence = o.number;
    const uint32_t at = entries[i] + 16;
    std::memcpy(h.name, d.at(at, 6), 6);
    h.name_address = reinterpret_cast<const char*>(d.at(at, 6));
  }
}

}  // namespace

uint16_t count_layout_items(const PMedConst& c, const DefinitionView& d) {
  if (!has_layout_items(d)) return 0;
  Tree tree;
  if (build_tree(d, occurrence_limit(c), &tree) != PartResult::kDone) return 0;
  uint64_t count = 0;
  for (const Node& n : tree.nodes)
    if (n.children.empty() && elementary(d, n.at)) count += n.total;
  return count > UINT16_MAX ? UINT16_MAX : static_cast<uint16_t>(count);
}

PartResult build_record_layout(PMACSTBL* t, const DefinitionView& d) {
  if (d.h8(13) < 128) return PartResult::kDone;
  PMedConst& c = *t->constants;
  Tree tree;
  if (PartResult r = build_tree(d, occurrence_limit(c), &tree); r != PartResult::kDone) return r;
  if (auto list = d.section(208)) c.record_layout = d.base() + *list;
  if (tree.occurrences == 0) return PartResult::kDone;
  t->record_layout = static_cast<PMedOccurrence*>(
      obtain_block(&t->layout_handle, tree.occurrences * sizeof(PMedOccurrence), "medium_record_layout"));
  if (t->record_layout == nullptr) return PartResult::kNoMemory;
  t->occurrence_count = static_cast<uint16_t>(tree.occurrences);
  Expansion expansion{t, d, tree};
  for (int32_t root : tree.roots) expansion.walk(root, {-1, -1, -1}, 0);
  c.layout_items = static_cast<uint16_t>(tree.occurrences - 1);
  if (has_layout_items(d)) fill_layout_items(t, d, expansion.entries);
  link_fields(t);
  return PartResult::kDone;
}

}  // namespace formengine::form_model
