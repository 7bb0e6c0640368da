// The relative driver over the external handler (QTR5VRLF): the relative
// FWA of the native driver (one ACB "RRDS" whose RPL takes the current
// record number as its key area), and what its record operations share:
// their start, the RELATIVE KEY turned into the record number and back, and
// the one exchange with the handler, which carries the record number in
// bytes 43 to 46 of the handler's record.
#pragma once

#include <cstdint>

#include "files/drivers/handler/frame/handler_frame.h"
#include "files/drivers/relative/relative_key.h"
#include "files/drivers/relative/relative_work_area.h"

namespace handlerdrivers {

using recdrivers::RelativeWorkArea;

// The frame's description of the relative handler driver.
extern const NativeDriver kRelativeHandlerDriver;

// RPL.request_kind of the relative record requests.
inline constexpr uint8_t kRelativeRead = 0x10, kRelativeWrite = 0x20, kRelativeRewrite = 0x30;
inline constexpr uint8_t kRelativeDeleteByNumber = 0x40, kRelativeDeleteCurrent = 0x41, kRelativeStart = 0x50;

// One exchange with the handler: the RPL's request kind and option words,
// the operation byte, and what goes into the handler's record first.
struct RelativeCall {
  uint8_t kind;
  uint8_t operation;
  uint32_t options_1;
  uint32_t options_2;
  bool with_length = false;             // WRITE, REWRITE: the program's record length, bytes 48-49
  bool with_number = false;             // the current record number, bytes 43-46
};

struct RelativeHandlerOperation {
  PROGRAM_CONTROL_AREA* area;
  FileControlBlock* file;
  RelativeWorkArea* work;
  Frame frame;
  recdrivers::RelativeKeyItem item;

  RelativeHandlerOperation(PROGRAM_CONTROL_AREA* program, FileControlBlock* block);

  bool opened_input() const { return file->open_mode == 1; }
  bool random_access() const { return file->description->access_mode == 2; }
  bool at_end() const { return (work->header.state_flags & FWA_AT_END) != 0; }
  bool positioned() const { return (work->header.position_flags & recdrivers::kPositionEstablished) != 0; }
  void set_position() const { work->header.position_flags |= recdrivers::kPositionEstablished; }
  void clear_position() const {
    work->header.position_flags &= static_cast<uint16_t>(~recdrivers::kPositionEstablished);
  }
  void clear_at_end() const { work->header.state_flags &= static_cast<uint8_t>(~FWA_AT_END); }
  bool after_read() const { return work->header.previous_operation == 'R'; }
  int32_t refuse(int16_t code, const char* text) const { return recdrivers::refuse_operation(frame, file, code, text); }
  int32_t finish(char letter) const {
    work->header.last_operation = letter;
    return 0;
  }

  // The RELATIVE KEY into the current record number before a request that
  // names its record: 0, or -1 after the key's condition was reported.
  int32_t take_key() const;
  // The record number the handler put into bytes 43 to 46 becomes the
  // current record number (every READ and WRITE keeps it, with or without
  // a RELATIVE KEY) and, for a file with one, the key's value: 0, or -1
  // after a number the key cannot hold was reported (the key unchanged).
  int32_t take_record_number() const;
  // Only the number, into the current record number.
  void keep_record_number() const;
  // The exchange: 0, or -1 after a failing status was mapped and reported.
  // `end_is_at_end`: a READ in sequence, whose "10" is the end of the file
  // rather than a missing record.
  int32_t call(const RelativeCall& request, bool end_is_at_end = false) const;
  // The READ's record length, for a description that asks for it; -1
  // after 53 "INV-LEN" was reported.
  int32_t length_read() const;
  HandlerFileRecord* record() const;
};

// The relative family's table of a failing feedback, with the report; -1.
int32_t map_relative_operation(const Frame& frame, FileControlBlock* file, RPL* rpl, int32_t feedback,
                               bool end_is_at_end);

}  // namespace handlerdrivers
