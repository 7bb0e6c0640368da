// A program compiled with debugging information, as the tests play it: its
// code (a byte image whose start is the load base), its DBUG block and the
// program range and line group tables, in the relative form (offsets, one
// piece each) or the chained form (addresses, chunks of a few entries
// placed apart in an arena, each followed by the next chunk's address).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/checks/runchecks.h"

namespace runchecks_testing {

struct StatementSpec {
  int16_t offset;
  uint32_t line;
  int16_t number;
};
struct GroupSpec {
  uint32_t start;                       // from the base (relative) or the unit's start (chained)
  int16_t copy_book;
  std::vector<StatementSpec> statements;
};
struct UnitSpec {
  uint32_t start;                       // offset of the unit's code in the image
  uint32_t length;
  uint8_t kind;
  std::string name;
  std::vector<GroupSpec> groups;
};

// Writes one table: a single piece, or a chain of chunks of at most
// `per_chunk` entries.
class TableWriter {
 public:
  TableWriter(std::vector<uint8_t>& arena, size_t at, bool chained, size_t per_chunk)
      : arena_(arena), chained_(chained), per_chunk_(per_chunk) {
    open_chunk(at);
  }
  size_t table_start() const { return first_; }
  size_t here() const { return end_; }
  void raw(const void* bytes, size_t size) {
    std::memcpy(&arena_[end_], bytes, size);
    end_ += size;
  }
  template <typename T>
  void put(T value) { raw(&value, sizeof value); }
  // An entry: a new chunk first when this one holds its share.
  void entry(const std::vector<uint8_t>& bytes) {
    if (chained_ && in_chunk_ == per_chunk_) next_chunk();
    raw(bytes.data(), bytes.size());
    ++in_chunk_;
  }
  void next_chunk() {
    size_t next = close_chunk() + 40;  // chunks lie apart
    uintptr_t address = reinterpret_cast<uintptr_t>(&arena_[next]);
    std::memcpy(&arena_[chunk_ + length()], &address, sizeof address);
    open_chunk(next);
  }
  void finish() { close_chunk(); }

 private:
  uint32_t length() const { return static_cast<uint32_t>(end_ - chunk_); }
  void open_chunk(size_t at) {
    if (first_ == SIZE_MAX) first_ = at;
    chunk_ = end_ = at;
    end_ += 4;
    in_chunk_ = 0;
  }
  size_t close_chunk() {
    uint32_t length = this->length();
    std::memcpy(&arena_[chunk_], &length, 4);
    uintptr_t none = 0;
    if (chained_) std::memcpy(&arena_[end_], &none, sizeof none);
    return end_ + sizeof none;
  }
  std::vector<uint8_t>& arena_;
  bool chained_;
  size_t per_chunk_;
  size_t first_ = SIZE_MAX;
  size_t chunk_ = 0, end_ = 0, in_chunk_ = 0;
};

template <typename T>
void append(std::vector<uint8_t>& bytes, T value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  bytes.insert(bytes.end(), p, p + sizeof value);
}

class DebugProgram {
 public:
  static constexpr size_t kRangeTable = 0x1000, kGroupTable = 0x3000;

  DebugProgram(std::vector<UnitSpec> units, bool chained, size_t per_chunk = 100,
               std::vector<std::string> more_names = {})
      : image_(0x8000), chained_(chained) {
    std::memcpy(block_.eye_catcher, "DBUG", 4);
    block_.flags = DBUG_LINE_TABLES | DBUG_EXACT_STATEMENTS;
    std::memcpy(block_.compiled, "20090625101112", 14);
    area_.load_base = reinterpret_cast<uintptr_t>(image_.data());
    area_.format_level = chained ? '!' : 'F';
    area_.debug_block = &block_;
    write_ranges(units, per_chunk, more_names);
    write_groups(units, per_chunk);
  }
  DebugProgram(const DebugProgram&) = delete;

  uintptr_t address(uint32_t offset) const { return area_.load_base + offset; }
  PROGRAM_CONTROL_AREA& area() { return area_; }
  DBUG_BLOCK& block() { return block_; }
  std::vector<uint8_t>& image() { return image_; }
  uint8_t* range_table() { return &image_[kRangeTable]; }
  uint8_t* group_table() { return &image_[kGroupTable]; }

 private:
  uintptr_t table_word(size_t at) const { return chained_ ? area_.load_base + at : at; }

  void write_ranges(const std::vector<UnitSpec>& units, size_t per_chunk, const std::vector<std::string>& more) {
    TableWriter w(image_, kRangeTable, chained_, per_chunk);
    w.put<uint32_t>(static_cast<uint32_t>(units.size()));
    for (const UnitSpec& unit : units) {
      std::vector<uint8_t> entry;
      if (chained_) append<uintptr_t>(entry, area_.load_base + unit.start);
      else append<uint32_t>(entry, unit.start);
      append<uint32_t>(entry, unit.length);
      append<uint16_t>(entry, 0);
      entry.push_back(unit.kind);
      entry.push_back(0);
      w.entry(entry);
    }
    auto name = [&](const std::string& text) {
      w.put<uint8_t>(static_cast<uint8_t>(text.size()));
      w.raw(text.data(), text.size());
    };
    for (const UnitSpec& unit : units) name(unit.name);
    for (const std::string& text : more) name(text);
    w.finish();
    block_.program_range_table = table_word(kRangeTable);
  }

  // Pairs first, then each unit's group list and each group's statements,
  // every list in chunks of its own.
  void write_groups(const std::vector<UnitSpec>& units, size_t per_chunk) {
    TableWriter w(image_, kGroupTable, chained_, per_chunk);
    std::vector<size_t> pair_places;
    for (const UnitSpec& unit : units) {
      std::vector<uint8_t> pair(chained_ ? CHAINED_GROUP_PAIR_SIZE : GROUP_PAIR_SIZE);
      uint32_t count = static_cast<uint32_t>(unit.groups.size());
      std::memcpy(&pair[chained_ ? 8 : 4], &count, 4);
      w.entry(pair);
      pair_places.push_back(w.here() - pair.size());
    }
    for (size_t u = 0; u < units.size(); ++u) {
      if (chained_) w.next_chunk();
      size_t list = w.here();
      uintptr_t word = chained_ && pair_places[u] >= first_chunk_end(units.size(), per_chunk)
                           ? reinterpret_cast<uintptr_t>(&image_[list])
                           : list - kGroupTable;
      std::memcpy(&image_[pair_places[u]], &word, chained_ ? 8 : 4);
      std::vector<size_t> group_places;
      for (const GroupSpec& group : units[u].groups) {
        std::vector<uint8_t> entry;
        append<uint32_t>(entry, group.start);
        append<int16_t>(entry, group.copy_book);
        append<int16_t>(entry, static_cast<int16_t>(group.statements.size()));
        append<uint32_t>(entry, 0);
        w.entry(entry);
        group_places.push_back(w.here() - entry.size());
      }
      for (size_t g = 0; g < units[u].groups.size(); ++g) {
        if (chained_) w.next_chunk();
        uint32_t offset = static_cast<uint32_t>(w.here() - kGroupTable);
        std::memcpy(&image_[group_places[g] + 8], &offset, 4);
        for (const StatementSpec& s : units[u].groups[g].statements) {
          std::vector<uint8_t> entry;
          append<int16_t>(entry, s.offset);
          entry.push_back(0);
          entry.push_back(static_cast<uint8_t>(s.line));
          entry.push_back(static_cast<uint8_t>(s.line >> 8));
          entry.push_back(static_cast<uint8_t>(s.line >> 16));
          append<int16_t>(entry, s.number);
          w.entry(entry);
        }
      }
    }
    w.finish();
    block_.line_group_table = table_word(kGroupTable);
  }

  // The end of the first chunk of pairs in the chained form.
  size_t first_chunk_end(size_t units, size_t per_chunk) const {
    return kGroupTable + 4 + std::min(units, per_chunk) * CHAINED_GROUP_PAIR_SIZE;
  }

  std::vector<uint8_t> image_;
  bool chained_;
  DBUG_BLOCK block_{};
  PROGRAM_CONTROL_AREA area_{};
};

}  // namespace runchecks_testing
