/*
 * Turns a code offset into a program unit and then a source position, and fetches names by number,
 * from the range table and the line group table. unit_of scans the unit entries; position_of takes
 * the index it found to the unit's group list, then picks the last group and the last statement
 * entry at or before the offset. Both step through entries with TableChain, which tests them
 * against the chunk's length word. The format level settles whether the tables are chained, and
 * with that the entry sizes and the meaning of start words. Nothing is copied, so the tables must
 * outlive these objects.
 */
#include "runtime/checks/positions/debug_tables.h"

#include <algorithm>
#include <cstdio>

#include "runtime/checks/little_endian.h"

namespace runchecks {
namespace {

// No table of a program has more chunks than this; a longer chain is a
// damaged (or circular) one.
constexpr int kMostChunks = 1 << 16;
constexpr uint32_t kChunkHead = 4;      // a chunk's length word
// Nor more entries in a list than this.
constexpr uint32_t kMostEntries = 1u << 20;

}  // namespace

uint32_t TableChain::length_of(const uint8_t* chunk) const { return read_at<uint32_t>(chunk); }

const uint8_t* TableChain::next_of(const uint8_t* chunk) const {
  if (!chained_) return nullptr;
  // The link lies just past the counted bytes: with a length of 40 it is read at bytes 40 to 47.
  return reinterpret_cast<const uint8_t*>(read_at<uintptr_t>(chunk + length_of(chunk)));
}

bool TableChain::holds(TablePlace place, uint32_t size) const {
  // Positions below 4 are the length word itself. The sum is taken in 64 bits because position
  // 0xFFFFFFF8 plus 12 would wrap to 4 in 32 bits and pass.
  return place.chunk != nullptr && place.position >= kChunkHead &&
         static_cast<uint64_t>(place.position) + size <= length_of(place.chunk);
}

// Entries are not split: in a chunk of length 40, 12-byte entries sit at 4, 16 and 28, and the
// next is at 4 of the following chunk. After false, place no longer marks an entry.
bool TableChain::advance(TablePlace& place, uint32_t size) const {
  place.position += size;
  if (holds(place, size)) return true;
  const uint8_t* next = next_of(place.chunk);
  if (next == nullptr) return false;
  place = {next, kChunkHead};
  return holds(place, size);
}

std::optional<TablePlace> TableChain::place_of(const uint8_t* from, const uint8_t* address) const {
  const uint8_t* chunk = from;
  for (int step = 0; chunk != nullptr && step < kMostChunks; ++step) {
    auto at = reinterpret_cast<uintptr_t>(address), begin = reinterpret_cast<uintptr_t>(chunk);
    if (at >= begin && at < begin + length_of(chunk)) {
      return TablePlace{chunk, static_cast<uint32_t>(address - chunk)};
    }
    chunk = next_of(chunk);
  }
  return std::nullopt;
}

// area_ and chained_ are declared first and so are set before table_address and the TableChain
// members use them.
DebugTables::DebugTables(const PROGRAM_CONTROL_AREA* area, const DBUG_BLOCK* block)
    : area_(area),
      chained_(area->format_level < FORMAT_RELATIVE_TABLES),
      ranges_(table_address(block->program_range_table), chained_),
      groups_(table_address(block->line_group_table), chained_) {}

const uint8_t* DebugTables::table_address(uintptr_t word) const {
  if (area_->format_level < FORMAT_RELATIVE_TABLES) return reinterpret_cast<const uint8_t*>(word);
  return reinterpret_cast<const uint8_t*>(area_->load_base + word);  // both are addresses as integers
}

// An address one below the base wraps to the largest integer, which unit_of's length test rejects.
uintptr_t DebugTables::offset_of(uintptr_t address) const { return chained_ ? address : address - area_->load_base; }

std::optional<uint32_t> DebugTables::unit_count() const {
  const uint8_t* first = ranges_.first();
  if (first == nullptr || !ranges_.holds({first, 4}, 4)) return std::nullopt;
  return std::min(read_at<uint32_t>(first + 4), kMostEntries);
}

std::optional<ProgramUnit> DebugTables::unit_of(uintptr_t offset) const {
  auto units = unit_count();
  if (!units) return std::nullopt;
  const uint8_t* first = ranges_.first();
  uint32_t count = *units;
  TablePlace place{first, 8};
  uint32_t size = range_entry_size();
  if (!ranges_.holds(place, size)) return std::nullopt;
  for (uint32_t i = 0; i < count; ++i) {
    if (i > 0 && !ranges_.advance(place, size)) return std::nullopt;
    const uint8_t* entry = place.chunk + place.position;
    uintptr_t start = chained_ ? read_at<uintptr_t>(entry) : read_at<uint32_t>(entry);
    const uint8_t* rest = entry + (chained_ ? 8 : 4);
    uint32_t length = read_at<uint32_t>(rest);
    // Start is tested first so that the subtraction cannot wrap. With start 0x200 and length 0x80,
    // offset 0x280 still matches; where units touch, the earlier entry wins.
    if (offset >= start && offset - start <= length) return ProgramUnit{i, start, rest[6]};
  }
  return std::nullopt;
}

std::optional<ProgramUnit> DebugTables::first_unit() const {
  const uint8_t* first = ranges_.first();
  auto units = unit_count();
  if (!units || *units == 0 || !ranges_.holds({first, 8}, range_entry_size())) return std::nullopt;
  const uint8_t* entry = first + 8;
  uintptr_t start = chained_ ? read_at<uintptr_t>(entry) : read_at<uint32_t>(entry);
  return ProgramUnit{0, start, entry[(chained_ ? 8 : 4) + 6]};
}

// Unit `unit`'s group list and its number of groups. The pairs are counted
// chunk by chunk; in the first chunk a pair holds the list's offset from
// the table's start, in later chunks its address.
std::optional<TablePlace> DebugTables::group_list(uint32_t unit, uint32_t* count) const {
  const uint8_t* chunk = groups_.first();
  if (chunk == nullptr) return std::nullopt;
  uint32_t remaining = unit;
  for (int step = 0; chunk != nullptr && step < kMostChunks; ++step) {
    uint32_t length = groups_.length_of(chunk);
    // A length below 4 would wrap the subtraction. In the relative form 84 bytes give (84 - 4) / 8
    // = 10 pairs.
    uint32_t pairs = length < kChunkHead ? 0 : (length - kChunkHead) / pair_size();
    if (remaining < pairs) {
      const uint8_t* pair = chunk + kChunkHead + remaining * pair_size();
      uintptr_t word = chained_ ? read_at<uintptr_t>(pair) : read_at<uint32_t>(pair);
      *count = read_at<uint32_t>(pair + (chained_ ? 8 : 4));
      uintptr_t list = chunk == groups_.first() ? reinterpret_cast<uintptr_t>(groups_.first()) + word : word;
      return groups_.place_of(chunk, reinterpret_cast<const uint8_t*>(list));
    }
    // With 10 pairs in the first chunk, unit 12 becomes pair 2 of the second.
    remaining -= pairs;
    chunk = groups_.next_of(chunk);
  }
  return std::nullopt;
}

std::optional<SourcePosition> DebugTables::position_of(const ProgramUnit& unit, uintptr_t offset) const {
  uint32_t groups = 0;
  auto place = group_list(unit.index, &groups);
  groups = std::min(groups, kMostEntries);
  if (!place || groups == 0 || !groups_.holds(*place, GROUP_ENTRY_SIZE)) return std::nullopt;
  // Chained group starts count from the unit's start, relative ones from the load base like the
  // offset itself.
  if (chained_) offset -= unit.start;
  // The last group that starts at or before the offset.
  const uint8_t* chosen = nullptr;
  for (uint32_t i = 0; i < groups; ++i) {
    // A chain that ends early keeps the group chosen so far, unlike unit_of, which gives up.
    if (i > 0 && !groups_.advance(*place, GROUP_ENTRY_SIZE)) break;
    const uint8_t* group = place->chunk + place->position;
    if (read_at<uint32_t>(group) > offset) break;
    chosen = group;
  }
  if (chosen == nullptr) return std::nullopt;
  // Statement offsets count from the group's start. For offset 0x13F and groups at 0x100 and
  // 0x140, the first is chosen and 0x3F remains.
  uintptr_t remaining = offset - read_at<uint32_t>(chosen);
  int16_t entries = read_at<int16_t>(chosen + 6);
  auto statement = groups_.place_of(
      groups_.first(), reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(groups_.first()) + read_at<uint32_t>(chosen + 8)));
  if (entries <= 0 || !statement || !groups_.holds(*statement, STATEMENT_ENTRY_SIZE)) return std::nullopt;
  const uint8_t* found = nullptr;
  for (int16_t i = 0; i < entries; ++i) {
    if (i > 0 && !groups_.advance(*statement, STATEMENT_ENTRY_SIZE)) break;
    const uint8_t* entry = statement->chunk + statement->position;
    int16_t entry_offset = read_at<int16_t>(entry);
    if (entry_offset < 0 || static_cast<uintptr_t>(entry_offset) > remaining) break;
    found = entry;
  }
  if (found == nullptr) return std::nullopt;
  return SourcePosition{read_at<int16_t>(chosen + 4), read_u24(found + 3), read_at<int16_t>(found + 6)};
}

std::optional<std::string_view> DebugTables::name(uint32_t number) const {
  auto count = unit_count();
  if (!count) return std::nullopt;
  const uint8_t* first = ranges_.first();
  uint32_t units = *count;
  // Past the unit entries.
  TablePlace place{first, 8};
  for (uint32_t i = 0; i < units; ++i) {
    if (!ranges_.holds(place, range_entry_size())) return std::nullopt;
    if (i + 1 < units) {
      if (!ranges_.advance(place, range_entry_size())) return std::nullopt;
    } else {
      // Stays in this chunk, since the names may begin in its remaining bytes; two relative units
      // put them at 8 + 2 * 12 = 32.
      place.position += range_entry_size();
    }
  }
  // Counted names one after another; a name that would pass its chunk's
  // end begins the next chunk.
  if (number >= kMostEntries) return std::nullopt;
  for (uint32_t i = 0;; ++i) {
    if (!ranges_.holds(place, 1)) {
      const uint8_t* next = ranges_.next_of(place.chunk);
      if (next == nullptr) return std::nullopt;
      place = {next, kChunkHead};
      if (!ranges_.holds(place, 1)) return std::nullopt;
    }
    uint8_t length = place.chunk[place.position];
    if (!ranges_.holds(place, 1u + length)) return std::nullopt;
    if (i == number) return std::string_view(reinterpret_cast<const char*>(place.chunk + place.position + 1), length);
    place.position += 1u + length;
  }
}

std::string_view format_position(const SourcePosition& position, char (&buffer)[32]) {
  // The longest text is 6 + 1 + 10 + 1 + 6 = 24 characters, so length stays within the 32 bytes.
  // The view points into buffer, which must outlive it.
  int length = position.copy_book != 0
                   ? std::snprintf(buffer, sizeof buffer, "%d-%u.%d", position.copy_book, position.line, position.statement)
                   : std::snprintf(buffer, sizeof buffer, "%u.%d", position.line, position.statement);
  return std::string_view(buffer, static_cast<size_t>(length));
}

}  // namespace runchecks
