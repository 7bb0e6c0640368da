// Looking source characters up in an extension table, and choosing the table
// that an extended entry uses for one call.
#pragma once

#include <cstdint>

#include "forms/aux/codeconv/conversion_handle.h"

namespace codeconv {

// One single-byte or kana lookup: which kinds may hold the key (flag mask),
// which byte index finds it, whether the found number must not lie below the
// kind's first entry, and whether the key sits in entry byte 2 (EUC kana,
// looked up by the byte after SS2) instead of byte 1.
struct ByteLookup {
  uint8_t kind_mask;  // 0: no lookup
  uint8_t index_kind;
  bool bounded;
  bool key_in_byte2;
};

// The table of `options` when it is enabled there, else the link's table when
// the link enables it, else null (no lookups in this call).
const ExtensionTable* choose_extension_table(const ConversionHandle& handle);

const ExtensionEntry* find_byte(const ExtensionTable& table, const ByteLookup& lookup,
                                uint8_t byte);
// Two-byte characters (kind 4) by (b1, b2); SS3 characters (kind 5) by the
// two bytes after SS3.
const ExtensionEntry* find_pair(const ExtensionTable& table, uint8_t b1, uint8_t b2);
const ExtensionEntry* find_triple(const ExtensionTable& table, uint8_t b2, uint8_t b3);
// The grouped search behind both, for any kind, with the group's byte in
// entry byte `group_byte` (1 or 2) and the searched byte in the one after it;
// `index_failed` tells a key whose first byte has no group from a failed
// search within the group. The kind's flag is not tested.
const ExtensionEntry* find_grouped(const ExtensionTable& table, int kind, int group_byte,
                                   uint8_t first, uint8_t second, bool& index_failed);

}  // namespace codeconv
