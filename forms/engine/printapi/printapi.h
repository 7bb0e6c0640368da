// `printapi`: the application's print API. A job goes to every destination
// that the printer information's "DISTRIBUTEP", "DISTRIBUTEL" and
// "DISTRIBUTEW" lists name ("P" in the engine, "L" and "W" through
// `webprintapi`), or to the one destination of the job's own printer
// information; the handle is a distribution control block.
#pragma once

#include <cstdint>

#include "forms/engine/print_api_records.h"

#define PRINTAPI_API extern "C" __attribute__((visibility("default")))

PRINTAPI_API intptr_t ZelpOpen(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                               void* table);
PRINTAPI_API intptr_t ZelpOpenPP(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                                 void* table);
PRINTAPI_API int32_t ZelpRead(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data);
PRINTAPI_API int32_t ZelpWrite(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data);
PRINTAPI_API int32_t ZelpPgctl(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* request);
PRINTAPI_API int32_t ZelpChgovl(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* request);
PRINTAPI_API int32_t ZelpLWrite(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* line);
PRINTAPI_API int32_t ZelpHwnd(intptr_t handle, void* window);
PRINTAPI_API int32_t ZelpClose(intptr_t handle, forms::ZelpCtlRec* ctlrec);
