// The data description records of a program (its part of section 3): one
// record per data item of the source, walked by their stored lengths. A
// local-scope marker (control kind 5, 20 bytes) is passed over; any other
// control record ends the list. Every record is read only when its whole
// length lies inside its area, and its storage, OCCURS and attribute parts
// only when they lie inside the record.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/debug_info/reader/qdi_format.h"

namespace debugengine {

inline constexpr uint32_t kDataHead = 60;       // up to the name
inline constexpr uint32_t kStoragePart = 16;
inline constexpr uint32_t kOccursPart = 20;
inline constexpr uint32_t kScopeMarkerLength = 20;
inline constexpr uint16_t kBitLength = 136;     // attribute code: length counted in bits
inline constexpr uint16_t kGroupItem = 224;     // attribute code: group item

// Result codes of the data description operations.
enum : uint16_t {
  kDataDone = 0,
  kDataNotAvailable = 8,
  kDataNoStorage = 12,
  kDataTargetFailed = 16,
  kDataCountUnreadable = 20,
  kDataCountOutOfRange = 24,
  kDataNoMemory = 100,
};

// ---- fields of a record (its whole length readable) ----
inline bool dd_is_control(const uint8_t* r) { return (r[0] & kControlBit) != 0; }
inline uint16_t dd_length(const uint8_t* r) { return get_u16(r + 8); }
inline uint8_t dd_kind(const uint8_t* r) { return r[10]; }
inline uint8_t dd_level(const uint8_t* r) { return r[11]; }
inline dbi_ref dd_self(const uint8_t* r) { return get_u32(r + 12); }
inline bool dd_has_parent(const uint8_t* r) { return (r[16] & 0x20) != 0; }
inline dbi_ref dd_parent(const uint8_t* r) { return get_u32(r + 32); }
inline bool dd_visible_nested(const uint8_t* r) { return (r[0] & 0x04) != 0; }
inline bool dd_passed_over(const uint8_t* r) { return (r[3] & 0x04) != 0; }  // by member walks and length sums
inline uint8_t dd_class_level(const uint8_t* r) { return r[3] >> 4; }
inline uint16_t dd_name_length(const uint8_t* r) { return get_u16(r + 58); }
inline const uint8_t* dd_name(const uint8_t* r) { return r + kDataHead; }

// The storage, OCCURS and attribute parts; null when absent or when the
// part would reach past the record.
const uint8_t* dd_storage(const uint8_t* r);
const uint8_t* dd_occurs(const uint8_t* r);
uint16_t dd_attribute(const uint8_t* r);  // 0 without attribute part

inline uint32_t dd_stored_length(const uint8_t* storage) { return get_u32(storage + 4); }
inline uint32_t dd_storage_offset(const uint8_t* storage) { return get_u32(storage + 12); }
inline bool dd_downward(const uint8_t* storage) { return (storage[2] & 0x10) != 0; }
inline bool dd_is_table(const uint8_t* occurs) { return occurs != nullptr && (occurs[6] & 0x80) != 0; }
inline bool dd_depending(const uint8_t* occurs) { return occurs != nullptr && (occurs[6] & 0x40) != 0; }
inline uint32_t dd_min_occurs(const uint8_t* occurs) { return get_u32(occurs + 12); }
inline uint32_t dd_max_occurs(const uint8_t* occurs) { return get_u32(occurs + 16); }

// The ordinary record at `ref`, or null (outside the area, shorter than its
// head or its name, or a control record).
const uint8_t* dd_record(prg_node* node, dbi_ref ref);
// The next ordinary record after the one at *ref (scope markers passed),
// with *ref at it; null at a control record, a damaged record or the area's
// end. Each step moves forward, so a walk always ends.
const uint8_t* dd_next(prg_node* node, dbi_ref* ref);
// The first ordinary record of the program's list, with *ref at it.
const uint8_t* dd_first(prg_node* program, dbi_ref* ref);

// A record of a list with a 16-bit length at `length_field`, at or after
// `at` past local-scope markers, with *ref at it: its whole length in the
// area and at least `head` bytes; null at another control record, a
// damaged record or the area's end.
const uint8_t* dd_list_record(prg_node* node, dbi_ref at, dbi_ref* ref, uint32_t head, uint32_t length_field);

// The most records the area of `ref` can hold: a bound for walks along
// stored references, which may loop back.
uint32_t dd_most_records(prg_node* node, dbi_ref ref);

// An allocated (pool 3) copy of the whole record: null for no memory.
uint8_t* dd_copy(const uint8_t* r);

}  // namespace debugengine
