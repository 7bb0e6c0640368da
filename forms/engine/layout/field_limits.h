// The session's lists around field writes: the upper-limit entries, the
// overflow items with the warning that ends a record, the substitute
// characters of a field that does not fit, and the save area of the
// session's layout state.
#pragma once

#include <cstdint>

#include "forms/platform/printplatform.h"

namespace formengine {

inline constexpr uint32_t kUpperLimitEntries = 16;
inline constexpr uint32_t kUpperLimitKey = 6;
inline constexpr uint32_t kOverflowFirstItems = 2000;
inline constexpr uint32_t kOverflowMoreItems = 200;
inline constexpr uint32_t kSubstituteFirstSize = 4096;

struct UlmtEntry {
  UlmtEntry* next;
  MemHandle handle;
  uint32_t values[2];
  uint8_t key[kUpperLimitKey];
};

struct UpperLimits {
  UlmtEntry* first;
  uint32_t made;
  uint32_t in_use;
};

// One overflow item: the field's mark in the record (or null) and its
// flags (bit 0: the field overflowed).
struct OverflowItem {
  uint8_t* mark;
  uint32_t value;
};

struct OverflowList {
  uint32_t count;
  uint32_t current;
  uint32_t capacity;
  MemHandle handle;
  OverflowItem* items;        // locked while the list is in use
  uint32_t pending;           // the first warning of the record, 0 when none
  uint8_t substitute_kind;    // 3 or 5 from the form's layout flags, else 0
  uint8_t mark_overflow;      // "E" in the output code
  uint8_t mark_blank;         // " " in the output code
};

struct SubstituteRecord {
  MemHandle handle;
  uint8_t* buffer;
  uint32_t size;
  uint8_t single[4];          // the overflow character
  uint8_t single_length;
  uint8_t double_char[4];     // the double-byte substitute character
  uint8_t double_length;
  uint32_t made;              // bytes of the substitute text made
};

struct SavedPageInfo;

struct FieldLimits {
  UpperLimits limits;
  OverflowList overflow;
  SubstituteRecord substitute;
  SavedPageInfo* saved;       // the save area of check writes (saved_info.h)
};

}  // namespace formengine
