// The text print driver's steps and small services, for its entry points
// and its tests.
#pragma once

#include <cstdint>
#include <string_view>

#include "print/files/text/text_print_area.h"

namespace printfiles {

// FileControlBlock.request_flags during an OPEN or CLOSE of a text print file.
#define TEXT_STEP_HANDLED 0x04          // no further step for this file
#define TEXT_STEP_FWA_MADE 0x08         // this OPEN made the FWA
#define TEXT_STEP_FILE_OPENED 0x20      // the access-method layer opened the file
#define TEXT_STEP_FAILED 0x40

// Unit options of the open option byte (FileControlBlock offset 5 at OPEN
// and CLOSE; the same byte carries the advancing of a WRITE).
#define TEXT_CLOSE_WITH_LOCK 0x08
#define TEXT_UNIT_OPTION_6 0x40
#define TEXT_UNIT_OPTION_7 0x80

// Close codes of a close no statement asked for.
inline constexpr int32_t kCloseAtRunUnitEnd = 6;
inline constexpr int32_t kCloseAtRuntimeEnd = 8;

// The access-method layer (routine-vector slot 17): `first` is the RCB, or
// the PCB at the end of the runtime.
int32_t access_method(PCB* pcb, void* first, int32_t request, const void* a3, intptr_t a4 = 0,
                      const void* a5 = nullptr);

// A failed file: its result, detail and the failure marks.
void fail_file(FileControlBlock* file, int16_t result, std::string_view detail);
// The long detail (32 blank-filled bytes of the file's memory) with `result`.
void fail_with_long_detail(RCB* rcb, FileControlBlock* file, int16_t result, std::string_view text, bool failed = true);
// A report through QTR5IOER 256, after which a long detail is dropped.
int32_t report_and_drop_detail(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);

// OPEN of a list (second argument 1), after QTR5FSID.
int32_t open_text_files(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list);
// Requests 2, 3, 5, 7 and the close at the end of a run unit or the runtime.
int32_t close_text_files(PROGRAM_CONTROL_AREA* area, PCB* pcb, RCB* rcb, int32_t code, FileControlBlock* const* files,
                         uint32_t count);
int32_t close_text_unit(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list);
int32_t close_open_text_files(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list);
int32_t group_request(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list);

// Puts the five operation slots back on the main entry.
void reset_text_slots(FileControlBlock* file);
// The operation slots of a file after a good OPEN.
void install_text_slots(FileControlBlock* file, TextPrintArea* fwa);

// The spool print library, bound once per process under lock 45: 0, or the
// failure's result (39, 103, 134, 135, 136) with its detail on the file.
int32_t bind_spool_library(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, TextPrintArea* fwa);
// Its release routine, which the core calls at the end of the run.
int32_t release_spool_library(PCB* pcb);

// The feedback of a record operation as the file's result (the table of the
// record operations), reported; answers -1.
int32_t report_record_feedback(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, TextPrintArea* fwa,
                               int32_t feedback);

// The direct line routines of an organisation-12 file opened for direct
// handle access.
int32_t direct_line_write(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
int32_t direct_line_read(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
// The direct line routines' block buffer of a file opened for direct
// handle access, made at OPEN; the lines it still holds go to the file
// before the file is closed (0, or the feedback of a failed write).
void make_direct_block(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, TextPrintArea* fwa);
int32_t flush_direct_lines(TextPrintArea* fwa);

// What a record READ returns of a line: the direct reader's line splitting,
// a pure function over the bytes at hand (see direct_lines.cc).

// Line control of a text WRITE: the byte and the count the access-method
// layer gets.
struct LineControl {
  uint8_t byte;
  uint16_t count;
};
LineControl line_control(uint8_t advancing, uint16_t count, uint8_t channel, uint8_t open_mode, bool first_write_done);
// The same for the plain WRITE, which serves the files whose records are
// lines (organisation 12, and print files without line control): there
// the advancing byte 0 with the count 0 is a WRITE without ADVANCING, and
// the record is followed by the file's line end (CR LF), one line down.
LineControl plain_line_control(uint8_t advancing, uint16_t count, uint8_t channel, uint8_t open_mode,
                               bool first_write_done);

// The trailing-blank rule: the length of `record` without its trailing
// blanks. `code_set` is the program's; `national` and `national_flags` (the
// control area's byte 88) apply to UTF-8 programs.
uint32_t without_trailing_blanks(const uint8_t* record, uint32_t length, uint8_t code_set, bool national,
                                 uint8_t national_flags);

}  // namespace printfiles
