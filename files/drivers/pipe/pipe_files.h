// What the two pipe drivers (QTR5VSQX, QTR5PTXX) add to the driver frame
// they share with the native drivers (files/drivers/native/native_frame.h):
// their file work area, the frame of a request sent to QTR5VISX, the main
// entry's dispatch, the OPEN and CLOSE result tables, and the byte stream
// of a pipe that their READs and WRITEs share.
#pragma once

#include <cstdint>

#include "files/drivers/native/native_frame.h"
#include "files/drivers/pipe/pipe_access.h"

namespace pipedriver {

using recdrivers::Frame;
using recdrivers::NativeDriver;

// The file work area of a pipe file: one ACB and RPL.
struct PipeFileArea {
  FileWorkArea header;                  // "VSEQ" or "PTXT"
  ACB acb;                              // "ESDS" or "TEXT"
  RPL rpl;                              // "SEQ"
  uint32_t position_word;               // the RPL's 4-byte position area
  int32_t last_error;                   // the code of the last failed READ or WRITE
  uint32_t last_length;                 // of the last record read
  uint8_t write_failed;                 // kWriteFailed after a WRITE that did not go whole
  uint8_t remove_blanks;                // text: "@ZEV_TRAILING_BLANK_RECORD" is REMOVE
  uint8_t reserved[2];
  uint8_t* record_area;                 // text: the driver's record area, or null
  void* own_area;                       // text: a record area the driver made (freed at CLOSE)
  intptr_t output_size;                 // text: inquiry 8 at an OUTPUT or EXTEND OPEN
};

inline constexpr uint8_t kWriteFailed = 128;
// FileWorkArea.position_flags
inline constexpr uint16_t kDataRead = 0x4000;

inline PipeFileArea* pipe_area(const FileControlBlock* file) { return static_cast<PipeFileArea*>(file->work_area); }

// A request of a pipe driver: its access method is QTR5VISX, called
// directly (it lives in this library).
Frame pipe_frame(PROGRAM_CONTROL_AREA* area, int32_t code);

// The main entry of a pipe driver: 4 ends the run unit (550), 7 does
// nothing, the other request codes go to the frame, and any other value is
// the FileControlBlock of a statement the open mode does not allow.
int32_t pipe_main_entry(const NativeDriver& driver, PROGRAM_CONTROL_AREA* area, intptr_t code_or_file,
                        FILE_CONTROL_BLOCK_LIST* list);

// The ACB and RPL of a new FWA, prepared by requests 12 and 16.
void prepare_pipe_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header, const char (&kind)[5],
                         uint32_t acb_options_1, uint32_t acb_options_2, uint32_t rpl_options_1);
uint32_t pipe_path_count(const FileWorkArea* header);
uint32_t pipe_access_paths(FileWorkArea* header, ACB** out, bool with_others);
void no_attribute_checks(const Frame&, FileControlBlock*, FileWorkArea*, uint32_t);

// The OPEN results of a failed pipe (NativeDriver.map_open): the pipes' rows
// of the table in files/drivers/results/open_result_table.h.
bool map_pipe_open(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent);
// The CLOSE result tables after a failed group close.
void map_sequential_close(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* const* paths,
                          uint32_t count);
void map_text_close(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* const* paths, uint32_t count);
// CLOSE REEL/UNIT: a pipe has no reels (9 "*NON-REEL*").
int32_t close_pipe_reel(const NativeDriver& driver, const Frame& frame, FILE_CONTROL_BLOCK_LIST* list);

// Request 60 of a Windows error: its "ERFLD=" text and result. A code the
// error-text table has no row for (a busy pipe, 231) gets the same text
// rather than ending the run.
int16_t error_field_result(const recdrivers::LayerCaller& layer, FileControlBlock* file, int32_t code);

// The start of a READ: the status cleared, then an end already reported
// (34 "AT-END") or an earlier failure (35 "POS-ERROR") refuses it; false
// after such a refusal, else the read position is taken for this READ.
bool begin_read(const Frame& frame, FileControlBlock* file, PipeFileArea* fwa);

// The result of a failed READ or WRITE by the sequential driver's table
// or, with `text`, the text driver's; reported; -1.
int32_t report_record_error(const Frame& frame, FileControlBlock* file, PipeFileArea* fwa, int32_t code, bool text);

// --- the byte stream (pipe_stream.cc) ---------------------------------------
// Refills the record buffer behind the bytes not handed out yet: 1 when
// bytes came, 0 at the end of the stream (no read is tried once a read
// delivered nothing), -1 with the Windows error.
int32_t refill(ACB* acb, int32_t* error);
// Moves up to `count` bytes of the stream to `to` (null: skips them),
// refilling as needed: the count moved (less only at the end), or -1 with
// the Windows error.
int64_t gather(ACB* acb, uint8_t* to, uint32_t count, int32_t* error);
// One record to the pipe: 0, or the code of its failure (0x7F06 with the
// write-failure mark for a full medium or a write cut short without an
// error, else the Windows error).
int32_t send_record(ACB* acb, PipeFileArea* fwa, const uint8_t* bytes, uint32_t size);
inline uint32_t available(const PipeRplExtension* stream) { return stream->end - stream->position; }

// --- the framing of records in the stream -----------------------------------
// A variable record: its 32-bit little-endian length, its bytes, its length
// again. The length is unsigned; above `maximum` the first `maximum` bytes
// are kept and the rest skipped (0x7F18), so the stream stays at the next
// record; broken framing is 0x7F17. 0, or the code of the failure, with
// the bytes delivered in `length`.
int32_t read_variable(ACB* acb, uint8_t* record, uint32_t maximum, uint32_t* length);
// A line of text units (1 byte, or 2 for UTF-16 little-endian national
// characters) up to its LF or CR LF, at most `maximum` bytes; a longer line
// comes in pieces. 0, or the code of the failure (0x7F01 at the end of the
// stream, a Windows error, -1 for half a unit at the end), with the bytes
// of the record in `length` (the line end not counted).
int32_t read_line(ACB* acb, uint8_t* record, uint32_t maximum, uint32_t unit, uint32_t* length);

}  // namespace pipedriver
