// The session entries of `formengine` that the distribution layer calls:
// one session per destination, its handle the address of the session
// block, every result in the caller's 256-byte control record.
#pragma once

#include <cstdint>

#include "forms/engine/print_api_records.h"
#include "forms/engine/print_info_table.h"

#define FORMENGINE_API extern "C" __attribute__((visibility("default")))

// Opens one destination's session (pp 1: the PP form, signature checked); the session's address or -1.
FORMENGINE_API intptr_t ZelpOpenLib(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                                    void* table, const char* origfile, int32_t pp);
// Reads a field of the named input record from the device (identification, bar code or XML); 0 or -1.
FORMENGINE_API int32_t ZelpReadLib(intptr_t session, forms::ZelpCtlRec* ctlrec, void* data);
// Writes one record of the caller's data; 0, 99 when the write reached the page end, or -1.
FORMENGINE_API int32_t ZelpWriteLib(intptr_t session, forms::ZelpCtlRec* ctlrec, void* data);
// Takes a page control request: its page settings and form, ending the page when asked; 0 or -1.
FORMENGINE_API int32_t ZelpPgctlLib(intptr_t session, forms::ZelpCtlRec* ctlrec, void* request);
// Replaces the session's overlay names with the request's (16 at most); 0 or -1.
FORMENGINE_API int32_t ZelpChgovlLib(intptr_t session, forms::ZelpCtlRec* ctlrec, void* request);
// Writes one line of the caller's line data; 0, 99 when it reached the page end, or -1.
FORMENGINE_API int32_t ZelpLWriteLib(intptr_t session, forms::ZelpCtlRec* ctlrec, void* line);
// Makes window the owner window of the session's device; 0, or -1 with nothing reported.
FORMENGINE_API int32_t ZelpHwndLib(intptr_t session, void* window);
// Marks the session and its device cancelled: later writes fail with "92"; 0 or -1.
FORMENGINE_API int32_t ZelpCancelLib(intptr_t session, forms::ZelpCtlRec* ctlrec);
// Finishes the output, frees the session and its table entry, closes its logs; the handle is void after.
FORMENGINE_API int32_t ZelpCloseLib(intptr_t session, forms::ZelpCtlRec* ctlrec);

// Opens the printer information of a session: kind 1 the table argument is
// a ready table, 2 a printer information in memory converted into a new
// table, 3 the file opened. The error out is the printer information
// library's code.
FORMENGINE_API PrintInfTbl* zqcop002_pflopen(forms::ZelpOpenBlk* openblk, const char* file, void* table,
                                             int32_t* kind_out, int32_t* error_out);

// The window procedure of the class "FORMENGINE WClass".
FORMENGINE_API intptr_t zqfcm300_wproc(void* window, uint32_t message, uintptr_t first, intptr_t second);
// The abort procedure of a printer job's device context: 1 go on, 0 abort.
FORMENGINE_API int32_t zqfcm301_abprc(void* dc, int32_t code);
// The dialog procedure of the abort dialog.
FORMENGINE_API intptr_t zqfcm302_abdlg(void* dialog, uint32_t message, uintptr_t first, intptr_t second);
