// Paragraph and section names looked up in a program's name list. The list
// runs in statement order; a paragraph belongs to the last section record
// before it.
#include <cstring>
#include <vector>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/locations/source_positions.h"
#include "debugger/engine/debug_info/statements/record_lists.h"

namespace debugengine {
namespace {

constexpr uint32_t kNameHead = 8;
constexpr uint8_t kNameFlagBit = 0x40;
constexpr uint8_t kSectionBit = 0x20;
constexpr uint8_t kGroupBit = 0x10;

// The name record at or after *ref, whole inside its area, and its length;
// null at the list's end.
const uint8_t* label_at(prg_node* program, dbi_ref* ref, uint32_t* size) {
  const uint8_t* record = rec_list_record(program, ref, kNameHead);
  if (record == nullptr) return nullptr;
  *size = kNameHead + pad4(get_u16(record + 2));
  return dbi_area_span(program, *ref, *size) != nullptr ? record : nullptr;
}

bool is_section(const uint8_t* record) { return (record[0] & kSectionBit) != 0; }
uint32_t statement_of(const uint8_t* record) { return get_u32(record + 4); }

bool named(const uint8_t* record, const name_record* name) {
  const bool flagged = (record[0] & kNameFlagBit) != 0;
  return get_u16(record + 2) == name->length && flagged == (name->flag != 0) &&
         std::memcmp(record + kNameHead, name_bytes(name), name->length) == 0;
}

// The first paragraph named `name` inside a section named `section`; a
// paragraph of a grouped section (bit 4) must be grouped too.
const uint8_t* qualified_label(prg_node* program, const name_record* section, const name_record* name) {
  dbi_ref ref = 0;
  while (const uint8_t* holder = rec_find_section_label(program, section, ref, &ref)) {
    uint32_t size = 0;
    for (const uint8_t* at = label_at(program, &ref, &size); at != nullptr && !is_section(at);
         ref += size, at = label_at(program, &ref, &size)) {
      if (named(at, name) && ((holder[0] & kGroupBit) == 0 || (at[0] & kGroupBit) != 0)) return at;
    }
  }
  return nullptr;
}

struct label_match {
  const uint8_t* record;
  uint32_t section;  // ordinal of the section it lies in, 0 before the first
};

}  // namespace

const uint8_t* rec_find_section_label(prg_node* program, const name_record* section, dbi_ref reference,
                                      dbi_ref* next) {
  dbi_ref ref = reference != 0 ? reference : program->sec4_ref;
  uint32_t size = 0;
  for (const uint8_t* at = label_at(program, &ref, &size); at != nullptr; at = label_at(program, &ref, &size)) {
    ref += size;
    if (is_section(at) && named(at, section)) {
      *next = ref;
      return at;
    }
  }
  *next = 0;
  return nullptr;
}

const uint8_t* rec_find_label(prg_node* program, const name_record* section, const name_record* name,
                              uint32_t preference) {
  if (section != nullptr) return qualified_label(program, section, name);
  std::vector<label_match> matches;
  uint32_t sections = 0, stop_section = 0;
  dbi_ref ref = program->sec4_ref;
  uint32_t size = 0;
  for (const uint8_t* at = label_at(program, &ref, &size); at != nullptr; ref += size, at = label_at(program, &ref, &size)) {
    if (is_section(at)) {
      ++sections;
      if (preference != 0 && statement_of(at) <= preference) stop_section = sections;
    }
    if (!named(at, name)) continue;
    if (preference == 0) return at;
    matches.push_back({at, sections});
  }
  const label_match* before = nullptr;
  for (const label_match& m : matches) {
    if (m.section == stop_section) return m.record;
    if (m.section < stop_section && (before == nullptr || m.section > before->section)) before = &m;
  }
  if (before != nullptr) return before->record;
  for (const label_match& m : matches)
    if (m.section > stop_section) return m.record;
  return nullptr;
}

}  // namespace debugengine
