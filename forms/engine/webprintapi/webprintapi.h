// `webprintapi`: routes a destination of a print job to the outside web
// print library (`webprintagent`), the outside print library
// (`lmprintagent`) or the engine's Ex entries, by the destination kind (0 a
// single destination, 1 an "L" entry, 2 a "W" entry) and the two process
// switches read at load ("LM_ID" equal to "1", "_QW_ID" present).
#pragma once

#include <cstdint>

#include "forms/engine/print_api_records.h"

#define WEBPRINTAPI_API extern "C" __attribute__((visibility("default")))

// Opens the destination through the route its kind and the switches choose; its handle or -1.
WEBPRINTAPI_API intptr_t ZelpOpenDis(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                                     void* table, int32_t kind);
// The PP form of the open, routed to the web library or the engine (kinds 0 and 2); handle or -1.
WEBPRINTAPI_API intptr_t ZelpOpenPPDis(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                                       void* table, int32_t kind);
// Passes a read to the web library's line read or the engine (kinds 0 and 2); its result.
WEBPRINTAPI_API int32_t ZelpReadDis(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data, int32_t kind);
// Passes a write to the destination's route; its result, or -1 with "9M" or "N9".
WEBPRINTAPI_API int32_t ZelpWriteDis(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data, int32_t kind);
// Passes a page control request to the destination's route; its result, or -1 with "9M" or "N9".
WEBPRINTAPI_API int32_t ZelpPgctlDis(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* request, int32_t kind);
// Passes an overlay change to the destination's route; its result, or -1 with "9M" or "N9".
WEBPRINTAPI_API int32_t ZelpChgovlDis(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* request, int32_t kind);
// Passes a line write to the destination's route; its result, or -1 with "9M" or "N9".
WEBPRINTAPI_API int32_t ZelpLWriteDis(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* line, int32_t kind);
// Passes the close to the destination's route; its result, or -1 with "9M" or "N9".
WEBPRINTAPI_API int32_t ZelpCloseDis(intptr_t handle, forms::ZelpCtlRec* ctlrec, int32_t kind);
// Cancels a single destination's job in the engine; other kinds fail with "9M" and -1.
WEBPRINTAPI_API int32_t ZelpCancelDis(intptr_t handle, forms::ZelpCtlRec* ctlrec, int32_t kind);
// Passes the window to the web library or the engine (kinds 0 and 2); its result, else -1.
WEBPRINTAPI_API int32_t ZelpHwndDis(intptr_t handle, void* window, int32_t kind);
// 1 when a job of one destination goes through this library.
WEBPRINTAPI_API int32_t QW_CheckSteal();
