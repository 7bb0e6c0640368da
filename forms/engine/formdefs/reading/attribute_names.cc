// frmdatmn: the attribute names of a definition. Mode 2 returns the
// records of section 1 as they are; mode 1 returns every distinct name
// once, from section 1, then from the named part of section 21 (its first
// records, each led by its length byte), then from section 17.
//
// Section 21 has no length slot: its named part is bounded by the section
// placed after it (see DefinitionView::section_to_next), and a record that
// would pass that bound, or whose length byte is 0, ends the part.
#include <cstring>

#include "forms/engine/formdefs/reading/definition_view.h"

namespace formdefs {
namespace {

constexpr uint8_t kAttributeNamesKind = 4;
constexpr uint32_t kSection1Count = 136;
constexpr uint32_t kSection1Record = 6;
constexpr uint32_t kNamedFirst = 144;
constexpr uint32_t kNamedSecond = 145;
constexpr uint32_t kNamedNameAt = 8;
constexpr uint32_t kNamedShortest = kNamedNameAt + 4;
constexpr uint32_t kSection17Record = 6;
constexpr uint32_t kSection17Terminator = 2;
constexpr uint16_t kExhausted = 0xFFFF;
constexpr uint8_t kNameFlags = 0x10;
constexpr uint8_t kFromSection1 = 0x40, kFromNamed = 0x20, kFromSection17 = 0x10, kSpecial = 0x80;
constexpr uint8_t kSourceNamed = 128;
constexpr int32_t kNoMore = -1;

bool special_code(uint8_t code) { return code == 0x7D || code == 0x7E || code == 0xE6 || code == 0x6D; }
bool same_name(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, 4) == 0; }
const uint8_t* name_of(const FrmdAttrName& record) { return reinterpret_cast<const uint8_t*>(record.name); }

struct Sources {
  const DefinitionView& view;
  SectionBytes section1;
  SectionBytes section21;
  uint32_t named_end;  // of the named part of section 21
  SectionBytes section17;

  explicit Sources(const DefinitionView& v) : view(v) {
    section1 = {v.section(1).data, v.byte(kSection1Count) * kSection1Record};
    if (section1.data == nullptr) section1.length = 0;
    section21 = v.section_to_next(21);
    named_end = measure_named();
    section17 = v.section(17);
    // The terminator is no record.
    section17.length = section17.length < kSection17Terminator ? 0 : section17.length - kSection17Terminator;
    section17.length -= section17.length % kSection17Record;
  }

  uint16_t section1_count() const { return static_cast<uint16_t>(section1.length / kSection1Record); }
  const uint8_t* section1_record(uint32_t n) const { return section1.data + n * kSection1Record; }

  // The end of the named part: its first (byte 144 + byte 145) records
  // that lie wholly in the section, and below the reading's own markers.
  uint32_t measure_named() const {
    if (view.byte(kNamedSecond) == 0) return 0;
    const uint32_t records = view.byte(kNamedFirst) + view.byte(kNamedSecond);
    uint32_t at = 0;
    for (uint32_t n = 0; n < records; ++n) {
      uint8_t length = 0;
      if (!section21.byte(at, &length) || length == 0) break;
      if (!section21.holds(at, length < kNamedShortest ? kNamedShortest : length)) break;
      if (at + length >= kExhausted) break;
      at += length;
    }
    return at;
  }
  // Calls `visit` with each record of the named part and its start until
  // it returns true; true when it did.
  template <typename Visit>
  bool each_named(uint32_t from, uint32_t to, Visit visit) const {
    for (uint32_t at = from; at < to;) {
      const uint8_t length = section21.data[at];
      if (length == 0 || !section21.holds(at, length < kNamedShortest ? kNamedShortest : length)) return false;
      if (visit(section21.data + at, at)) return true;
      at += length;
    }
    return false;
  }
  bool in_section1(const uint8_t* name, uint32_t before) const {
    for (uint32_t n = 0; n < before; ++n) {
      if (same_name(section1_record(n) + 2, name)) return true;
    }
    return false;
  }
  // Names of the named part; `named_only` keeps to the records marked as
  // named (byte 1 bit 7), the ones the reading returns.
  bool in_named(const uint8_t* name, uint32_t before, bool named_only) const {
    return each_named(0, before, [&](const uint8_t* record, uint32_t) {
      return (!named_only || (record[1] & 0x80) != 0) && same_name(record + kNamedNameAt, name);
    });
  }
  bool in_section17(const uint8_t* name, uint32_t before) const {
    for (uint32_t at = 0; at < before; at += kSection17Record) {
      if (same_name(section17.data + at + 2, name)) return true;
    }
    return false;
  }
  bool section17_used() const { return view.byte(kHeaderVersion) > 7; }
};

void give_name(FrmdAttrName& record, const uint8_t* name, uint8_t where, uint8_t source, bool marked) {
  std::memcpy(record.name, name, 4);
  record.where = where;
  record.source_kind = source;
  record.flags = static_cast<uint8_t>(kNameFlags | (marked ? 1 : 0));
}

int32_t section1_record(const Sources& s, FrmdAttrName& record, bool distinct) {
  for (; record.section1_counter < s.section1_count(); ++record.section1_counter) {
    const uint8_t* r = s.section1_record(record.section1_counter);
    if (distinct && s.in_section1(r + 2, record.section1_counter)) continue;
    record.code = r[0];
    give_name(record, r + 2, kFromSection1, 0, (r[1] & 0x80) != 0);
    if (special_code(r[0])) record.where |= kSpecial;
    ++record.section1_counter;
    return 1;
  }
  return 0;
}

int32_t named_record(const Sources& s, FrmdAttrName& record) {
  uint32_t at = record.section21_position;
  const bool found = s.each_named(at, s.named_end, [&](const uint8_t* r, uint32_t start) {
    at = start + r[0];
    const uint8_t* name = r + kNamedNameAt;
    if ((r[1] & 0x80) == 0 || s.in_section1(name, s.section1_count()) || s.in_named(name, start, true)) return false;
    give_name(record, name, kFromNamed, kSourceNamed, (r[1] & 0x08) != 0);
    return true;
  });
  record.section21_position = found ? static_cast<uint16_t>(at) : kExhausted;
  return found ? 1 : 0;
}

int32_t section17_record(const Sources& s, FrmdAttrName& record) {
  for (uint32_t at = record.section17_position; at + kSection17Record <= s.section17.length; at += kSection17Record) {
    const uint8_t* r = s.section17.data + at;
    const uint8_t* name = r + 2;
    if (s.in_section1(name, s.section1_count()) || s.in_named(name, s.named_end, false) || s.in_section17(name, at))
      continue;
    give_name(record, name, kFromSection17, kSourceNamed, (r[1] & 0x80) != 0);
    record.section17_position = static_cast<uint16_t>(at + kSection17Record);
    return 1;
  }
  record.section17_position = kExhausted;
  return 0;
}

// The distinct names: section 1, the named part of section 21, section 17;
// a name also met in a later source is marked with that source's bit.
int32_t next_distinct(const Sources& s, FrmdAttrName& record) {
  if (record.state == 0) {
    if (section1_record(s, record, true) == 1) {
      if (s.in_named(name_of(record), s.named_end, false)) record.where |= kFromNamed;
      if (s.section17_used() && s.in_section17(name_of(record), s.section17.length)) record.where |= kFromSection17;
      return 1;
    }
    record.state = 1;
    record.section1_counter = kExhausted;
  }
  if (record.state == 1) {
    if (record.section21_position != kExhausted && named_record(s, record) == 1) {
      if (s.section17_used() && s.in_section17(name_of(record), s.section17.length)) record.where |= kFromSection17;
      return 1;
    }
    if (!s.section17_used()) return kNoMore;
    record.state = 2;
  }
  if (record.section17_position != kExhausted && section17_record(s, record) == 1) return 1;
  return kNoMore;
}

}  // namespace
}  // namespace formdefs

FORMDEFS_API int32_t frmdatmn(uint8_t level, FrmdHandle* handle, uint8_t* text) {
  using namespace formdefs;
  if (!level_fits(kAttributeNamesKind, level)) return kBadLevel;
  if (handle == nullptr || handle->definition == nullptr || handle->attribute_name == nullptr || text == nullptr)
    return 0;
  const DefinitionView view{handle->definition};
  FrmdAttrName& record = *handle->attribute_name;
  record.flags = record.source_kind = record.where = record.code = 0;
  std::memset(record.name, 0, sizeof record.name);
  const Sources sources(view);
  int32_t result;
  if (level == 2) {
    result = section1_record(sources, record, false) == 1 ? 1 : kNoMore;
  } else {
    record.named_end = static_cast<uint16_t>(sources.named_end);
    result = next_distinct(sources, record);
  }
  if (result != 1) return result;
  char key[5] = {};
  std::memcpy(key, record.name, 4);
  frmdtext(view, 3, key, text);
  return 1;
}
