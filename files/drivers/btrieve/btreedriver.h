// libbtreedriver.so: the drivers of files kept in Btrieve and their access
// method QTR5VISB. recdrivers loads the library by name when a file's ASSIGN
// value selects Btrieve and puts QTR5VISB into routine-vector slot 39,
// through which the drivers reach it. The library links the Btrieve
// interface library wbtrv32.
#pragma once

#include <stdint.h>

#define BTREEDRIVER_API extern "C" __attribute__((visibility("default")))

// (RCB or null, request, block, size or code, FileControlBlock, PCB). The
// end of the runtime (255) passes no RCB: the PCB comes as the sixth
// argument, or as the first.
BTREEDRIVER_API int32_t QTR5VISB(void* first, intptr_t request, intptr_t third, intptr_t fourth, intptr_t fifth,
                                 intptr_t sixth);

struct PROGRAM_CONTROL_AREA;
struct FILE_CONTROL_BLOCK_LIST;

// The driver main entries (the driver protocol of recdrivers.h): (control
// area, request code or, through an operation slot, the FileControlBlock,
// counted list of FileControlBlocks). The sequential and indexed drivers
// are not built yet.
BTREEDRIVER_API int32_t QTR5VSQB(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);
BTREEDRIVER_API int32_t QTR5VIDB(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);
