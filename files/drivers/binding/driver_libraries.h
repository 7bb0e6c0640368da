// The driver libraries of the other file systems (database ISAM, Btrieve,
// external file handler, named pipe). Each is loaded when an ASSIGN value
// first asks for it, once per process, and stays loaded until the runtime
// ends; its binding record hangs on the PCB and its access-method entry
// goes into a slot of the routine vector, where its own drivers find it.
#pragma once

#include <cstdint>

#include "files/drivers/recdrivers.h"

struct PCB;

// A bound library (PCB.driver_library_244 database ISAM, 272 Btrieve, 356
// external file handler, 368 named pipe): the module, then the library's
// entries in this order (native words; an entry the library lacks is never
// bound, see bind_driver_library):
//   database ISAM   QTR5VSQE QTR5VRLE QTR5VIDE QTR5VISE
//   Btrieve         QTR5VSQB QTR5VIDB QTR5VISB
//   file handler    QTR5VSQF QTR5VRLF QTR5VIDF QTR5PTXF QTR5VISF QTR5CMFI
//   named pipe      QTR5VSQX QTR5PTXX QTR5VISX
struct DriverLibraryBinding {
  void* module;
  void* entries[];
};

namespace recdrivers {

// Binds the library the file's file-system flags name: 0 when it is bound
// (now or before), -1 when not; the flags are then 0. A library that cannot
// be loaded, or lacks an entry of its row, is reported as LOAD.
int32_t bind_driver_library(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);

// The bound library's main entry (the driver protocol's) for files of `organization` (sequential,
// relative, indexed), or null when the library is not bound or has no
// driver for that organization.
DriverMainEntry driver_main_entry(const PCB* pcb, uint8_t file_system, uint8_t organization);

}  // namespace recdrivers
