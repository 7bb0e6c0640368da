// The relative driver of files kept in the database ISAM library
// (QTR5VRLE): files of kind RRDS in isamlib2, each record addressed by its
// relative record number. Its FWA is the native relative one (one ACB and
// RPL, the current record number as the RPL's key area); its record
// operations call the library's numbered routines directly through the
// RPL's routine table, with the number in the library's record-number
// variable.
#pragma once

#include <cstdint>

#include "files/drivers/isam/driver_common.h"
#include "files/drivers/relative/relative_key.h"
#include "files/drivers/relative/relative_work_area.h"

namespace isamdrivers {

using recdrivers::RelativeWorkArea;

// The frame's description of the driver.
extern const NativeDriver kIsamRelativeDriver;

// One record operation: its start (the status cleared, the last operation
// moved to the previous one) and the steps the entries share.
struct IsamRelativeOperation {
  FileControlBlock* file;
  RelativeWorkArea* work;
  Frame frame;
  recdrivers::RelativeKeyItem item;

  IsamRelativeOperation(PROGRAM_CONTROL_AREA* area, FileControlBlock* block);

  bool opened_input() const { return file->open_mode == 1; }
  bool at_end() const { return (work->header.state_flags & FWA_AT_END) != 0; }
  bool positioned() const { return (work->header.position_flags & kPositionValid) != 0; }
  // The current position and the current record, set or cleared together.
  void set_position() const {
    work->header.position_flags |= kPositionValid | kRecordPosition;
  }
  void clear_position() const {
    work->header.position_flags &= static_cast<uint16_t>(~(kPositionValid | kRecordPosition));
  }
  void clear_at_end() const { work->header.state_flags &= static_cast<uint8_t>(~FWA_AT_END); }
  // Whether the statement may act on the record just read by number: the
  // previous operation was a READ of the record the key names now.
  bool on_record_read() const {
    return work->header.previous_operation == 'R' && work->last_read == work->record_number;
  }

  // A check failed before any call: reported at once; -1.
  int32_t refuse(int16_t code, const char* text) const { return recdrivers::refuse_operation(frame, file, code, text); }
  // The RELATIVE KEY into the current record number: 0, or -1 after its
  // condition was reported.
  int32_t take_key() const;
  // A record number into the RELATIVE KEY: 0, or -1 after a number the
  // key cannot hold was reported.
  int32_t give_key(uint32_t number) const;
  // One library call on the file, the current record number in the
  // library's record-number variable first; the variable's number after
  // it in `number_after` (when given). 0, or -1 after the failure went
  // through the result table and was reported.
  int32_t call(const LibraryCall& how, uint32_t* number_after = nullptr) const;
  // The same call, its failure's feedback left unreported in `feedback`.
  int32_t try_call(const LibraryCall& how, int32_t* feedback, uint32_t* number_after = nullptr) const;
  // The result table of a failed call; reported; -1.
  int32_t fail_with(int32_t feedback) const;
  // The library's record length into the program's, when the description
  // asks for it.
  void length_read() const;
  int32_t finish(char letter) const {
    work->header.last_operation = letter;
    return 0;
  }
};

}  // namespace isamdrivers
