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
void map_handler_close(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* const* paths,
                       uint32_t count);
// The sequential table of a record operation's failing feedback, with the
// report; -1.
int32_t map_sequential_operation(const Frame& frame, FileControlBlock* file, RPL* rpl, int32_t feedback);

}  // namespace handlerdrivers
