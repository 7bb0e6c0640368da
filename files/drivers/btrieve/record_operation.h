// What every record operation of the Btrieve indexed driver shares: the
// state of the file it works on, the key values taken from a record, the
// Btrieve operation composed from the RPL's option words, the call of
// Btrieve through the RPL's routine table with the prime key's position
// block, and the result table of a failed call.
#pragma once

#include <cstdint>
#include <cstring>

#include "files/drivers/btrieve/indexed_driver.h"

namespace btreedriver {

// FileControlBlock.phrase_flags of READ and START.
inline constexpr uint8_t kReadPrevious = 0x01;
inline constexpr uint8_t kKeyedRead = 0x08;
inline constexpr uint8_t kFirstOrLast = 0x02;
inline constexpr uint8_t kReversed = 0x04;
inline constexpr uint8_t kRelation = 0x70;

// RPL.request_kind of each statement.
inline constexpr uint8_t kReadKind = 0x10, kWriteKind = 0x20, kRewriteKind = 0x30, kDeleteKind = 0x40,
                         kStartKind = 0x50;

// Slots of the routine table by statement.
enum class Routine : uint8_t { kRead = 0, kWrite = 3, kRewrite = 6, kDelete = 9, kStart = 12 };

// The reposition mark kept with the prime key's RPL.
inline constexpr uint8_t kMarkClear = 0x10;

// One Btrieve call: the RPL of `key` gets the request kind and the option
// words; `operation` is the Btrieve operation, or -1 to compose it from
// the option words (with the lock bias).
struct BtrieveRequest {
  uint32_t key;                         // the RPL used; Btrieve's key number unless `key_number_zero`
  Routine routine;
  uint8_t kind;
  uint32_t options_1, options_2;
  int32_t operation = -1;
  void* data = nullptr;                 // null: the record area
  uint32_t data_length = 0;             // 0: the maximum record length
  uint8_t* key_buffer = nullptr;        // null: the file's key buffer
  uint16_t start_key_length = 0;
  bool key_number_zero = false;
};

// Btrieve's no-wait record locks when option word 2 asks for a lock:
// several records at once in lock mode 3.
inline int32_t lock_bias(uint32_t options_2, uint8_t lock_mode) {
  if (!(options_2 & 0x00080000)) return 0;
  return lock_mode == 3 ? kBtrMultipleNoWait : kBtrSingleNoWait;
}

// The Btrieve operation of a READ or START by the RPL's option words, with
// the lock bias of `lock_mode` when word 2 asks for a lock (inline: it is
// part of every READ's call).
inline int32_t btrieve_operation(uint32_t options_1, uint32_t options_2, uint8_t lock_mode) {
  bool backwards = (options_1 & 0x2000) != 0;
  int32_t operation = kBtrGetNext;
  if (options_2 & 0x00800000) {
    operation = backwards ? kBtrGetLast : kBtrGetFirst;
  } else if (backwards) {
    operation = kBtrGetPrevious;
  } else if (options_1 & 0x00100000) {
    operation = kBtrGetEqual;
  } else if (options_1 & 0x00080000) {
    operation = kBtrGetGreaterOrEqual;
  } else if (options_2 & 0x08000000) {
    operation = kBtrGetGreater;
  } else if (options_2 & 0x04000000) {
    operation = kBtrGetLessOrEqual;
  } else if (options_2 & 0x02000000) {
    operation = kBtrGetLess;
  }
  return operation + lock_bias(options_2, lock_mode);
}

struct RecordOperation {
  PROGRAM_CONTROL_AREA* area;
  FileControlBlock* file;
  BtrieveIndexedArea* work;

  // The entry's start: the status cleared, the last operation letter moved
  // to the previous one.
  RecordOperation(PROGRAM_CONTROL_AREA* area, FileControlBlock* block);

  // The driver frame of the statement, made when a failure, a refusal or
  // the memory service needs it: a READ that succeeds never does.
  recdrivers::Frame frame() const;
  const KeyDescriptor* key(uint32_t number) const;
  uint16_t& state() const { return work->header.position_flags; }
  uint8_t& marks() const { return work->header.state_flags; }
  bool reversed() const { return std::memcmp(work->direction_mark, "RVSD", 4) == 0; }
  bool input_or_alternate(uint32_t number) const { return file->open_mode == 1 || number != 0; }
  bool prime_duplicates() const;
  uint32_t maximum() const { return file->description->maximum_record; }
  // Key `number`'s value from `record` (null: the record area) into `out`.
  uint32_t key_value(uint32_t number, uint8_t* out, const void* record = nullptr) const;
  // Whether the record's prime key differs from the current prime key.
  bool prime_key_changed() const;
  // The read lock bits of option word 2 by the open mode, the lock phrase
  // and the file's lock mode.
  uint32_t read_lock_bits() const;
  // The driver's scratch record (the maximum record's size, kept with the
  // prime key's RPL until CLOSE): what Btrieve finds for a check or a
  // lookup goes there, never into the program's record area. Null when the
  // memory service has none.
  void* scratch() const;

  int32_t refuse(int16_t code, const char* text) const;
  // One Btrieve call: 0; or -1 after the failure went through the result
  // table and was reported. With `unreported` a failure's access result
  // code is left there instead, unreported.
  int32_t call(const BtrieveRequest& request, int32_t* unreported = nullptr) const;
  // The result table for an access result code; -1.
  int32_t fail_with(int32_t code) const;
  int32_t done(char letter) const {
    work->header.last_operation = letter;
    return 0;
  }
};

}  // namespace btreedriver
