// What the drivers of handler files add to the driver frame they share with
// the native drivers (files/drivers/native/native_frame.h): the frame of a
// request sent to QTR5VISF, the main entry's dispatch, and the handler
// families' result tables for OPEN, CLOSE and record operations.
#pragma once

#include <cstdint>

#include "files/drivers/native/native_frame.h"

namespace handlerdrivers {

using recdrivers::Frame;
using recdrivers::NativeDriver;

// FileControlBlock.phrase_flags of READ: both set WITH LOCK, the second
// alone WITH NO LOCK.
inline constexpr uint8_t kWithLockPhrase = 0x02;
inline constexpr uint8_t kLockPhrase = 0x04;

// A request of a handler driver: its access method is QTR5VISF, called
// directly (it lives in this library).
Frame handler_frame(PROGRAM_CONTROL_AREA* area, int32_t code);

// The main entry of a handler family: request codes go to the frame, 0 and
// 6 (no request) end the run unit with 550, any other value is the
// FileControlBlock of a statement the open mode does not allow. Answers -1
// when the last listed file failed (any listed file, for UNLOCK).
int32_t handler_main_entry(const NativeDriver& driver, PROGRAM_CONTROL_AREA* area, intptr_t code_or_file,
                           FILE_CONTROL_BLOCK_LIST* list);

// The handler families' OPEN results (NativeDriver.map_open): their rows of
// the table in files/drivers/results/open_result_table.h. The sequential
// and text files' rows (the shared ones and those of sequential files):
bool map_handler_open(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent);
// The indexed family's: the shared rows and those of the prime key.
bool map_indexed_open(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent);
// The CLOSE table (NativeDriver.map_close).
void map_handler_close(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* const* paths,
                       uint32_t count);
// The sequential table of a record operation's failing feedback, with the
// report; -1.
int32_t map_sequential_operation(const Frame& frame, FileControlBlock* file, RPL* rpl, int32_t feedback);
// The indexed table, with the report; -1. `keyed`: the operation named a
// key, so an end of file is a missing record.
int32_t map_indexed_operation(const Frame& frame, FileControlBlock* file, RPL* rpl, int32_t feedback, bool keyed);

// A record operation's table of failing feedback values: the result,
// the detail and what else the row does. Values the table does not name
// take the access method's text of the feedback (request 64).
enum class RowEffect : uint8_t { kNone, kAtEnd, kNoSpace, kPosition, kExtraText };
struct OperationRow {
  int32_t feedback;
  int16_t result;
  const char* detail;
  RowEffect effect = RowEffect::kNone;
};
// The row of `feedback` (0 or more) applied and reported; -1.
int32_t map_operation_rows(const Frame& frame, FileControlBlock* file, RPL* rpl, int32_t feedback,
                           const OperationRow* rows, size_t count);
// A negative feedback is an error of the call block: result 3 with the
// access method's text of its code (request 68), reported; -1.
int32_t map_call_block_error(const Frame& frame, FileControlBlock* file, int32_t feedback);
// The relative family's OPEN results: the shared rows only, so the codes
// of sequential files (INV-CODEST, INV-DELMTR) take the access method's text.
bool map_relative_open(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent);

// OPEN refuses programs of the Unicode code set (143 "UNSUPPORT "); false
// when it did.
bool program_code_set_accepted(const Frame& frame, FileControlBlock* file);
// CLOSE REEL/UNIT of a file at the handler, which has no reels: the first
// listed file is closed as by CLOSE; -1 when that failed.
int32_t close_reel_as_close(const NativeDriver& driver, const Frame& frame, FILE_CONTROL_BLOCK_LIST* list);

// The length checks of a record to write: -1 (reported) for a length above
// the maximum record length (32 "EXCEED-LEN") or not above 0 (53 "INV-LEN").
int32_t write_length_refused(const Frame& frame, FileControlBlock* file);
// The length of the record a READ got, bytes 48 and 49 of the handler's
// record, into the RPL's length and, with `to_program`, the program's
// record length; -1 (53 "INV-LEN   " reported, nothing taken) for a length
// above the maximum record length: the program would be shown bytes that
// are not its record's.
int32_t take_read_length(const Frame& frame, FileControlBlock* file, RPL& rpl, bool to_program);

// The operation byte of a READ by its direction and lock phrase: plain,
// WITH NO LOCK, or WITH LOCK by the lock mode in the ACB's options word 2
// (lock mode 1 tested first, then lock mode 3; otherwise plain).
enum class ReadDirection { kByKey, kNext, kPrevious };
uint8_t read_operation_byte(const FileControlBlock* file, uint32_t acb_options_2, ReadDirection direction);

// One call of the handler through the RPL's ACB with the request kind
// and the operation byte: 0 for a good status, else the feedback request
// 36 makes of the status (-1 when the handler is not bound).
int32_t call_handler(const Frame& frame, RPL& rpl, uint8_t kind, uint8_t operation);
// The current record length, bytes 48 and 49 of the handler's record.
void put_length(HandlerFileRecord* record, int32_t length);
// The RPL's lock word of a READ by its lock phrase: locking, no-lock, plain.
uint32_t read_lock_word(const FileControlBlock* file);

}  // namespace handlerdrivers
