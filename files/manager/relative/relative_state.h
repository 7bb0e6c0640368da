// The relative organization's state: what a file keeps for all its opens
// (record lengths, slot size, record count), what each open keeps (its
// current record, its organization attribute), and the one request work
// area of the process (requests are serialized by the file manager's
// mutex, so one is enough).
#pragma once

#include <cstdint>

#include "files/manager/filekeeper.h"
#include "files/manager/requests/open_attribute.h"
#include "files/manager/requests/record_lock_service.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper::relative {

// A slot is the record's maximum length plus a four-byte header: the
// length (16 bits, little-endian), a zero byte, and the presence byte.
inline constexpr uint32_t kSlotHeader = 4;
inline constexpr uint8_t kSlotEmpty = 0;
inline constexpr uint8_t kSlotPresent = 1;
inline constexpr uint32_t kLongestRecord = 65535;
// No byte of a slot that is written or locked lies at or beyond this
// offset: record locks are mirrored below twice the limit.
inline constexpr uint64_t kLockableLimit = 0x3FFFF5FE;

// Position states of an open (FmOpen::state).
inline constexpr uint8_t kNoPosition = 0;
inline constexpr uint8_t kRecordRead = 1;
inline constexpr uint8_t kPositionalRead = 2;
inline constexpr uint8_t kPositioned = 3;
inline constexpr uint8_t kEndReached = 4;
inline constexpr uint8_t kBeginningReached = 5;
inline constexpr uint8_t kJustOpened = 6;

inline constexpr FmResultCode kFmEndOfData = 0x0010;
inline constexpr FmResultCode kFmNoRecord = 0x0023;
inline constexpr FmResultCode kFmBeyondLimit = 0x0024;
inline constexpr FmResultCode kFmNoCurrentRecord = 0x0043;
inline constexpr FmResultCode kFmBadParameter = 0x0090;
inline constexpr FmResultCode kFmNotAllowed = 0x0190;
inline constexpr FmResultCode kFmBeyondLockable = 0x0224;
inline constexpr FmResultCode kFmMinimumDiffers = 0x0239;
inline constexpr FmResultCode kFmMaximumDiffers = 0x0339;
inline constexpr FmResultCode kFmNoValidPosition = 0x0096;
inline constexpr FmResultCode kFmBelowMinimumInfo = 0x0597;
inline constexpr FmResultCode kFmRecordCut = 0x0697;
inline constexpr FmResultCode kFmDataCutShort = 0x2B98;
inline constexpr FmResultCode kFmDamagedSlot = 0x2D98;

struct RelativeFile {
  uint32_t max_record;
  uint32_t min_record;
  uint32_t slot_size;      // max_record + 4
  uint64_t record_count;   // slots in the file
  // Blocked files: appended bytes of the last block not yet written
  // through, and when the tail was last written (steady clock, ns).
  bool tail_pending;
  int64_t tail_written;
  // Blocked files: the device has room for the file's bytes up to here,
  // reserved before slots are taken beyond the count (slot_make_room).
  uint64_t room_end;
  // Blocked files: the side file of the redo record (redo_record.h), kept
  // open from one change to the next once made, and the records written.
  bool redo_open;
  int32_t redo_handle;
  uint64_t redo_records;
};

struct RelativeOpen {
  uint32_t current_index;  // 0-based; the record read, found or written last
  OpenAttribute attribute;
};

// The request work area, filled by each request.
struct SlotWork {
  uint8_t* buffer;         // the pool buffer in hand, or null
  uint32_t block;          // blocked: block number; slot mode: byte offset
  uint32_t offset;         // within the block
  FmResultCode information;
  LockWait wait;
  uint8_t lock_mode;       // 1 single, 2 keep
  uint32_t record_length;
  uint32_t index;
  uint8_t option;          // START relation or WRITE options
  bool extends;            // this WRITE extends the file
  bool first_of_shared;    // it stores the first record of a shared empty file
  bool backward;
  bool lock_wanted;
  bool lock_held;
  uint64_t stored_from;    // blocked files: the bytes this change stored, as file offsets
  uint64_t stored_to;
};

SlotWork& work();
RelativeFile& file_state();
RelativeOpen& open_state();
inline FmFile& this_file() { return *current_file().file; }
inline FmOpen& this_open() { return *current_file().open; }

// Blocked files cache their blocks; slot mode reads and writes one slot at
// a time and keeps nothing between requests.
bool is_blocked();
// No other process can change the file: its count in memory is the truth.
bool is_unshared();

// Lets go of every record lock of the open (unless the file was closed
// after a failed write-back), with its lock flags.
void release_every_lock();

// Allocates the state of a new FmFile or FmOpen (zeroed); 0x6094 without memory.
FmResultCode attach_file_state();
FmResultCode attach_open_state();

}  // namespace filekeeper::relative
