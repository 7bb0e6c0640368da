// What every operation entry of the indexed driver shares: its start, one
// record request on the RPL of a key and the evaluation of its failure,
// the report of a check that failed before the request, and the status-02
// and record-number steps after a success.
#pragma once

#include "files/drivers/indexed/indexed_work_area.h"

namespace recdrivers {

// FileControlBlock.phrase_flags of READ and START.
inline constexpr uint8_t kReadPrevious = 0x01;
inline constexpr uint8_t kLockPhrase = 0x04;
inline constexpr uint8_t kWithKey = 0x08;
inline constexpr uint8_t kStartBackwards = 0x04;
inline constexpr uint8_t kStartFirstOrLast = 0x02;

struct Operation {
  PROGRAM_CONTROL_AREA* area;
  FileControlBlock* file;
  IndexedWorkArea* work;
  Frame frame;

  Operation(PROGRAM_CONTROL_AREA* program, FileControlBlock* block);

  const FileDescriptionBlock* description() const { return file->description; }
  const KeyDescriptor* key(uint32_t n) const { return key_descriptor(file->description, n); }
  RPL& rpl(uint32_t key_number) const { return work->units[key_number].rpl; }
  bool opened_input() const { return file->open_mode == 1; }
  bool backwards_mark() const { return std::memcmp(work->direction, "RVSD", 4) == 0; }
  bool at_end() const { return (work->header.state_flags & FWA_AT_END) != 0; }
  bool positioned() const { return (work->header.position_flags & kPositionEstablished) != 0; }
  void clear_position() const { work->header.position_flags &= static_cast<uint16_t>(~kPositionEstablished); }
  void set_position() const { work->header.position_flags |= kPositionEstablished; }
  void clear_at_end() const { work->header.state_flags &= static_cast<uint8_t>(~FWA_AT_END); }
  bool prime_key_changed() const;

  // A check failed before any request: reported at once; -1.
  int32_t refuse(int16_t code, const char* text) const;
  // One record request on the RPL of `key_number`; 0, or -1 after the
  // failure was mapped and reported.
  int32_t request(uint32_t key_number, uint8_t kind, uint32_t options_1, uint32_t options_2, bool keyed_read) const;
  // After a successful READ, WRITE or REWRITE: FILE STATUS 02 for a
  // duplicate key where the program asked for it, and the record number.
  void after_success(uint32_t key_number, bool record_number) const;
};

}  // namespace recdrivers
