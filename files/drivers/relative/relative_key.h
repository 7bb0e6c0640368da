// The RELATIVE KEY item of a relative file and the record numbers it
// holds: the item as the compiled description gives it, the largest number
// it can hold, its conversion into a record number before a keyed request
// and back after a sequential READ or WRITE, and the report of the
// conditions those conversions meet. Shared by the relative drivers of
// every file system.
#pragma once

#include <cstdint>

#include "files/drivers/native/native_frame.h"

namespace recdrivers {

// RelativeKeyItem.type
inline constexpr uint8_t kKeyDisplay = 2;      // unsigned display digits of the program's code set
inline constexpr uint8_t kKeyBigEndian = 4;    // binary, most significant byte first
inline constexpr uint8_t kKeyNative = 5;       // binary, least significant byte first
                                               // any other type: packed decimal

struct RelativeKeyItem {
  uint8_t* data;                        // null when the file declares no item
  uint8_t type;
  uint8_t length;                       // in bytes
  uint8_t digits;
};

// The item the file declares (its data null when none).
RelativeKeyItem relative_key_item(const FileControlBlock* file);

// The largest record number the file's item can hold: 10^n - 1 for an item
// of n = 1 to 9 digits, 2,147,483,647 for longer items and for a file
// without an item.
uint32_t relative_highest_number(const FileControlBlock* file);

enum class RelativeKeyCondition : uint8_t {
  kNone,
  kTooLargeOnRead,     // a record read has a number above what the item can hold
  kTooLargeOnStore,    // the same on another statement (a sequential WRITE)
  kTooLarge,           // the item's value is beyond any record number
  kZero,
  kNegative,
  kAboveHighest,       // beyond what an item of its digits can hold
  kDigitError,         // a byte that is no digit of the item's form
};

// The item's value as a record number. With kAboveHighest `*number` still
// holds the value (used where that condition is ignored); on every other
// condition it is 0.
RelativeKeyCondition relative_key_value(const RelativeKeyItem& item, bool ebcdic, uint32_t highest,
                                        uint32_t* number);
// Stores a record number into the item: display digits with leading
// zeros and no sign zone, binary in the item's byte order, packed decimal
// with the unsigned sign 0xF; digits that do not fit are dropped.
void store_relative_key(const RelativeKeyItem& item, bool ebcdic, uint32_t number);

// A condition by the FILE STATUS level of the program: reported through
// the I/O-error service (true; the entry answers -1), or ignored (false).
// The conditions of a record's number set the FWA's at-end or no-space
// flag where the level reports them.
bool report_relative_key_condition(const Frame& frame, FileControlBlock* file, FileWorkArea* area,
                                   RelativeKeyCondition condition);

// The item's value as the record number of a keyed request, into
// `number`: 0, or -1 after the item's condition was reported (`number` is
// then 0). A file without an item has no record to name. The item itself
// is only read, so it stays as the program left it.
int32_t take_relative_key(const Frame& frame, FileControlBlock* file, FileWorkArea* area, const RelativeKeyItem& item,
                          uint32_t highest, uint32_t* number);
// The number of the record read or written into the item, when the file
// declares one: 0, or -1 after a number the item cannot hold was reported
// (the item then keeps its value).
int32_t give_relative_key(const Frame& frame, FileControlBlock* file, FileWorkArea* area, const RelativeKeyItem& item,
                          uint32_t highest, uint32_t number);

// The operation entries of a relative driver, installed at OPEN by the open
// mode and the access mode.
struct RelativeEntries {
  FileOperation read_sequential, read_dynamic, read_random;
  FileOperation write_sequential, write_keyed;
  FileOperation rewrite_sequential, rewrite_keyed;
  FileOperation delete_sequential, delete_keyed;
  FileOperation start;
  // An OPTIONAL file that was absent at OPEN INPUT.
  FileOperation read_absent, start_absent;
};
// Fills the slots the file's modes allow; the others keep what they hold
// (the main entry).
void install_relative_slots(FileControlBlock* file, const RelativeEntries& entries, bool optional_absent);

}  // namespace recdrivers
