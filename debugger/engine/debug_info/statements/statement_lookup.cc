// Statements found by code offset, and the paragraph and section names of a
// statement.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/debug_info/statements/record_lists.h"
#include "debugger/engine/debug_info/statements/statement_table.h"

namespace debugengine {
namespace {


constexpr uint32_t kNameHead = 8;
constexpr uint8_t kSectionBit = 0x20;
constexpr uint8_t kGroupBit = 0x10;
constexpr uint8_t kNameFlagBit = 0x40;

uint32_t entry_number(prg_node* node, dbi_ref ref) { return rec_entry_index(prg_root(node)->stmt_ref, ref); }

struct best_statement {
  uint32_t n = 0;
  uint32_t t = 0;
};

// The best statement of the program's segments in `section` for `offset`
// (`segments`: the unit's, in order).
void search_section(prg_node* program, const std::vector<segment_record>& segments, int16_t section, uint32_t offset,
                    best_statement& best) {
  prg_node* root = prg_root(program);
  const uint32_t f = entry_number(program, program->stmt_ref);
  const uint32_t program_end = entry_number(program, program->stmt_end_ref);
  for (size_t i = 0; i < segments.size(); ++i) {
    const segment_record& current = segments[i];
    bool last = i + 1 == segments.size();
    if (current.section != section || current.base > offset) continue;
    if (!last && segments[i + 1].first_stmt <= f) continue;
    uint32_t end = last ? program_end : segments[i + 1].first_stmt;
    for (uint32_t n = current.first_stmt; n < end; ++n) {
      const uint8_t* entry = rec_stmt_entry(root, n);
      if (entry == nullptr) break;
      if (rec_is_control(entry) || rec_offset_valid(root, rec_entry_offset(entry), n) == 0) continue;
      uint32_t t = rec_entry_offset(entry) + current.base;
      if (t == offset || (t <= offset && (best.n == 0 || t >= best.t))) best = {n, t};
    }
  }
}

name_record* name_of(const uint8_t* record) {
  uint16_t length = get_u16(record + 2);
  uint8_t flag = (record[0] & kNameFlagBit) != 0 ? 1 : 0;
  return svc_make_name(length, flag, record + kNameHead, 4);
}

}  // namespace

int rec_offset_valid(prg_node* root, uint16_t offset, uint32_t n) {
  if (offset != 0) return 1;
  segment_record segment{}, previous{};
  for (uint32_t i = 0; rec_segment_at(root, i, &segment); ++i) {
    if (segment.first_stmt == n) {
      bool new_base = i == 0 || segment.base != previous.base;
      return new_base && segment.base != 0 ? 1 : 0;
    }
    if (segment.first_stmt > n) return 0;
    previous = segment;
  }
  return 0;
}

int rec_stmt_by_offset(prg_node* program, int16_t section, uint32_t offset, stmt_pos* position) {
  if (entry_number(program, program->stmt_end_ref) <= entry_number(program, program->stmt_ref) + 1) return 1;
  best_statement best;
  std::vector<segment_record> segments;
  rec_each_segment(prg_root(program), [&](const segment_record& segment, uint32_t) {
    segments.push_back(segment);
    return true;
  });
  // Nothing in the section: the last statement of the sections before it.
  // Only sections that have segments can hold one, so a section number
  // from a damaged file does not walk every number below it.
  std::vector<int16_t> sections;
  for (const segment_record& segment : segments)
    if (segment.section >= 1 && segment.section <= section) sections.push_back(segment.section);
  std::sort(sections.begin(), sections.end(), std::greater<int16_t>());
  sections.erase(std::unique(sections.begin(), sections.end()), sections.end());
  for (int16_t candidate : sections) {
    if (best.n != 0) break;
    search_section(program, segments, candidate, candidate == section ? offset : UINT32_MAX, best);
  }
  if (best.n == 0) return 1;
  rec_get_statement(program, best.n, position);
  while (position->kind == 1005 && rec_locate_statement(position) == 0) {
  }
  if (best.t != offset) position->request |= kOffsetInside;
  return rec_stmt_names(program, position->stmt_no, position) == 100 ? 100 : 0;
}

int rec_stmt_names(prg_node* program, uint32_t n, stmt_pos* position) {
  position->section_name = nullptr;
  position->paragraph_name = nullptr;
  const uint8_t* paragraph = nullptr;
  const uint8_t* section = nullptr;
  const uint8_t* last_section = nullptr;
  dbi_ref ref = program->sec4_ref;
  for (;;) {
    const uint8_t* record = rec_list_record(program, &ref, kNameHead);
    if (record == nullptr) break;
    uint16_t length = get_u16(record + 2);
    uint32_t size = kNameHead + pad4(length);
    if (dbi_area_span(program, ref, size) == nullptr) break;  // a name past its area
    uint32_t at = get_u32(record + 4);
    if (at > n) break;
    bool is_section = (record[0] & kSectionBit) != 0;
    if (at == n) {
      if (is_section) {
        section = record;
        paragraph = nullptr;
      } else {
        paragraph = record;
      }
    }
    if (is_section) last_section = record;
    ref += size;
  }
  if (paragraph == nullptr && section == nullptr) return 1;
  if (paragraph != nullptr && section == nullptr) section = last_section;
  bool with_section = section != nullptr &&
                      (paragraph == nullptr || (paragraph[0] & kGroupBit) == (section[0] & kGroupBit));
  if (with_section && (position->section_name = name_of(section)) == nullptr) return 100;
  if (paragraph != nullptr && (position->paragraph_name = name_of(paragraph)) == nullptr) {
    nam_free(position->section_name);
    position->section_name = nullptr;
    return 100;
  }
  return 0;
}

}  // namespace debugengine
