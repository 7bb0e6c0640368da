// The file-system choice at OPEN: for each file of an OPEN the native
// drivers first let QTR5FSID work out its name from the ASSIGN value, the
// file system that serves it, and the native options written behind the
// name. QTR5FINF later hands the names of a concatenated file to its access
// paths.
#pragma once

#include <cstdint>

#include "files/drivers/recdrivers.h"

struct PCB;

// The files of an OPEN, as the driver got them. Each block carries its own outcome (name block, file-system flags, option flags, or
// a report already made); the result is -1 when the last file was not placed.
RECDRIVERS_API int32_t QTR5FSID(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* files);
