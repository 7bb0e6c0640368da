// recdrivers: the native file drivers and their access-method layer.
//
// The contracts of the file drivers, in one include for callers (the
// run-time core, the other driver families, the tests):
//   - file_control_block.h: the FileControlBlock and FileDescriptionBlock
//     that compiled programs lay out for every file, and the statement codes;
//   - file_work_area.h: the common header of every driver's per-file work
//     area (FWA), through which the core closes files left open;
//   - access_method_blocks.h: the ACB and RPL the drivers hand to the
//     access-method layer, the layer's request and result codes and its
//     run-unit and process areas;
//   - below: the driver protocol and the exported entries.
#pragma once

#include <stdint.h>

#include "files/drivers/access_method_blocks.h"
#include "files/drivers/file_control_block.h"
#include "files/drivers/file_work_area.h"

#define RECDRIVERS_API extern "C" __attribute__((visibility("default")))

// ---------------------------------------------------------------------------
// Driver protocol. A driver's main entry is called as (control area,
// DriverRequestCode, counted list of FileControlBlocks); a second argument
// that is no request code is a FileControlBlock: the main entry was reached
// through an operation slot of a file it does not serve in that state.

enum DriverRequestCode : int32_t {
  DRIVER_OPEN = 1,                      // open the listed files together
  DRIVER_CLOSE = 2,                     // close the listed files together
  DRIVER_CLOSE_UNIT = 3,                // CLOSE REEL/UNIT (sequential driver only)
  DRIVER_NOT_USED = 4,                  // ends the run unit (code 550)
  DRIVER_CLOSE_OPEN_FILES = 5,          // close every listed file that is open, without a report
  DRIVER_UNLOCK = 7,                    // release the record locks of the listed files
};

// A counted list of files: a 32-bit count, then that many pointers.
struct FILE_CONTROL_BLOCK_LIST {
  uint32_t count;
  FileControlBlock* files[1];           // `count` of them
};

typedef int32_t (*DriverMainEntry)(PROGRAM_CONTROL_AREA* control_area, intptr_t code_or_file,
                                   FILE_CONTROL_BLOCK_LIST* list);

// ---------------------------------------------------------------------------
// Exported entries.

// Serializes the threads of the process on files they share (option byte
// 0x10): 1 lock the listed files, 2 unlock them (argument: a counted list;
// state flag FCB_HELD_BY_LIST marks the listed blocks), 3 lock and 4 unlock
// one file (argument: its FileControlBlock). 0, or -1 after message 331.
RECDRIVERS_API int32_t QTR5FSYC(PROGRAM_CONTROL_AREA* area, int32_t code, void* argument);

// The access-method layer (also routine-vector slot 17). The first argument
// is the run unit's RCB; requests 8, 48, 251 and 255 also accept 0 there and
// then take the PCB as a6. Arguments a3 to a5 by request (access_method_blocks.h).
RECDRIVERS_API int32_t QTR5VIOS(RCB* rcb, int32_t request, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6);
