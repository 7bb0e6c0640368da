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

struct PROGRAM_CONTROL_AREA;
struct FileControlBlock;
struct FileWorkArea;
struct FILE_CONTROL_BLOCK_LIST;

// The driver main entries (the driver protocol of recdrivers.h): (control
// area, request code or, through an operation slot, the FileControlBlock,
// counted list of FileControlBlocks). recdrivers' native drivers hand them
// the files whose ASSIGN value names the database ISAM library, one at a
// time.
ISAMDRIVERS_API int32_t QTR5VSQE(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);
ISAMDRIVERS_API int32_t QTR5VRLE(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);
ISAMDRIVERS_API int32_t QTR5VIDE(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);

// The indexed driver's operation entries (control area, FileControlBlock)
// and its close of a file left open ((RCB, FWA, 4) or (PCB, FWA, 8)).
ISAMDRIVERS_API int32_t QTR5VIDE_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VIDE_yrdindy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VIDE_yrdinrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VIDE_ystinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VIDE_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VIDE_ywrotdy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VIDE_ywrotrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VIDE_ywrexsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VIDE_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VIDE_yrwiody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VIDE_ydliosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VIDE_ydliody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VIDE_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VIDE_ystinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VIDE_yclosee(void* owner, FileWorkArea* area, int32_t code);

// The sequential driver's operation entries and its close of a file left
// open.
ISAMDRIVERS_API int32_t QTR5VSQE_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VSQE_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VSQE_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VSQE_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VSQE_yclosee(void* owner, FileWorkArea* area, int32_t code);

// The relative driver's operation entries and its close of a file left
// open.
ISAMDRIVERS_API int32_t QTR5VRLE_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VRLE_yrdindy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VRLE_yrdinrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VRLE_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VRLE_ywrotdy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VRLE_ywrexsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VRLE_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VRLE_yrwiody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VRLE_ydliosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VRLE_ydliody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VRLE_ystinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VRLE_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VRLE_ystinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
ISAMDRIVERS_API int32_t QTR5VRLE_yclosee(void* owner, FileWorkArea* area, int32_t code);
