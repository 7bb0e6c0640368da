// libisamdrivers.so: the drivers of files kept in an outside ISAM library
// (isamlib of the database product, or the stand-alone isamlib2) and their
// access method QTR5VISE. recdrivers loads the library by name when a
// file's ASSIGN value selects the database ISAM library and puts QTR5VISE
// into routine-vector slot 38, through which the drivers reach it.
#pragma once

#include <stdint.h>

#define ISAMDRIVERS_API extern "C" __attribute__((visibility("default")))

// (RCB or null, request, block, size or code, FileControlBlock, PCB). The
// end of the runtime (255) passes no RCB: the PCB comes as the sixth
// argument, or as the first.
ISAMDRIVERS_API int32_t QTR5VISE(void* first, intptr_t request, intptr_t third, intptr_t fourth, intptr_t fifth,
                                 intptr_t sixth);
