// The session entries between open and close.
#include <cstring>

#include "forms/engine/session/entry_frame.h"
#include "forms/engine/session/pending_parts.h"
#include "forms/engine/trace/trace_writers.h"
#include "forms/engine/session/session_entries.h"
#include "forms/engine/session/session_routines.h"
#include "forms/engine/session/session_table.h"
#include "forms/platform/api_members.h"

using namespace formengine;

namespace {

constexpr int32_t kPageEnd = 99;

using WriteRoutine = int32_t (*)(ZqErrCtx*, Zelct*, forms::ZelpCtlRec*, void*);

// A write or a line write: a cancelled session fails at once; a failed
// write of a job that aborts on error becomes "92" 0x1001; a write whose
// own result is "92" cancels the session.
int32_t write_entry(const char* entry, intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data,
                    WriteRoutine routine) {
  EntryFrame frame(entry, "WRITE error.", ctlrec);
  Zelct* session = frame.enter(handle, data, true);
  if (session == nullptr) return -1;
  ZqErrCtx* ctx = frame.context();
  ctx->session = session;
  bool own_cancel = false;
  if (session->cancelled != 0) {
    set_error(ctx, result_code("92", 0x1000), entry);
  } else if (routine(ctx, session, ctlrec, data) != 0) {
    own_cancel = Zqccm_ErrEffective(ctx) == kStatusCancelled;
    if (!own_cancel && session->abort_on_error != 0) set_both(ctx, result_code("92", 0x1001));
  } else if (session->page_end != 0) {
    frame.time_line();
    frame.leave();
    return kPageEnd;
  }
  if (own_cancel) session->cancelled = 1;
  return frame.finish();
}

using RequestRoutine = int32_t (*)(ZqErrCtx*, Zelct*, forms::ZelpCtlRec*, const uint8_t*);

// Page control and overlay change: a request block and the routine.
int32_t request_entry(const char* entry, intptr_t handle, forms::ZelpCtlRec* ctlrec, void* request,
                      RequestRoutine routine) {
  EntryFrame frame(entry, "WRITE error.", ctlrec);
  Zelct* session = frame.enter(handle, request, true);
  if (session == nullptr) return -1;
  routine(frame.context(), session, ctlrec, static_cast<const uint8_t*>(request));
  return frame.finish();
}

int32_t write_data(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec, void* data) {
  return zqcwr000_write(ctx, session, ctlrec, data);
}

int32_t write_line(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec, void* line) {
  return zqclb003_lnwrt(ctx, session, ctlrec, line);
}

}  // namespace

FORMENGINE_API int32_t ZelpReadLib(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data) {
  EntryFrame frame("ZelpReadLib", "READ error.", ctlrec);
  Zelct* session = frame.enter(handle, data, true);
  if (session == nullptr) return -1;
  zqcrd000_read(frame.context(), session, ctlrec, data);
  return frame.finish();
}

FORMENGINE_API int32_t ZelpWriteLib(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data) {
  return write_entry("ZelpWriteLib", handle, ctlrec, data, write_data);
}

FORMENGINE_API int32_t ZelpLWriteLib(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* line) {
  return write_entry("ZelpLWriteLib", handle, ctlrec, line, write_line);
}

FORMENGINE_API int32_t ZelpPgctlLib(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* request) {
  return request_entry("ZelpPgctlLib", handle, ctlrec, request, zqclb001_pgwrt);
}

FORMENGINE_API int32_t ZelpChgovlLib(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* request) {
  return request_entry("ZelpChgovlLib", handle, ctlrec, request, zqclb002_ovchg);
}

FORMENGINE_API int32_t ZelpCancelLib(intptr_t handle, forms::ZelpCtlRec* ctlrec) {
  EntryFrame frame("ZelpCancelLib", "CANCEL error.", ctlrec);
  Zelct* session = frame.enter(handle, nullptr, false);
  if (session == nullptr) return -1;
  if (session->cancelled == 0) {
    session->ditbl->flags |= kDitblCancel;
    session->cancelled = 1;
  }
  frame.time_line();
  frame.leave();
  return 0;
}

// No control record: nothing is reported.
FORMENGINE_API int32_t ZelpHwndLib(intptr_t handle, void* window) {
  if (window == nullptr || handle == -1 || handle == 0) return -1;
  if (session_enter(static_cast<uintptr_t>(handle)) != kSuccess) return -1;
  Zelct* session = reinterpret_cast<Zelct*>(handle);
  ZqLogTrc_Hwnd(session);
  uint32_t error = 0;
  int32_t result = 0;
  if ((session->ditbl->flags & kDitblWindowCheck) != 0 && ExApi_IsWindow(window, &error) == 0) {
    result = -1;
  } else {
    session->ditbl->flags |= kDitblOwnerWindow;
    session->ditbl->owner_window = window;
  }
  session_leave(static_cast<uintptr_t>(handle));
  return result;
}
