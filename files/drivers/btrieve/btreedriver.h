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
struct FileControlBlock;
struct FileWorkArea;
struct FILE_CONTROL_BLOCK_LIST;

// The driver main entries (the driver protocol of recdrivers.h): (control
// area, request code or, through an operation slot, the FileControlBlock,
// counted list of FileControlBlocks). recdrivers' native drivers hand them
// the files whose ASSIGN value selects Btrieve, one at a time.
BTREEDRIVER_API int32_t QTR5VSQB(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);
BTREEDRIVER_API int32_t QTR5VIDB(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);

// The sequential driver's operation entries (control area, FileControlBlock)
// and its close of a file left open ((RCB, FWA, 4) or (PCB, FWA, 8)).
BTREEDRIVER_API int32_t QTR5VSQB_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VSQB_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VSQB_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VSQB_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VSQB_yclosee(void* owner, FileWorkArea* area, int32_t code);

// The indexed driver's operation entries (control area, FileControlBlock)
// and its close of a file left open ((RCB, FWA, 4) or (PCB, FWA, 8)).
BTREEDRIVER_API int32_t QTR5VIDB_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VIDB_yrdindy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VIDB_yrdinrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VIDB_ystinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VIDB_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VIDB_ywrotdy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VIDB_ywrotrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VIDB_ywrexsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VIDB_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VIDB_yrwiody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VIDB_ydliosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VIDB_ydliody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VIDB_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VIDB_ystinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
BTREEDRIVER_API int32_t QTR5VIDB_yclosee(void* owner, FileWorkArea* area, int32_t code);
