// `printapi`: the application's print API. A job goes to every destination
// that the printer information's "DISTRIBUTEP", "DISTRIBUTEL" and
// "DISTRIBUTEW" lists name ("P" in the engine, "L" and "W" through
// `webprintapi`), or to the one destination of the job's own printer
// information; the handle is a distribution control block.
#pragma once

#include <cstdint>

#include "forms/engine/print_api_records.h"

#define PRINTAPI_API extern "C" __attribute__((visibility("default")))

// Opens a destination per "DISTRIBUTEP", "DISTRIBUTEL" and "DISTRIBUTEW" entry, or one; handle or -1.
PRINTAPI_API intptr_t ZelpOpen(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                               void* table);
// The PP form of the job's open: each destination gets its PP open ("L" ones, which have none, the plain).
PRINTAPI_API intptr_t ZelpOpenPP(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                                 void* table);
// Reads through every destination in turn, the data through the block's buffers; the merged result.
PRINTAPI_API int32_t ZelpRead(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data);
// Writes the record to every destination; the merged result.
PRINTAPI_API int32_t ZelpWrite(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data);
// Passes a page control request to every destination; the merged result.
PRINTAPI_API int32_t ZelpPgctl(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* request);
// Passes an overlay change to every destination; the merged result.
PRINTAPI_API int32_t ZelpChgovl(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* request);
// Passes a line write to every destination; the merged result.
PRINTAPI_API int32_t ZelpLWrite(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* line);
// Gives every destination the window; the first nonzero result, else the last; 0 for no block.
PRINTAPI_API int32_t ZelpHwnd(intptr_t handle, void* window);
// Closes every destination whatever happens and frees the block; the first failure's result (a "92" wins).
PRINTAPI_API int32_t ZelpClose(intptr_t handle, forms::ZelpCtlRec* ctlrec);
