// Fetch and store of a resolved data item in the debuggee: the storage
// extent of a reference (subscripts, reference modification, bit items),
// the storage length of a descriptor level, the bit shifts of bit items,
// and the value record of an item read from or written to its storage.
//
// Every routine answers 0 done, 1 a message handed back (for the two
// lowest ones: the storage cannot be reached) or 100 no memory; misuse is
// an internal error. Addresses, offsets and lengths are 64-bit: an extent
// that leaves the debuggee's user address space is refused with 4369.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// Where the user address space of an x86-64 process ends.
inline constexpr uint64_t kUserSpaceEnd = uint64_t{1} << 47;
// The longest item a fetch or store allocates for; a longer length comes
// from damaged debug information and is refused with 4369.
inline constexpr uint64_t kMaxItemBytes = uint64_t{1} << 26;

inline constexpr uint16_t kNoStorage = 4369;
inline constexpr uint16_t kEmptyGroup = 4384;
inline constexpr uint16_t kNoObjectClass = 4388;
inline constexpr uint16_t kRuntimeUnavailable = 4393;
inline constexpr uint16_t kObjectNotFollowed = 4394;
inline constexpr uint16_t kObjectNotAvailable = 4399;

// Writes `length` bytes at an absolute debuggee address: 0, 1 not
// writable, 100. A zero address is an internal error.
uint16_t nam_write_item(uint64_t address, uint32_t length, prg_node* program, const void* bytes);

// The address and byte length of the storage the reference names, and for
// a bit item the first bit within the first byte (0-7, from the high bit).
uint16_t nam_item_extent(const item_desc* chain, const data_ref* ref, uint64_t* address, uint32_t* length,
                         msg_rec** message, uint32_t* first_bit);

// The storage bytes of a descriptor level: mode 0 the current length, 1
// the whole table level's current length, 2 and 3 the same declared.
uint32_t nam_item_length(const item_desc* desc, int mode);

// Shift `length` bytes by `count` (0-7) bits into `out` (zeroed first; it
// may not overlap the source): 1 when a bit pushed out was 1, else 0.
int nam_bits_left(const uint8_t* bytes, uint32_t length, uint32_t count, uint8_t* out);
int nam_bits_right(const uint8_t* bytes, uint32_t length, uint32_t count, uint8_t* out);

// Reads the item into a new value record (pool 0): mode 0 normal, 1 raw
// integer use (a table level as its 4-byte storage, a group gives no
// value). A message comes with 1; the record made so far stays in *value.
uint16_t nam_fetch_item(const item_desc* chain, const data_ref* ref, int mode, void** value, msg_rec** message);

// Writes a value already converted to the item's form into its storage.
uint16_t nam_store_item(const item_desc* chain, const data_ref* ref, void* value, msg_rec** message);

}  // namespace debugengine
