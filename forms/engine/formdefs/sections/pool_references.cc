// The sort work table and the item list walk of the pool collectors.
#include "forms/engine/formdefs/sections/pool_references.h"

namespace formdefs {

bool add_reference(PoolWork* work, const PoolReference& reference) {
  if (work->count + 1 >= work->capacity) return false;
  ++work->count;
  work->references[work->count] = reference;
  work->order[work->count] = static_cast<uint16_t>(work->count);
  return true;
}

void sort_references(PoolWork* work, uint8_t native, bool by_length) {
  const auto key = [&](uint16_t index) {
    const PoolReference& r = work->references[index];
    const uint32_t length = by_length && r.length_field != nullptr ? load16(r.length_field, native) : 0;
    return uint32_t{held_offset(r, native)} << 16 | length;
  };
  // A shell sort on the 1-based index array: the gap halves down to 1 and
  // an entry moves back while the one a gap before it is not smaller.
  uint16_t* order = work->order;
  const uint32_t n = work->count;
  for (uint32_t gap = n / 2; gap > 0; gap /= 2) {
    for (uint32_t i = gap + 1; i <= n; ++i) {
      for (uint32_t j = i; j > gap && key(order[j - gap]) >= key(order[j]); j -= gap) {
        std::swap(order[j], order[j - gap]);
      }
    }
  }
}

int32_t place_sorted(PoolWork* work, uint8_t native, Sharing sharing,
                     const std::function<int32_t(const PoolReference&, uint16_t)>& place) {
  int32_t flags = 0;
  const PoolReference* previous = nullptr;
  uint16_t previous_offset = 0;
  for (uint32_t n = 1; n <= work->count; ++n) {
    const PoolReference& ref = work->references[work->order[n]];
    const uint16_t offset = held_offset(ref, native);
    if (previous != nullptr) {
      const bool same_field = ref.offset_field == previous->offset_field;
      const bool same_offset = offset == previous_offset;
      const bool shares = sharing == Sharing::kSameField    ? same_field
                          : sharing == Sharing::kSameOffset ? same_offset
                                                            : same_field || same_offset;
      if (shares) {
        store16(ref.offset_field, held_offset(*previous, native), native);
        continue;
      }
    }
    const int32_t result = place(ref, offset);
    if (result < 0) return result;
    flags |= result;
    previous = &ref;
    previous_offset = offset;
  }
  return flags;
}

void for_each_item(const ConvSettings* settings, FormDefContext* context, const PoolWork* work,
                   const std::function<void(const ItemEntry&)>& visit) {
  const OutputSection list = output_section(context, 9);
  const OutputSection records = output_section(context, 10);
  const uint8_t native = settings->native_values;
  const bool units = unit_mode(context);
  const bool class0 = settings->definition_class == 0;
  for (uint32_t at = 0;; at += 16) {
    uint8_t* entry = list.at(at, 16);
    if (entry == nullptr || load16(entry, native) == 0xFFFF) break;
    ItemEntry item{entry, nullptr, 0, 0, entry + 2, false, 0};
    const uint16_t record_ref = load16(entry, native);
    const uint32_t section10 = work->old_offsets[10];
    if (units || record_ref >= section10) {
      const uint32_t record = units ? record_ref : record_ref - section10;
      item.record = records.at(record, 3);
      if (item.record != nullptr) {
        item.record_room = records.length - record;
        item.type = item.record[2];
      }
    }
    if (class0 && (settings->version & 0x80) && (item.type & 0x0F) == 14 && item.record_room >= 22) {
      item.reference = item.record + 20;
    }
    const uint16_t reference = load16(item.reference, native);
    item.addresses_text = class0 ? (reference & 0x8000) == 0 : (item.type >> 4) == 4;
    item.attribute = units ? static_cast<uint16_t>(reference << 1) : reference & 0x7FFFu;
    visit(item);
  }
}

}  // namespace formdefs
