// The engine entries of `formengine` for a whole job: one print session per
// printer information file that "DISTRIBUTE" lists (or one for the job's
// own file), the handle a distribution control block, every later call
// passed to all sessions and the results merged.
#pragma once

#include <cstdint>

#include "forms/engine/session/session_entries.h"

// Opens a session per "DISTRIBUTE" entry (or one for the job's own file); the block's handle or -1.
FORMENGINE_API intptr_t ZelpOpenEx(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                                   void* table);
// The PP form of the job's open: the open block must carry the PP signature; the handle or -1.
FORMENGINE_API intptr_t ZelpOpenPPEx(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                                     void* table);
// Reads through every session in turn, with the record data through the block's buffers; merged result.
FORMENGINE_API int32_t ZelpReadEx(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data);
// Writes the record to every session; the merged result, -1 with "I0" when the last ended a page, none failing.
FORMENGINE_API int32_t ZelpWriteEx(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data);
// Passes a page control request to every session; the merged result.
FORMENGINE_API int32_t ZelpPgctlEx(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* request);
// Passes an overlay change to every session; the merged result.
FORMENGINE_API int32_t ZelpChgovlEx(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* request);
// Passes a line write to every session; the merged result, -1 with "I0" when the last ended a page, none failing.
FORMENGINE_API int32_t ZelpLWriteEx(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* line);
// Closes every session whatever happens and frees the block; the first failure's result (a "92" wins).
FORMENGINE_API int32_t ZelpCloseEx(intptr_t handle, forms::ZelpCtlRec* ctlrec);
// Cancels every session of the job; the first failure's result.
FORMENGINE_API int32_t ZelpCancelEx(intptr_t handle, forms::ZelpCtlRec* ctlrec);
// Gives every session the window; the first nonzero result, else the last; 0 for a handle of no block.
FORMENGINE_API int32_t ZelpHwndEx(intptr_t handle, void* window);
