// The indexed driver of files kept in Btrieve (QTR5VIDB): its file work area
// (the common header, the key areas, and per key the ACB and RPL with the
// access method's extension right behind each) and its description for the
// driver frame it shares with the native and database ISAM drivers. All
// file-level work goes to the access method QTR5VISB through
// routine-vector slot 39.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/drivers/btrieve/btrieve_access.h"
#include "files/drivers/methods/loaded_drivers.h"
#include "files/drivers/native/native_frame.h"

namespace btreedriver {

// FileWorkArea.position_flags: the driver's state word.
inline constexpr uint16_t kPositionValid = 0x8000;
inline constexpr uint16_t kPositionEstablished = 0x4000;
inline constexpr uint16_t kExtendOrderChecked = 0x2000;
inline constexpr uint16_t kOptionalAbsent = recdrivers::kOptionalAbsent;
inline constexpr uint16_t kEmptyAtOpen = recdrivers::kEmptyAtOpen;

// One key's access blocks, each with the access method's part behind it.
struct BtrieveKeyUnit {
  ACB acb;
  BtrieveAcbExtension acb_extension;
  RPL rpl;
  BtrieveRplExtension rpl_extension;
};
static_assert(offsetof(BtrieveKeyUnit, acb_extension) == sizeof(ACB) &&
                  offsetof(BtrieveKeyUnit, rpl_extension) == offsetof(BtrieveKeyUnit, rpl) + sizeof(RPL),
              "each extension right behind its block");
static_assert(sizeof(ACB) + sizeof(BtrieveAcbExtension) == kBtrieveAcbStorage, "the ACB's storage");

struct BtrieveIndexedArea {
  FileWorkArea header;                  // eye-catcher "VIXD"
  uint32_t alternate_key_count;
  uint32_t key_of_reference;            // index into the key table, 0 the prime key
  uint8_t* key_buffer;                  // as long as the longest key: every Btrieve call of the file passes it
  uint8_t* current_prime_key;           // the prime key of the record last read or written
  uint8_t* last_written_key;            // the prime key of the last WRITE (room of the longest key)
  uint8_t* remembered_key;              // a START's given key part, a READ's alternate key (the longest key)
  char start_condition[4];
  char direction_mark[4];               // "RVSD" or blanks
  uint8_t* work;                        // alternate keys + 3 x key parts + 1 bytes
  uint16_t longest_key;
  uint16_t prime_key_length;
  uint16_t equal_alternates_read;       // kept with the prime key's RPL
  uint8_t reposition_mark;              // the same
  BtrieveKeyUnit* keys;                 // alternate_key_count + 1, the prime key first
};

inline BtrieveIndexedArea* btrieve_indexed_area(const FileControlBlock* file) {
  return static_cast<BtrieveIndexedArea*>(file->work_area);
}

// The frame's description of the driver.
extern const recdrivers::NativeDriver kBtrieveIndexedDriver;

// The access method as the driver frame calls it: routine-vector slot 39 of
// the caller's PCB (QTR5VISB itself while the slot is empty).
int32_t access_through_slot_39(void* first, intptr_t request, intptr_t third, intptr_t fourth, intptr_t fifth,
                               intptr_t sixth);

// The OPEN results of the prime ACB (request 44 answered non-zero); an
// absent OPTIONAL file opened INPUT is open with 7 "*UNCIN OP*".
bool map_btrieve_open(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent);

}  // namespace btreedriver
