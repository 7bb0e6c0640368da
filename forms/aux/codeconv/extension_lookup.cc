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
// the byte index, then search it for `second`.
const ExtensionEntry* find_in_group(const ExtensionTable& table, int kind, uint8_t flag,
                                    uint8_t first, uint8_t second) {
  if ((table.kindFlags & flag) == 0) return nullptr;
  const ExtensionEntry* entries = table.entries;
  const uint32_t* index = table.byteIndex[kind];
  uint32_t lo = index[first];
  if (lo < table.firstEntry[kind]) return nullptr;
  // The group's first byte: byte 1 for two-byte keys, byte 2 (after SS3) for
  // three-byte keys; the searched byte is the one after it.
  auto group_byte = [kind](const ExtensionEntry& e) { return kind == kKindPair ? e.key1 : e.key2; };
  auto search_byte = [kind](const ExtensionEntry& e) { return kind == kKindPair ? e.key2 : e.key3; };
  if (group_byte(entries[lo]) != first) return nullptr;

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
    uint8_t here = search_byte(entries[mid]);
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
  return find_in_group(table, kKindPair, kFlagPair, b1, b2);
}

const ExtensionEntry* find_triple(const ExtensionTable& table, uint8_t b2, uint8_t b3) {
  return find_in_group(table, kKindTriple, kFlagTriple, b2, b3);
}

}  // namespace codeconv
