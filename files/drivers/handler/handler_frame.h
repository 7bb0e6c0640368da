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

// The handler families' OPEN and CLOSE tables (NativeDriver.map_open and
// map_close).
bool map_handler_open(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent);
// The indexed family's OPEN table of the prime key: the key rows, then the
// shared ones.
bool map_indexed_open(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent);
void map_handler_close(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* const* paths,
                       uint32_t count);
// The sequential table of a record operation's failing feedback, with the
// report; -1.
int32_t map_sequential_operation(const Frame& frame, FileControlBlock* file, RPL* rpl, int32_t feedback);
// The indexed table, with the report; -1. `keyed`: the operation named a
// key, so an end of file is a missing record.
int32_t map_indexed_operation(const Frame& frame, FileControlBlock* file, RPL* rpl, int32_t feedback, bool keyed);

// One call of the handler through the RPL's ACB with the request kind
// and the operation byte: 0 for a good status, else the feedback request
// 36 makes of the status (-1 when the handler is not bound).
int32_t call_handler(const Frame& frame, RPL& rpl, uint8_t kind, uint8_t operation);
// The current record length, bytes 48 and 49 of the handler's record.
void put_length(HandlerFileRecord* record, int32_t length);
// The RPL's lock word of a READ by its lock phrase: locking, no-lock, plain.
uint32_t read_lock_word(const FileControlBlock* file);

}  // namespace handlerdrivers
