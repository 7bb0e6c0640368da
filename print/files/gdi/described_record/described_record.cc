// The walk keeps one level per nesting depth (at most kWalkLevels): the
// node, the occurrence of it being walked (repeated groups are walked once
// per occurrence, each at its own place), and the print column in force on
// the path. An item's place is its offset from the root's plus, for every
// enclosing repeated group, the occurrence index times the occurrence
// length; an item in a later occurrence carries no print column.

#include "print/files/gdi/described_record/described_record.h"

#include <algorithm>
#include <cstring>

namespace printfiles {
namespace {

// More node visits than this mean a link cycle.
constexpr uint64_t kVisitLimit = 1u << 20;
constexpr uint8_t kFirstTableWord = 0x80;

struct Level {
  const PRINT_ITEM_DESCRIPTOR* node = nullptr;
  uint32_t occurrence = 0;
  PrintColumn column;                   // column 0: none
};

class Walk {
 public:
  Walk(const DescribedRecord& record, RunSink& sink) : r_(record), sink_(sink) {}

  int32_t run() {
    if (r_.root == nullptr) return tail();
    levels_[0].node = r_.root;
    int depth = 0;
    bool descend = true;
    while (true) {
      if (++visits_ > kVisitLimit) return kWalkBroken;
      if (descend) {
        Outcome outcome = visit(depth);
        if (outcome.result != 0) return outcome.result;
        if (outcome.end) break;
        const PRINT_ITEM_DESCRIPTOR* child = outcome.enter ? resolve<PRINT_ITEM_DESCRIPTOR>(levels_[depth].node->first_child) : nullptr;
        if (child != nullptr) {
          if (depth + 1 >= kWalkLevels) return kWalkBroken;
          levels_[depth + 1] = Level{child, 0, levels_[depth].column};
          ++depth;
          continue;
        }
      }
      // On from this node: its next occurrence (a repeated group), its next
      // sibling, or back up to the parent.
      Level& level = levels_[depth];
      if (depth == 0) break;
      const PRINT_ITEM_DESCRIPTOR* node = level.node;
      bool group = node->first_child != 0 && !(node->flags & PRINT_ITEM_PRINTABLE) && !covered(node, depth);
      if (group && level.occurrence + 1 < node->occurrences) {
        ++level.occurrence;
        const auto* child = resolve<PRINT_ITEM_DESCRIPTOR>(node->first_child);
        if (depth + 1 >= kWalkLevels) return kWalkBroken;
        levels_[depth + 1] = Level{child, 0, level.column};
        ++depth;
        descend = true;
        continue;
      }
      if (const auto* sibling = resolve<PRINT_ITEM_DESCRIPTOR>(node->next_sibling)) {
        level = Level{sibling, 0, levels_[depth - 1].column};
        descend = true;
        continue;
      }
      --depth;
      descend = false;
    }
    return tail();
  }

 private:
  struct Outcome {
    int32_t result = 0;
    bool end = false;                   // the walk is over
    bool enter = false;                 // walk the node's children
  };

  template <typename T>
  const T* resolve(uintptr_t reference) const {
    if (reference == 0) return nullptr;
    return reinterpret_cast<const T*>(r_.offsets ? r_.table_base + reference : reference);
  }

  static bool covered(const PRINT_ITEM_DESCRIPTOR* node, int depth) {
    return depth > 0 && (node->flags & PRINT_ITEM_COVERED);
  }

  // What enclosing repeated groups add to an item's place.
  uint64_t occurrence_shift(int depth) const {
    uint64_t shift = 0;
    for (int d = 0; d < depth; ++d) shift += static_cast<uint64_t>(levels_[d].occurrence) * levels_[d].node->length;
    return shift;
  }

  Outcome visit(int depth) {
    Level& level = levels_[depth];
    const PRINT_ITEM_DESCRIPTOR* node = level.node;
    Outcome outcome;
    if (covered(node, depth)) {
      // Its bytes go with the next plain run.
      if (node->flags & PRINT_ITEM_PRINTABLE) visited_ += node->occurrences;
      outcome.end = visited_ >= r_.printable_count;
      return outcome;
    }
    if (node->print_column != 0 && sink_.takes_column_marks() && !below_repeated_group(depth)) {
      if (int32_t result = mark_column(node); result != 0) return {result};
    }
    if (node->print_column != 0 && node->column_pitch != 0) level.column = {node->print_column, node->column_pitch};
    if (!(node->flags & PRINT_ITEM_PRINTABLE)) {
      outcome.enter = true;
      return outcome;
    }
    visited_ += node->occurrences;
    uint64_t shift = occurrence_shift(depth);
    if (node->offset < r_.root->offset) return {kWalkBroken};
    uint64_t place = node->offset - r_.root->offset + shift;
    if (place > r_.length) return {kWalkBroken};
    if (mark_ < place) {
      if (int32_t result = sink_.plain_run(r_.data + mark_, static_cast<uint32_t>(place - mark_)); result != 0) {
        return {result};
      }
    }
    const CHARACTER_ATTRIBUTE_ENTRY* attributes = entry_of(node);
    if (attributes == nullptr) return {kWalkBroken};
    uint64_t length = static_cast<uint64_t>(node->occurrences) * node->length;
    bool cut = place + length > r_.length;
    if (cut) length = r_.length - place;
    const PrintColumn* column = level.column.column != 0 && shift == 0 ? &level.column : nullptr;
    if (int32_t result = sink_.item_run(r_.data + place, static_cast<uint32_t>(length), *attributes, column);
        result != 0) {
      return {result};
    }
    mark_ = place + length;
    outcome.end = cut || visited_ >= r_.printable_count;
    return outcome;
  }

  bool below_repeated_group(int depth) const {
    for (int d = 0; d < depth; ++d) {
      if (levels_[d].node->occurrences > 1) return true;
    }
    return false;
  }

  // The gap up to a descriptor's own bytes, then its print column.
  int32_t mark_column(const PRINT_ITEM_DESCRIPTOR* node) {
    uint64_t place = node->offset >= r_.root->offset ? node->offset - r_.root->offset : mark_;
    place = std::min<uint64_t>(place, r_.length);
    if (mark_ < place) {
      if (int32_t result = sink_.plain_run(r_.data + mark_, static_cast<uint32_t>(place - mark_)); result != 0) {
        return result;
      }
      mark_ = place;
    }
    sink_.column_mark({node->print_column, node->column_pitch});
    return 0;
  }

  // The item's attribute entry: the only one, or the one its index data
  // item selects (1 to the largest index); null when out of range.
  const CHARACTER_ATTRIBUTE_ENTRY* entry_of(const PRINT_ITEM_DESCRIPTOR* node) const {
    int64_t index = 1;
    if (node->index_reference != 0) {
      int32_t value = 0;
      uintptr_t where = r_.offsets ? r_.index_base + node->index_reference : node->index_reference;
      std::memcpy(&value, reinterpret_cast<const void*>(where), sizeof value);
      if (value < 1 || static_cast<uint32_t>(value) > node->largest_index) return nullptr;
      index = value;
    }
    if (node->attribute_table == 0) return nullptr;
    if (!r_.offsets) {
      const auto* table = reinterpret_cast<const uintptr_t*>(node->attribute_table);
      return reinterpret_cast<const CHARACTER_ATTRIBUTE_ENTRY*>(table[index - 1]);
    }
    const auto* table = resolve<PRINT_ATTRIBUTE_REFERENCE>(node->attribute_table);
    const PRINT_ATTRIBUTE_REFERENCE& reference = table[index - 1];
    uintptr_t base = (reference.base_selector & kFirstTableWord) ? r_.second_table_base : r_.first_table_base;
    return reinterpret_cast<const CHARACTER_ATTRIBUTE_ENTRY*>(base + reference.offset);
  }

  int32_t tail() {
    if (mark_ >= r_.length) return 0;
    uint64_t plain_end = r_.length;
    if (r_.newer_tail) plain_end = std::min<uint64_t>(std::max<uint64_t>(r_.described_part_length, mark_), r_.length);
    if (mark_ < plain_end) {
      if (int32_t result = sink_.plain_run(r_.data + mark_, static_cast<uint32_t>(plain_end - mark_)); result != 0) {
        return result;
      }
    }
    if (plain_end < r_.length) {
      return sink_.national_tail(r_.data + plain_end, static_cast<uint32_t>(r_.length - plain_end));
    }
    return 0;
  }

  const DescribedRecord& r_;
  RunSink& sink_;
  Level levels_[kWalkLevels];
  uint64_t mark_ = 0;
  uint64_t visited_ = 0;
  uint64_t visits_ = 0;
};

}  // namespace

namespace {

// The program's bases references resolve against: descriptor and table
// offsets from format level 48 on, and the data area of index items, as
// the description's base selector chooses them.
void set_bases(const PROGRAM_CONTROL_AREA* area, uint8_t base_flags, DescribedRecord& r) {
  r.offsets = area->format_level >= 48;
  r.first_table_base = reinterpret_cast<uintptr_t>(area->file_descriptor_base);
  r.second_table_base = reinterpret_cast<uintptr_t>(area->word_68);
  r.table_base = (base_flags & 0x80) ? r.second_table_base : r.first_table_base;
  switch (base_flags & 0x60) {
    case 0x40:
      r.index_base = area->frame_block != nullptr ? reinterpret_cast<uintptr_t>(area->frame_block->method_word) : 0;
      break;
    case 0x20: r.index_base = reinterpret_cast<uintptr_t>(area->rcb); break;
    default: r.index_base = reinterpret_cast<uintptr_t>(area->data_base);
  }
}

}  // namespace

DescribedRecord described_record_of(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  const PrintFileExtension* extension = print_file_extension(file);
  DescribedRecord r;
  r.data = static_cast<const uint8_t*>(extension->described_data);
  r.length = extension->described_length;
  r.root = static_cast<const PRINT_ITEM_DESCRIPTOR*>(extension->root_descriptor);
  r.printable_count = extension->printable_count;
  r.newer_tail = area->format_level >= 66 && (extension->layout_flags & PRINT_NEWER_TAIL);
  r.described_part_length = extension->described_part_length;
  set_bases(area, extension->base_flags, r);
  return r;
}

DescribedRecord attributed_record_of(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  const PrintFileExtension* extension = print_file_extension(file);
  DescribedRecord r;
  if (extension->attributed_flags & PRINT_DESCRIBED_RECORD) {
    r.data = static_cast<const uint8_t*>(extension->attributed_data);
    r.length = extension->attributed_length;
    r.root = static_cast<const PRINT_ITEM_DESCRIPTOR*>(extension->attributed_root);
    r.printable_count = extension->attributed_budget;
  } else {
    r.data = static_cast<const uint8_t*>(file->record_area);
    r.length = static_cast<uint32_t>(file->record_length);
  }
  uint32_t leading = extension->leading_part_length;
  r.newer_tail = (extension->attributed_flags & PRINT_NEWER_TAIL) && leading != 0 && leading < r.length;
  r.described_part_length = leading;
  set_bases(area, extension->attributed_base, r);
  return r;
}

int32_t walk_described_record(const DescribedRecord& record, RunSink& sink) { return Walk(record, sink).run(); }

}  // namespace printfiles
