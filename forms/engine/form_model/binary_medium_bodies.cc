// The bodies of a bodies form read from binary records. Its body group
// stands once in the records, with the fields of the first body; every
// further body gets a copy of each of its fields (but the literals), named
// with the body number and moved down by the body height, and after the
// load a group of its own, with the copies that lie in its lines.
#include <cstring>

#include "forms/engine/form_model/binary_medium_records.h"

namespace formengine::form_model {
namespace {

constexpr uint8_t kBodiesForm = 16;
constexpr uint8_t kRepeatedCopy = 2;
constexpr int kNamePlaces = 6;
constexpr size_t kProgramItemSize = 32;

}  // namespace

int body_number_place(const char* name) {
  for (int i = 0; i < kNamePlaces; ++i)
    if (name[i] == ' ' || name[i] == '\0') return i;
  return -1;
}

void first_body_name(char* name, int place) { std::memcpy(name + place, "001", 3); }

void next_body_name(char* name, int place) {
  for (int i = place + 2; i >= place; --i) {
    if (name[i] != '9') {
      ++name[i];
      return;
    }
    name[i] = '0';
  }
}

bool BinaryFill::bodies_form() const { return t_->constants->form_kind == kBodiesForm; }

PMedIndex* BinaryFill::find_field(const uint8_t* name) {
  PMedIndex* entry = nullptr;
  for (uint16_t i = 0; i < index_used_; ++i)
    if (std::memcmp(t_->index[i].name, name, 8) == 0) entry = &t_->index[i];
  if (entry != nullptr || !bodies_form()) return entry;
  // A field of the bodies is named by its first body's entry.
  char numbered[8];
  std::memcpy(numbered, name, 8);
  const int place = body_number_place(numbered);
  if (place < 0) return nullptr;
  first_body_name(numbered, place);
  for (uint16_t i = 0; i < index_used_; ++i)
    if ((t_->index[i].flags & kRepeatedCopy) != 0 && std::memcmp(t_->index[i].name, numbered, 8) == 0)
      return &t_->index[i];
  return nullptr;
}

int32_t BinaryFill::copy_for_bodies(uint16_t slot) {
  const PMedConst* c = t_->constants;
  PMedIndex& first = t_->index[slot];
  if (c->bodies > 1) {
    const int place = body_number_place((first.flags & kRepeatedCopy) != 0 ? indexed_item(t_, first)->head.name_address
                                                                           : first.name);
    if (place < 0) return kNoBodyNumber;
    if ((first.flags & kRepeatedCopy) == 0) first_body_name(first.name, place);
    first.flags |= kRepeatedCopy;
    copy_into_group(first);
    const bool drawing = first.item_class == kIndexDrawing;
    const int table = drawing ? kItemTables : table_of_selector(first.selector);
    const size_t stride = drawing ? kDrawingRecordSize : item_record_size(table);
    uint16_t& used = drawing ? drawings_used_ : items_used_[table];
    const uint16_t capacity = drawing ? t_->drawing_count : t_->item_counts[table];
    const PMedItem* original = indexed_item(t_, first);
    PMedIndex copy = first;
    for (int32_t body = 2; body <= c->bodies; ++body) {
      // The first pass reserved these for every field the body group places.
      if (index_used_ >= t_->index_count || used >= capacity) return kBadRecord;
      next_body_name(copy.name, place);
      copy.item = used++;
      PMedItem* item = drawing ? drawing_at(t_, copy.item) : item_at(t_, table, copy.item);
      std::memcpy(item, original, stride);
      PMedItemHead& h = item->head;
      const int32_t down = (body - 1) * c->body_height * 10;
      h.line += down;
      h.data_offset = h.base_offset;
      if (drawing) {
        // The line as given, kept beside the column.
        int32_t given = 0;
        std::memcpy(&given, item->large + 16, sizeof given);
        given += down;
        std::memcpy(item->large + 16, &given, sizeof given);
      }
      copy.position_key = position_key(h);
      t_->index[index_used_++] = copy;
      literal_slots_.push_back(false);
      copy_into_group(copy);
    }
    return 0;
  }
  copy_into_group(first);
  return 0;
}

void BinaryFill::trim_index() {
  end_group();
  t_->index_count = index_used_;
  std::memcpy(t_->item_counts, items_used_, sizeof items_used_);
  t_->drawing_count = drawings_used_;
}

int32_t BinaryFill::split_bodies() {
  if (!bodies_form() || body_group_ == nullptr) return 0;
  const PMedConst* c = t_->constants;
  PMedGroup& first = *body_group_;
  const int place = body_number_place(first.name);
  if (place < 0) return kNoBodyNumber;
  first_body_name(first.name, place);
  if (c->bodies <= 1) return 0;
  // The copies of every body, by their position; each body takes those
  // above the line after its last.
  order_index(first.index, first.index_count);
  const PMedIndex* copies = first.index;
  const uint16_t total = first.index_count;
  uint16_t taken = 0;
  auto share = [&](int32_t body) {
    const uint64_t below = uint64_t{static_cast<uint32_t>(c->body_top + body * c->body_height) * 10u} << 16;
    uint16_t n = 0;
    while (taken + n < total && copies[taken + n].position_key <= below) ++n;
    return n;
  };
  const uint16_t first_share = share(1);
  taken = first_share;
  const auto at = static_cast<size_t>(&first - t_->groups);
  const PMedGroup* previous = &first;
  for (int32_t body = 2; body <= c->bodies; ++body) {
    if (at + static_cast<size_t>(body) - 1 >= t_->group_count) return kBadRecord;
    PMedGroup& g = t_->groups[at + static_cast<size_t>(body) - 1];
    g = *previous;
    // Tables of its own: the copied record's blocks stay the first body's.
    g.index_handle = g.figure_handle = g.program_items_handle = nullptr;
    g.index = nullptr;
    g.figures = nullptr;
    g.program_items = nullptr;
    next_body_name(g.name, place);
    g.start = previous->start + previous->height;
    const uint16_t n = share(body);
    if (allocate_group_tables(&g, n, first.figure_count, first.program_item_count) != 0) return kNoMemory;
    if (n > 0) std::memcpy(g.index, copies + taken, n * sizeof(PMedIndex));
    if (first.figure_count > 0) std::memcpy(g.figures, first.figures, first.figure_count * sizeof(PMedFigure));
    if (first.program_item_count > 0)
      std::memcpy(g.program_items, first.program_items, first.program_item_count * kProgramItemSize);
    taken = static_cast<uint16_t>(taken + n);
    previous = &g;
  }
  // Copies below the last body lie in no body.
  first.index_count = first_share;
  return 0;
}

}  // namespace formengine::form_model
