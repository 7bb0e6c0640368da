// The engine entries of `formengine` for a whole job: one print session per
// printer information file that "DISTRIBUTE" lists (or one for the job's
// own file), the handle a distribution control block, every later call
// passed to all sessions and the results merged.
#pragma once

#include <cstdint>

#include "forms/engine/session/session_entries.h"

FORMENGINE_API intptr_t ZelpOpenEx(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                                   void* table);
FORMENGINE_API intptr_t ZelpOpenPPEx(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                                     void* table);
FORMENGINE_API int32_t ZelpReadEx(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data);
FORMENGINE_API int32_t ZelpWriteEx(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data);
FORMENGINE_API int32_t ZelpPgctlEx(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* request);
FORMENGINE_API int32_t ZelpChgovlEx(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* request);
FORMENGINE_API int32_t ZelpLWriteEx(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* line);
FORMENGINE_API int32_t ZelpCloseEx(intptr_t handle, forms::ZelpCtlRec* ctlrec);
FORMENGINE_API int32_t ZelpCancelEx(intptr_t handle, forms::ZelpCtlRec* ctlrec);
FORMENGINE_API int32_t ZelpHwndEx(intptr_t handle, void* window);
