// pipedriver: the drivers of sequential and text files that are clients of
// a named pipe, and their access method (libpipedriver.so). recdrivers
// loads the library by name when a file's runtime option names a pipe
// ("\\.\pipe\NAME"), puts QTR5VISX into routine-vector slot 88 and hands
// the files of its sequential driver (QTR5VSEQ) to QTR5VSQX; the text print
// driver (QTR5PTXT) hands its files to QTR5PTXX.
#pragma once

#include <stdint.h>

#include "files/drivers/recdrivers.h"

#define PIPEDRIVER_API extern "C" __attribute__((visibility("default")))

// The access method: (RCB or none, request, block, size or code, file
// control block, PCB).
PIPEDRIVER_API int32_t QTR5VISX(void* first, intptr_t request, intptr_t third, intptr_t fourth, intptr_t fifth,
                                intptr_t sixth);

// The record-sequential driver: its main entry (also the routine of a
// statement the open mode does not allow), the READ of an absent OPTIONAL
// file, the close of a file left open, and three entries that do nothing.
PIPEDRIVER_API int32_t QTR5VSQX(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);
PIPEDRIVER_API int32_t QTR5VSQX_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
PIPEDRIVER_API int32_t QTR5VSQX_yclosee(void* owner, FileWorkArea* area, int32_t code);
PIPEDRIVER_API int32_t QTR5VSQX_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
PIPEDRIVER_API int32_t QTR5VSQX_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
PIPEDRIVER_API int32_t QTR5VSQX_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);

// The text (line-sequential) driver, the same set.
PIPEDRIVER_API int32_t QTR5PTXX(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);
PIPEDRIVER_API int32_t QTR5PTXX_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
PIPEDRIVER_API int32_t QTR5PTXX_yclosee(void* owner, FileWorkArea* area, int32_t code);
PIPEDRIVER_API int32_t QTR5PTXX_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
PIPEDRIVER_API int32_t QTR5PTXX_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
PIPEDRIVER_API int32_t QTR5PTXX_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
