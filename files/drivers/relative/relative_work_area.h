// The relative driver's FWA: the common header, the record numbers the
// operations keep, and the one access-method unit (an ACB of kind "RRDS"
// and its RPL, whose key area is the record-number work area). The
// run-time core reads only the header.
#pragma once

#include <cstdint>

#include "files/drivers/native/native_frame.h"
#include "files/drivers/relative/relative_key.h"

namespace recdrivers {

struct RelativeWorkArea {
  FileWorkArea header;
  uint32_t record_number;               // the RPL's key area: the number a keyed request uses,
                                        // and the number of the record read or written
  uint32_t last_read;                   // of the last keyed or dynamic READ, or START; 0 after OPEN
  uint32_t last_written;                // of the last sequential WRITE
  uint32_t highest;                     // the largest number the RELATIVE KEY item can hold
  ACB acb;
  RPL rpl;
};

inline RelativeWorkArea* relative_area(const FileControlBlock* file) {
  return static_cast<RelativeWorkArea*>(file->work_area);
}

// The start of every operation entry and the steps they share.
struct RelativeOperation {
  PROGRAM_CONTROL_AREA* area;
  FileControlBlock* file;
  RelativeWorkArea* work;
  Frame frame;
  RelativeKeyItem item;

  RelativeOperation(PROGRAM_CONTROL_AREA* program, FileControlBlock* block);

  const FileDescriptionBlock* description() const { return file->description; }
  bool opened_input() const { return file->open_mode == 1; }
  bool random_access() const { return description()->access_mode == 2; }
  bool at_end() const { return (work->header.state_flags & FWA_AT_END) != 0; }
  bool positioned() const { return (work->header.position_flags & kPositionEstablished) != 0; }
  void set_position() const { work->header.position_flags |= kPositionEstablished; }
  void clear_position() const { work->header.position_flags &= static_cast<uint16_t>(~kPositionEstablished); }
  void clear_at_end() const { work->header.state_flags &= static_cast<uint8_t>(~FWA_AT_END); }
  bool after_read() const { return work->header.previous_operation == 'R'; }

  // A check failed before any request: reported at once; -1.
  int32_t refuse(int16_t code, const char* text) const { return refuse_operation(frame, file, code, text); }
  // One record request on the unit's RPL; 0, or -1 after the report.
  int32_t request(uint8_t kind, uint32_t options_1, uint32_t options_2, bool keyed_read = false) const;
  // The RELATIVE KEY item into the record-number work area before a keyed
  // request; 0, or -1 after its condition was reported (the work area is
  // then 0).
  int32_t take_key() const;
  // The number of the record read or written into the RELATIVE KEY item,
  // when the file declares one; 0, or -1 after its condition was reported.
  int32_t give_key(uint32_t number) const;
  // The record length read, for a description that asks for it.
  void length_read() const;
};

// The steps of OPEN that the relative drivers of the file systems share:
// the FWA's size up to the names, its ACB "RRDS" and RPL prepared (requests
// 12 and 16; the ACB options word 1 of EXTEND is the driver's), its one
// access path.
uint32_t relative_work_area_size(const FileControlBlock* file);
void prepare_relative_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header,
                             uint32_t extend_acb_word);
uint32_t relative_path_count(const FileWorkArea* header);
// The record numbers of a file just opened: the highest its RELATIVE KEY
// can hold, none read or written yet, no end or boundary met.
void start_relative_numbers(const FileControlBlock* file, RelativeWorkArea* area);
uint32_t relative_access_paths(FileWorkArea* header, ACB** out, bool with_others);

// The driver's description for the frame.
extern const NativeDriver kRelativeDriver;

// The description of a relative driver over another access method: the
// relative FWA and its one access path, with the driver's entries and own
// steps; its result tables and checks are the caller's to add.
NativeDriver relative_driver_over(DriverMainEntry main_entry, FileCloseRoutine close_routine,
                                  void (*prepare_blocks)(const Frame&, FileControlBlock*, FileWorkArea*),
                                  void (*check_attributes)(const Frame&, FileControlBlock*, FileWorkArea*, uint32_t),
                                  void (*install_slots)(FileControlBlock*, FileWorkArea*, bool));

}  // namespace recdrivers

// The driver's exported entries.
RECDRIVERS_API int32_t QTR5VREL(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);
RECDRIVERS_API int32_t QTR5VREL_yclosee(void* owner, FileWorkArea* area, int32_t code);
RECDRIVERS_API int32_t QTR5VREL_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VREL_yrdindy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VREL_yrdinrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VREL_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VREL_ywrotdy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VREL_ywrexsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VREL_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VREL_yrwiody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VREL_ydliosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VREL_ydliody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VREL_ystinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VREL_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VREL_ystinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
