// libhandlerdrivers.so: the drivers of files that live behind a user's
// external file handler, their access method QTR5VISF (routine-vector slot
// 86, written by recdrivers when it loads this library) and the file
// information service QTR5CMFI (slot 87; also called by the file
// information subroutines of extfunctions).
#pragma once

#include <stdint.h>

#include "files/drivers/handler/external_file_handler.h"
#include "files/drivers/recdrivers.h"

#define HANDLERDRIVERS_API extern "C" __attribute__((visibility("default")))

// What a caller of QTR5CMFI hands over (owned by the caller).
struct FileInfoRequestBlock {
  PROGRAM_CONTROL_AREA* control_area;   // of the calling program ("LIA")
  HandlerFileRecord* record;            // requests 8 and 20
  void* unused;
  uint8_t* key_definitions;             // requests 12 and 20; a 2-byte cell for request 24
  int32_t name_length;                  // request 16: the buffer's capacity in, the name's length out
  char* name;                           // request 16
};

// QTR5CMFI requests and results.
#define CMFI_FILE_INFORMATION 8
#define CMFI_KEY_DEFINITIONS 12
#define CMFI_FILE_NAME 16
#define CMFI_FILE_AND_KEYS 20
#define CMFI_KEY_DEFINITION_LENGTH 24

#define CMFI_DONE 0
#define CMFI_NO_RUN_UNIT 1
#define CMFI_BAD_FILE 2
#define CMFI_BAD_RECORD 3
#define CMFI_NOT_INDEXED 4
#define CMFI_BAD_KEY_BLOCK 5
#define CMFI_NO_NAME 6
#define CMFI_UNDEFINED_REQUEST 101

// (RCB or null, request, third, fourth, FileControlBlock, PCB): the first
// argument may also be the PCB itself (the core's end of the runtime).
HANDLERDRIVERS_API int32_t QTR5VISF(void* first, intptr_t request, intptr_t third, intptr_t fourth,
                                    intptr_t fifth, intptr_t sixth);
// (ignored, request in the low byte, FileControlBlock, FileInfoRequestBlock).
HANDLERDRIVERS_API int32_t QTR5CMFI(intptr_t ignored, intptr_t request, const FileControlBlock* file,
                                    FileInfoRequestBlock* block);

// The driver main entries (the driver protocol of recdrivers.h):
// (control area, request code or, through an operation slot, the
// FileControlBlock, counted list of FileControlBlocks).
HANDLERDRIVERS_API int32_t QTR5VSQF(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);
HANDLERDRIVERS_API int32_t QTR5VRLF(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);
HANDLERDRIVERS_API int32_t QTR5VIDF(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);
HANDLERDRIVERS_API int32_t QTR5PTXF(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);

// The sequential driver's operation entries (control area, FileControlBlock)
// and its close of a file left open at run end ((RCB, FWA, 4) or (PCB,
// FWA, 8)).
HANDLERDRIVERS_API int32_t QTR5VSQF_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VSQF_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VSQF_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VSQF_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VSQF_yclosee(void* owner, FileWorkArea* area, int32_t code);

// The indexed driver's operation entries and its close of a file left open.
HANDLERDRIVERS_API int32_t QTR5VIDF_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VIDF_yrdindy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VIDF_yrdinrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VIDF_ystinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VIDF_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VIDF_ywrotdy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VIDF_ywrotrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VIDF_ywrexsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VIDF_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VIDF_yrwiody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VIDF_ydliosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VIDF_ydliody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VIDF_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VIDF_ystinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VIDF_yclosee(void* owner, FileWorkArea* area, int32_t code);

// The relative driver's operation entries, its close of a file left open
// and the entries of an OPTIONAL file absent at OPEN.
HANDLERDRIVERS_API int32_t QTR5VRLF_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VRLF_yrdindy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VRLF_yrdinrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VRLF_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VRLF_ywrotdy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VRLF_ywrexsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VRLF_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VRLF_yrwiody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VRLF_ydliosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VRLF_ydliody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VRLF_ystinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VRLF_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VRLF_ystinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5VRLF_yclosee(void* owner, FileWorkArea* area, int32_t code);

// The text driver's operation entries and its close of a file left open;
// QTR5PTXF_ywrotsqa answers 0 and is never installed.
HANDLERDRIVERS_API int32_t QTR5PTXF_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5PTXF_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5PTXF_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5PTXF_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5PTXF_ywrotsqa(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
HANDLERDRIVERS_API int32_t QTR5PTXF_yclosee(void* owner, FileWorkArea* area, int32_t code);
