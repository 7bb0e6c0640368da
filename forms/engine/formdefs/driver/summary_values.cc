// The four summary values the forms print engine sizes its buffers by,
// read from the converted sections: every walk stays inside its section,
// and a list without its 0xFFFF end or a reference past its target ends
// the walk with -903.
#include <algorithm>
#include <cstdint>

#include "forms/engine/formdefs/driver/conversion_driver.h"
#include "forms/engine/formdefs/fields/section_access.h"
#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {
namespace {

// Computes four 16-bit header values from the widths of the converted items. SummaryWalk holds
// bounded views of the output sections and resolves references from group members to list entries
// to item records. Class 16 and 17 need one pass over the item list; other classes also walk the
// group bodies and the section 13 records. Results gather in a Values and reach the header only
// after the walks succeed. The sections must already be placed and, in byte mode, the item
// references moved.
constexpr uint16_t kListEnd = 0xFFFF;
constexpr uint32_t kItemEntrySize = 16;
constexpr uint32_t kMemberSize = 4;
constexpr uint8_t kSection13End = 0xFF;
// Byte positions of the four values in the output header.
constexpr uint32_t kValue100 = 100, kValue106 = 106, kValue124 = 124, kValue126 = 126;

struct Item {
  uint16_t width8 = 0;
  uint16_t width10 = 0;
  uint8_t type = 0;
};

// Looks at the low four bits only and leaves out 6, 8, 9 and 10: type 0x47 counts, type 0x48 does
// not.
bool counted_type(uint8_t type) {
  const uint8_t low = type & 0x0F;
  return low < 6 || low == 7 || low > 10;
}
// Independent of counted_type: type 0x48 is apart yet not counted.
bool apart(uint8_t type) { return (type & 0x40) != 0; }

class SummaryWalk {
 public:
  SummaryWalk(FormDefContext* context, ConvSettings* settings, const uint32_t* new_offsets,
              const uint32_t* old_offsets)
      : native_(settings->native_values),
        units_(unit_mode(context)),
        list_(section_bytes(context, kOutputEntryBase + 9)),
        records_(section_bytes(context, kOutputEntryBase + 10)),
        bodies_(section_bytes(context, kOutputEntryBase + 12)),
        section13_(section_bytes(context, kOutputEntryBase + 13)),
        new_offsets_(new_offsets),
        old_offsets_(old_offsets) {}

  // The item of the list entry at `at`; false when it lies outside.
  bool item(uint32_t at, Item* item) const {
    uint16_t record = 0;
    if (!list_.int16(at, native_, &record) || !list_.int16(at + 8, native_, &item->width8) ||
        !list_.int16(at + 10, native_, &item->width10)) {
      return false;
    }
    uint32_t in_section = record;
    // In byte mode the record reference is an image offset on the output side, so the new offset
    // of section 10 is taken off; in unit mode it is used as it stands.
    if (!units_) {
      if (record < new_offsets_[10]) return false;
      in_section = record - new_offsets_[10];
    }
    return records_.byte(in_section + 2, &item->type);
  }
  // The list entry a group member addresses (old image offsets in byte
  // mode: the members keep what the file held).
  bool member_entry(uint16_t reference, uint32_t* at) const {
    if (units_) {
      *at = reference * 2u;
    } else {
      if (reference < old_offsets_[9]) return false;
      *at = reference - old_offsets_[9];
    }
    // The whole 16-byte entry must lie in the list, not just its first field.
    return list_.holds(*at, kItemEntrySize);
  }

  const uint8_t native_;
  const bool units_;
  const SectionBytes list_, records_, bodies_, section13_;
  const uint32_t* new_offsets_;
  const uint32_t* old_offsets_;
};

struct Values {
  uint32_t v100 = 0, v106 = 0, v124 = 0, v126 = 0;
};

// Every list entry up to the 0xFFFF one: -903 when the end is missing or an
// item record lies outside section 10.
template <typename Visit>
int32_t each_item(const SummaryWalk& walk, Visit visit) {
  for (uint32_t at = 0;; at += kItemEntrySize) {
    uint16_t record = 0;
    // The bounded read also ends the loop when the list has no end entry.
    if (!walk.list_.int16(at, walk.native_, &record)) return kUnconvertible;
    if (record == kListEnd) return 0;
    Item item;
    if (!walk.item(at, &item)) return kUnconvertible;
    visit(item);
  }
}

int32_t class16_values(const SummaryWalk& walk, Values* values) {
  return each_item(walk, [&](const Item& item) {
    // For these classes 124 and 126 are sums over the items, while 100 is the largest single
    // width.
    values->v124 += std::max(item.width8, item.width10);
    if (apart(item.type)) values->v126 += item.width10;
    values->v100 = std::max<uint32_t>(values->v100, item.width10);
  });
}

// The group bodies of section 12: the largest sums of their members.
int32_t group_values(const SummaryWalk& walk, uint32_t member_start, Values* values) {
  const SectionBytes& bodies = walk.bodies_;
  for (uint32_t at = 0;;) {
    uint16_t head = 0;
    if (!bodies.int16(at, walk.native_, &head)) return kUnconvertible;
    if (head == kListEnd) return 0;
    uint32_t sum_a = 0, sum_b = 0;
    // Members start behind the body head and run in 4-byte steps to 0xFFFF. With an 8-byte head
    // and two members, they stand at 8 and 12, the end at 16 and the next body at 18.
    uint32_t member = at + member_start;
    for (;; member += kMemberSize) {
      uint16_t first = 0, reference = 0;
      if (!bodies.int16(member, walk.native_, &first)) return kUnconvertible;
      if (first == kListEnd) break;
      if (!bodies.int16(member + 2, walk.native_, &reference)) return kUnconvertible;
      // A member with bit 15 set addresses no list entry here and adds nothing.
      if ((reference & 0x8000) != 0) continue;
      uint32_t entry = 0;
      Item item;
      if (!walk.member_entry(reference, &entry) || !walk.item(entry, &item)) return kUnconvertible;
      if (counted_type(item.type)) sum_a += std::max(item.width8, item.width10);
      if (apart(item.type)) sum_b += item.width10;
    }
    // Sums are kept per body and only the largest survives; value 126 is handled the same way.
    values->v124 = std::max(values->v124, sum_a);
    values->v126 = std::max(values->v126, sum_b);
    at = member + 2;
  }
}

// Groups come first, then single items, so 124 and 126 become the larger of the best group sum and
// the best single item. Members of widths 12 and 20, both counted, give 32 for 124 even though no
// item exceeds 20. A file without section 12 relies on the items alone.
int32_t class0_values(const SummaryWalk& walk, uint32_t member_start, Values* values) {
  if (walk.bodies_.data != nullptr) {
    if (int32_t code = group_values(walk, member_start, values); code != 0) return code;
  }
  const int32_t code = each_item(walk, [&](const Item& item) {
    values->v100 = std::max<uint32_t>(values->v100, item.width10);
    if (apart(item.type)) {
      // Value 106 is the one sum here, over apart items across the whole list.
      values->v106 += item.width10;
      values->v126 = std::max<uint32_t>(values->v126, item.width10);
    }
    if (counted_type(item.type)) values->v124 = std::max<uint32_t>({values->v124, item.width8, item.width10});
  });
  if (code != 0) return code;
  const SectionBytes& records = walk.section13_;
  if (records.data == nullptr) return 0;
  for (uint32_t at = 0;;) {
    uint8_t length = 0;
    if (!records.byte(at, &length)) return kUnconvertible;
    if (length == kSection13End) return 0;
    // A zero length would never advance the walk.
    if (length == 0) return kUnconvertible;
    // Only records of these lengths hold a width at byte 14 that can raise value 100; others are
    // stepped over.
    if (length == 20 || length == 24 || length == 28) {
      uint16_t width = 0;
      if (!records.int16(at + 14, walk.native_, &width)) return kUnconvertible;
      values->v100 = std::max<uint32_t>(values->v100, width);
    }
    at += length;
  }
}

}  // namespace

// Returns 0 without touching the header when there is no item list. A failed walk is recorded and
// leaves the four header values as they were.
int32_t fcsummary(FormDefContext* context, ConvSettings* settings, const uint32_t* new_offsets,
                  const uint32_t* old_offsets, FormDefError* error) {
  const SummaryWalk walk(context, settings, new_offsets, old_offsets);
  if (walk.list_.data == nullptr) return 0;
  Values values;
  int32_t code = 0;
  if (settings->definition_class == 16 || settings->definition_class == 17) {
    code = class16_values(walk, &values);
    // Class 16 and 17 store the same sum at 106 and 126.
    values.v106 = values.v126;
  } else {
    // When writing a file without the PMD layout the converted bodies have 8-byte heads; otherwise
    // they have 28.
    const bool file_heads = settings->direction == kWriteDirection && !pmd_file(settings);
    code = class0_values(walk, file_heads ? 8 : 28, &values);
  }
  if (code != 0) return refuse(error, code);
  uint8_t* header = context->entries[kOutputEntryBase].data;
  const uint8_t native = settings->native_values;
  // Each value is cut to its low 16 bits when stored.
  store16(header + kValue100, static_cast<uint16_t>(values.v100), native);
  store16(header + kValue106, static_cast<uint16_t>(values.v106), native);
  store16(header + kValue124, static_cast<uint16_t>(values.v124), native);
  store16(header + kValue126, static_cast<uint16_t>(values.v126), native);
  return 0;
}

}  // namespace formdefs
