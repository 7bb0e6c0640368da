#include "outside/iconvbridge/extension_builder.h"

#include <algorithm>

namespace iconvbridge {

using namespace codeconv;

namespace {

// The byte by which a kind is indexed, and the byte searched after it.
uint8_t indexed_byte(const ExtensionRule& r) { return r.kind == 5 ? r.key[1] : r.key[0]; }
uint8_t next_byte(const ExtensionRule& r) { return r.kind == 5 ? r.key[2] : r.key[1]; }

}  // namespace

const ExtensionTable& ExtensionTableBuilder::build() {
  std::stable_sort(rules_.begin(), rules_.end(), [](const ExtensionRule& a, const ExtensionRule& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (indexed_byte(a) != indexed_byte(b)) return indexed_byte(a) < indexed_byte(b);
    return next_byte(a) < next_byte(b);
  });
  entries_.clear();
  for (const ExtensionRule& r : rules_) {
    ExtensionEntry e{};
    e.key1 = r.key[0];
    e.key2 = r.key[1];
    e.key3 = r.key[2];
    e.resultKind = r.result_kind;
    std::copy(r.result, r.result + 3, e.result);
    entries_.push_back(e);
  }
  // Two entries that match nothing a lookup of byte b asks for: one with
  // every key byte 0x00 (used for b != 0) and one with 0xFF (for b == 0).
  const uint32_t zero_sentinel = static_cast<uint32_t>(entries_.size());
  entries_.push_back(ExtensionEntry{0, 0x00, 0x00, 0x00, 0, {0, 0, 0}});
  entries_.push_back(ExtensionEntry{0, 0xFF, 0xFF, 0xFF, 0, {0, 0, 0}});
  auto sentinel_for = [zero_sentinel](unsigned b) { return b == 0 ? zero_sentinel + 1 : zero_sentinel; };

  table_ = ExtensionTable{};
  table_.entries = entries_.data();
  for (int kind = 1; kind < kKindCount; ++kind) {
    auto first = std::find_if(rules_.begin(), rules_.end(), [kind](auto& r) { return r.kind == kind; });
    auto count = std::count_if(rules_.begin(), rules_.end(), [kind](auto& r) { return r.kind == kind; });
    table_.firstEntry[kind] = static_cast<uint32_t>(first - rules_.begin());
    table_.entryCount[kind] = static_cast<uint32_t>(count);
    if (count > 0) table_.kindFlags |= static_cast<uint8_t>(1u << (kind - 1));

    // Group starts; a byte without a group keeps the start of the nearest
    // group below it (never a value above it, so that a group's end is found
    // by the first larger index), or a sentinel when there is none.
    bool seen_group = false;
    uint32_t last_start = 0;
    for (unsigned b = 0; b < 256; ++b) {
      uint32_t start = table_.firstEntry[kind];
      uint32_t end = start + table_.entryCount[kind];
      while (start < end && indexed_byte(rules_[start]) < b) ++start;
      if (start < end && indexed_byte(rules_[start]) == b) {
        table_.byteIndex[kind][b] = last_start = start;
        seen_group = true;
      } else {
        table_.byteIndex[kind][b] = seen_group ? last_start : sentinel_for(b);
      }
    }
  }
  return table_;
}

}  // namespace iconvbridge
