// A program's code ranges from the three lists of its record: the named
// entries, the fixed entries (only when there are named ones), the exit
// ranges of the second list (COBOL only) and the statement code of the
// third list, in that order. Every list must lie in the record's area.
#include <string>
#include <vector>

#include "debugger/engine/debug_info/reader/program_record.h"
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/reader/unit_reading.h"

namespace debugengine {
namespace {

constexpr uint32_t kFixedEntry = 12;
constexpr uint32_t kNamedEntryHead = 16;
constexpr uint32_t kThirdHead = 12;
constexpr uint32_t kCallPoint = 8;
// Last offset given to a section whose code runs on into the next one.
constexpr uint32_t kOpenEnd = 0xFFFF;

// Both ends are inclusive, so callers holding an exclusive end pass it less 1.
void append(std::vector<prg_range>& ranges, int16_t section, int16_t kind, int32_t ordinal, uint32_t first,
            uint32_t last) {
  ranges.push_back(prg_range{section, kind, ordinal, first, last});
}

// The list is a 4-byte head with the number of fixed entries, the fixed entries, then the named
// ones. Named entries vary in length, so each is checked twice, first its head and then head plus
// padded name, before the position moves on. They are appended first although stored last.
void entry_ranges(const program_fields& f, const uint8_t* record, uint32_t left, std::vector<prg_range>& ranges) {
  if (f.entries.count <= 0 || f.entries.offset == 0) return;
  need_within(f.entries.offset, 4, left);
  const uint8_t* list = record + f.entries.offset;
  int16_t fixed = get_s16(list);
  if (fixed < 0) unit_damaged();
  uint64_t at = f.entries.offset + 4;
  need_within(at, uint64_t(fixed) * kFixedEntry, left);
  const uint8_t* fixed_entries = record + at;
  at += uint64_t(fixed) * kFixedEntry;
  for (int32_t i = 0; i < f.entries.count; ++i) {
    need_within(at, kNamedEntryHead, left);
    const uint8_t* e = record + at;
    int16_t name_length = get_s16(e + 14);
    if (name_length < 0) unit_damaged();
    need_within(at, kNamedEntryHead + pad4(static_cast<uint32_t>(name_length)), left);
    uint32_t first = get_u32(e + 4);
    // Stored as start and length: 0x100 with length 0x20 gives 0x100-0x11F. The ordinal is the
    // entry's place among the named ones, from 1.
    append(ranges, get_s16(e), kEntryCode, i + 1, first, first + static_cast<uint32_t>(get_s16(e + 12)) - 1);
    at += kNamedEntryHead + pad4(static_cast<uint32_t>(name_length));
  }
  // Fixed entries store an exclusive end instead of a length, and all take ordinal 1.
  for (int16_t i = 0; i < fixed; ++i) {
    const uint8_t* e = fixed_entries + i * kFixedEntry;
    append(ranges, get_s16(e), kEntryCode, 1, get_u32(e + 4), get_u32(e + 8) - 1);
  }
}

void exit_ranges(const unit_reading& reading, const program_fields& f, const uint8_t* record, uint32_t left,
                 std::vector<prg_range>& ranges) {
  if (reading.language != kCobolLanguage || f.second.count <= 0 || f.second.offset == 0) return;
  bool wide = reading.version >= kWideExitRangesVersion;
  uint32_t size = wide ? 16 : 12;
  need_within(f.second.offset, uint64_t(f.second.count) * size, left);
  for (int32_t i = 0; i < f.second.count; ++i) {
    const uint8_t* e = record + f.second.offset + uint64_t(i) * size;
    // The wide form stores an exclusive end, the narrow one the last offset itself: 0x40 and 0x60
    // wide, or 0x40 and 0x5F narrow, both give 0x40-0x5F.
    if (wide) append(ranges, get_s16(e + 12), kExitCode, 0, get_u32(e), get_u32(e + 4) - 1);
    else append(ranges, get_s16(e + 8), kExitCode, 0, get_u32(e), get_u32(e + 4));
  }
}

// False when a call point lies outside the head's range or at offset 0.
bool statement_ranges(const program_fields& f, const uint8_t* record, uint32_t left, std::vector<prg_range>& ranges) {
  // Without a third list there are no call points to contradict it, so the record counts as
  // consistent.
  if (f.third.offset == 0) return true;
  int32_t points = f.third.count < 0 ? 0 : f.third.count;
  need_within(f.third.offset, kThirdHead + uint64_t(points) * kCallPoint, left);
  const uint8_t* head = record + f.third.offset;
  uint32_t first = get_u32(head), end = get_u32(head + 4);
  uint16_t first_section = get_u16(head + 8), last_section = get_u16(head + 10);
  if (last_section < first_section) unit_damaged();
  if (first_section == last_section) {
    append(ranges, static_cast<int16_t>(first_section), kStatementCode, 0, first, end - 1);
  } else {
    // Sections 3 to 5 with first 0x100 and end 0x80 give 0x100-0xFFFF, 0-0xFFFF and 0-0x7F. The
    // counter is wider than the section numbers, so the loop still ends when the last section is
    // 0xFFFF.
    for (uint32_t s = first_section; s <= last_section; ++s)
      append(ranges, static_cast<int16_t>(s), kStatementCode, 0, s == first_section ? first : 0,
             s == last_section ? end - 1 : kOpenEnd);
  }
  for (int32_t i = 0; i < points; ++i) {
    uint32_t offset = get_u32(head + kThirdHead + uint64_t(i) * kCallPoint + 4);
    if (offset == 0 || offset < first || offset > end) return false;
  }
  return true;
}

}  // namespace

// Collects into a vector because the total is known only after all three lists, then copies into
// one block of exact size. On false the ranges are still stored in the node; an empty result
// leaves the node's fields as they were.
bool build_code_ranges(unit_reading& reading, prg_node* node, const uint8_t* record, uint32_t left) {
  program_fields f = decode_program_record(record, reading.old_form);
  std::vector<prg_range> ranges;
  entry_ranges(f, record, left, ranges);
  exit_ranges(reading, f, record, left, ranges);
  bool consistent = statement_ranges(f, record, left, ranges);
  if (!ranges.empty()) {
    node->ranges = static_cast<prg_range*>(unit_alloc(static_cast<uint32_t>(ranges.size() * sizeof(prg_range))));
    std::copy(ranges.begin(), ranges.end(), node->ranges);
    node->range_count = static_cast<int32_t>(ranges.size());
  }
  return consistent;
}

}  // namespace debugengine
