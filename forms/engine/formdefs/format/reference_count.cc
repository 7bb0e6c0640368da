// The size of the conversion driver's sort work table: the largest number of
// references that one of the four pools collects from the input image, found
// by following every reference the way the collectors do: texts of section 11
// from the item list, entries of section 15 from attribute records and
// section 13 records, values of section 19 from the section 18 records that
// attribute records reach (one per flag bit 0x4000, 0x2000, 0x1000), texts of
// section 30 from attribute records and the section 16 records that item
// records reach. Work table entries are numbered from 1, and section 30
// always keeps room for its head's three texts, so its count starts at 4.
//
// Every read is checked against its section's length: a reference that
// leads outside its target section reaches no record and is not counted, the
// same rule the collectors follow, so that they never store more entries
// than this count.
#include <algorithm>
#include <bit>

#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {

namespace {

constexpr uint32_t kItemEntrySize = 16;
constexpr uint16_t kListEnd = 0xFFFF;
constexpr uint8_t kSection13End = 0xFF;
constexpr uint16_t kAttributeFlag = 0x8000;
constexpr uint16_t kValueFlags = 0x4000 | 0x2000 | 0x1000;
constexpr uint8_t kPmdVersionBit = 0x80;

// Integer reads inside one input section; false when they would leave it.
class InputImage {
 public:
  InputImage(const SectionEntry* entries, bool big_endian) : entries_(entries), big_endian_(big_endian) {}

  bool byte(int section, uint32_t at, uint8_t* value) const {
    const SectionEntry& entry = entries_[section];
    if (entry.data == nullptr || at >= entry.length) return false;
    *value = entry.data[at];
    return true;
  }
  bool int16(int section, uint32_t at, uint16_t* value) const {
    const SectionEntry& entry = entries_[section];
    if (entry.data == nullptr || at + 2 > entry.length) return false;
    fcget16(entry.data + at, value, big_endian_ ? 0 : 1);
    return true;
  }

 private:
  const SectionEntry* entries_;
  bool big_endian_;
};

struct PoolCounts {
  uint32_t texts11 = 1;
  uint32_t entries15 = 1;
  uint32_t values19 = 1;
  uint32_t texts30 = 4;
};

struct Addressing {
  bool unit_mode;            // header byte 33 bit 0
  bool class0;               // otherwise class 16 or 17
  bool pmd_version;          // header byte 13 bit 7 (class 0)
  uint32_t section10_start;  // image offset of section 10, for byte mode
};

// In unit mode an item of these types addresses the first text with 0.
bool zero_addresses_text(uint8_t type) {
  uint8_t low = type & 0x0F, high = type >> 4;
  return low == 6 || low == 7 || low == 14 || (high == 4 && low != 5);
}

void count_attribute(const InputImage& image, uint32_t at, PoolCounts& counts) {
  uint8_t flags;
  if (!image.byte(14, at + 2, &flags)) return;
  if (flags & 0x80) ++counts.entries15;
  if (flags & 0x08) ++counts.texts30;
  uint16_t record18, value_flags;
  if ((flags & 0x10) && image.int16(14, at + 14, &record18) && image.int16(18, record18 + 2u, &value_flags)) {
    counts.values19 += std::popcount(static_cast<uint16_t>(value_flags & kValueFlags));
  }
}

void count_item(const InputImage& image, const Addressing& how, uint32_t entry, PoolCounts& counts) {
  uint16_t record_ref = 0, reference;
  image.int16(9, entry, &record_ref);
  if (!image.int16(9, entry + 2, &reference)) return;
  // The item record: a byte offset within section 10 in unit mode, from the
  // start of the image otherwise.
  bool have_record = how.unit_mode || record_ref >= how.section10_start;
  uint32_t record = how.unit_mode ? record_ref : record_ref - how.section10_start;
  uint8_t type = 0, record_flags = 0;
  if (have_record && !image.byte(10, record + 2, &type)) have_record = false;
  if (have_record) image.byte(10, record + 3, &record_flags);
  uint16_t own_reference;
  if (have_record && how.class0 && how.pmd_version && (type & 0x0F) == 14 &&
      image.int16(10, record + 20, &own_reference)) {
    reference = own_reference;
  }
  bool text = how.class0 ? (reference & kAttributeFlag) == 0 : (type >> 4) == 4;
  if (text) {
    if (reference != 0 || (how.unit_mode && zero_addresses_text(type))) ++counts.texts11;
  } else {
    uint32_t attribute = how.unit_mode ? static_cast<uint16_t>(reference << 1) : reference & 0x7FFFu;
    count_attribute(image, attribute, counts);
  }
  uint16_t record16;
  uint8_t flags16;
  if (have_record && (record_flags & 0x10) && image.int16(10, record + 18, &record16) &&
      image.byte(16, record16 + 2u, &flags16) && (flags16 & 0x08)) {
    ++counts.texts30;
  }
}

// Section 13: records led by their length byte, 0xFF ends them; those of
// length 20, 24 and 28 with byte 17 bit 7 name an entry of section 15.
void count_section13(const InputImage& image, PoolCounts& counts) {
  uint8_t length, flags;
  for (uint32_t at = 0; image.byte(13, at, &length) && length != kSection13End && length != 0; at += length) {
    if ((length == 20 || length == 24 || length == 28) && image.byte(13, at + 17, &flags) && (flags & 0x80)) {
      ++counts.entries15;
    }
  }
}

}  // namespace

int32_t fccountrefs(FormDefContext* context, ConvSettings* settings) {
  // A read converts from the file (big-endian); a write from the caller's
  // tables, in the machine's order unless they keep the file's.
  bool big_endian = settings->direction != kWriteDirection || settings->keep_big_endian != 0;
  InputImage image(context->entries, big_endian);
  uint32_t offsets[kSectionCount] = {};
  fcgetoffsets(context, offsets, settings->native_values);  // the converted header, in the output's order
  Addressing how{fcdirbit(context, 1, 0) != 0, settings->definition_class == 0,
                 (settings->version & kPmdVersionBit) != 0, offsets[10]};
  PoolCounts counts;
  uint16_t record_ref;
  for (uint32_t entry = 0; image.int16(9, entry, &record_ref) && record_ref != kListEnd; entry += kItemEntrySize) {
    count_item(image, how, entry, counts);
  }
  count_section13(image, counts);
  return static_cast<int32_t>(std::max({counts.texts11, counts.entries15, counts.values19, counts.texts30}));
}

}  // namespace formdefs
