// The indexed driver of files kept in the database ISAM library (QTR5VIDE):
// its file work area (the prime key's ACB and RPL, then each alternate
// key's, and the key areas behind them), its description for the driver
// frame it shares with the native drivers, and what every record operation
// shares: the library call through the RPL's routine table, the result
// table of a failed call and the steps after a successful one.
#pragma once

#include <cstdint>
#include <cstring>

#include "files/drivers/indexed/indexed_work_area.h"
#include "files/drivers/isam/driver_common.h"
#include "files/drivers/isam/isam_access.h"
#include "files/drivers/native/native_frame.h"

namespace isamdrivers {

using recdrivers::IndexedUnit;

// FileWorkArea.position_flags: the driver's state word (with driver_common.h's bits).
inline constexpr uint16_t kEmptyFile = recdrivers::kEmptyAtOpen;  // the file held no record at OPEN

// The longest prime key the record operations build (on the stack); OPEN
// refuses a file whose prime key is longer.
inline constexpr uint32_t kLongestPrimeKey = kIsamMaxKeyLength;

struct IsamIndexedArea {
  FileWorkArea header;                  // eye-catcher "VIXD"
  uint16_t alternate_key_count;
  uint16_t key_of_reference;            // 0 the prime key, n the n-th alternate key
  uint16_t longest_key;
  uint16_t prime_key_length;
  char reverse_mark[4];                 // "RVSD" after a START in reverse direction, else blanks
  uint8_t* key_work;                    // as long as the longest key: the key of a keyed call
  uint8_t* saved_prime_key;             // of the last record read, or of the last START
  uint8_t* last_written_key;            // the prime key of the last WRITE (zero bytes at OPEN)
  IndexedUnit* keys;                    // alternate_key_count + 1, each key's ACB and RPL together
};

inline IsamIndexedArea* isam_indexed_area(const FileControlBlock* file) {
  return static_cast<IsamIndexedArea*>(file->work_area);
}

// The frame's description of the driver.
extern const NativeDriver kIsamIndexedDriver;

// What every record operation shares (the frame of each entry: status
// cleared, the last operation moved to the previous one).
struct IsamOperation {
  FileControlBlock* file;
  IsamIndexedArea* work;
  Frame frame;

  IsamOperation(PROGRAM_CONTROL_AREA* area, FileControlBlock* block);

  const KeyDescriptor* key(uint32_t number) const;
  bool reversed() const { return std::memcmp(work->reverse_mark, "RVSD", 4) == 0; }
  void set_mark(const char* mark) const { std::memcpy(work->reverse_mark, mark, 4); }
  uint16_t& state() const { return work->header.position_flags; }
  bool input_or_alternate(uint32_t number) const { return file->open_mode == 1 || number != 0; }
  // The key's value from the record into `out` (the key's length).
  uint32_t key_value(uint32_t number, uint8_t* out) const;
  // Whether the record's prime key differs from the saved one.
  bool prime_key_changed() const;
  // A check of the driver failed: reported at once; -1.
  int32_t refuse(int16_t code, const char* text) const;
  // The library called on key `number`: 0, or -1 after the failure went
  // through the result table and was reported. With `unreported` a
  // failure's feedback is left there for the caller instead, unreported.
  int32_t call(uint32_t number, const LibraryCall& how, int32_t* unreported = nullptr) const;
  // The result table for a feedback of the library; -1.
  int32_t fail_with(int32_t feedback) const;
  // After a successful READ, WRITE or REWRITE: FILE STATUS "02" where the
  // program wants it, the record length and the record number.
  void after_success(uint32_t number, bool read, bool write) const;
};

}  // namespace isamdrivers
