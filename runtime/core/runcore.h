// The run-time core's records that cross library boundaries, gathered
// behind the one include every library uses. Every run-time library
// reaches the process control block (PCB) through QTR1PCBD or through the
// control area compiled code passes, and calls the core and the other
// run-time libraries through the PCB's routine vector, never by importing
// them.
//
// Field order and the width of every non-pointer field are the system's; the
// pointers and handles are native. Offsets quoted in comments are those of the
// 32-bit record, for orientation only: code uses the field names.
#pragma once

#include "runtime/core/routine_vector.h"
#include "runtime/core/process_control_block.h"
#include "runtime/core/run_unit_control_block.h"
#include "runtime/core/program_control_area.h"
#include "runtime/core/memory_requests.h"
#include "runtime/core/process_locks.h"
#include "runtime/core/service_records.h"
#include "runtime/core/option_service.h"
#include "runtime/core/code_set_libraries.h"
#include "runtime/core/main_window_records.h"
#include "runtime/core/exported_entries.h"
#include "runtime/core/statement_requests.h"
