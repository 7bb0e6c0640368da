#include "forms/aux/codeconv/extension_lookup.h"

namespace codeconv {
namespace {

constexpr uint8_t kFlagPair = 0x08;
constexpr uint8_t kFlagTriple = 0x10;
constexpr int kKindPair = 4;
constexpr int kKindTriple = 5;

bool enables(int32_t use) { return use == 1 || use == 2; }

// Entries of one kind are grouped by their first indexed byte and sorted
// within the group by the next key byte: find the group of `first` through
// the byte index, then search it for `second`. `group_byte` is the entry
// byte (1 or 2) that holds `first`; the one after it holds `second`.
const ExtensionEntry* find_in_group(const ExtensionTable& table, int kind, int group_byte,
                                    uint8_t first, uint8_t second, bool* index_failed) {
  const ExtensionEntry* entries = table.entries;
  const uint32_t* index = table.byteIndex[kind];
  auto key = [](const ExtensionEntry& e, int byte) {
    return byte == 1 ? e.key1 : byte == 2 ? e.key2 : e.key3;
  };
  uint32_t lo = index[first];
  if (lo < table.firstEntry[kind] || key(entries[lo], group_byte) != first) {
    if (index_failed != nullptr) *index_failed = true;
    return nullptr;
  }

  // The group ends where the index of a later byte points past its start.
  uint32_t end = table.firstEntry[kind] + table.entryCount[kind];
  for (unsigned next = first + 1u; next <= 255; ++next) {
    if (index[next] > lo) {
      end = index[next];
      break;
    }
  }
  uint32_t hi = end - 1;

  for (;;) {
    uint32_t mid = (lo + hi) / 2;
    uint8_t here = key(entries[mid], group_byte + 1);
    if (here == second) return &entries[mid];
    if (hi <= lo) return nullptr;
    if (here < second) {
      if (hi == mid) return nullptr;
      lo = mid + 1;
    } else {
      if (lo == mid) return nullptr;
      hi = mid - 1;
    }
  }
}

}  // namespace

const ExtensionTable* choose_extension_table(const ConversionHandle& handle) {
  const ConversionOptions* options = handle.options;
  if (options != nullptr && options->extensionTable != nullptr &&
      (enables(options->extensionUse) || enables(options->extensionUseAlt))) {
    return options->extensionTable;
  }
  const ExtensionLink* link = handle.extensionLink;
  if (link != nullptr && link->table != nullptr && link->enabled != 0) return link->table;
  return nullptr;
}

const ExtensionEntry* find_byte(const ExtensionTable& table, const ByteLookup& lookup,
                                uint8_t byte) {
  if ((table.kindFlags & lookup.kind_mask) == 0) return nullptr;
  uint32_t n = table.byteIndex[lookup.index_kind][byte];
  if (lookup.bounded && n < table.firstEntry[lookup.index_kind]) return nullptr;
  const ExtensionEntry& entry = table.entries[n];
  uint8_t key = lookup.key_in_byte2 ? entry.key2 : entry.key1;
  return key == byte ? &entry : nullptr;
}

const ExtensionEntry* find_pair(const ExtensionTable& table, uint8_t b1, uint8_t b2) {
  if ((table.kindFlags & kFlagPair) == 0) return nullptr;
  return find_in_group(table, kKindPair, 1, b1, b2, nullptr);
}

const ExtensionEntry* find_triple(const ExtensionTable& table, uint8_t b2, uint8_t b3) {
  if ((table.kindFlags & kFlagTriple) == 0) return nullptr;
  return find_in_group(table, kKindTriple, 2, b2, b3, nullptr);
}

const ExtensionEntry* find_grouped(const ExtensionTable& table, int kind, int group_byte,
                                   uint8_t first, uint8_t second, bool& index_failed) {
  index_failed = false;
  return find_in_group(table, kind, group_byte, first, second, &index_failed);
}

}  // namespace codeconv
