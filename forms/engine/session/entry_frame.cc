// The frame of the session entries.
#include "forms/engine/session/entry_frame.h"

#include "forms/engine/session/session_table.h"
#include "forms/engine/session/timing_file.h"

namespace formengine {

EntryFrame::EntryFrame(const char* entry, const char* message, forms::ZelpCtlRec* ctlrec)
    : entry_(entry), message_(message), ctlrec_(ctlrec) {
  Zqccm_ErrInit(&local_);
  local_.api_message = message;
  context_ = &local_;
}

// Failures before the session is entered go through a context of the call's
// own: the session may be gone, or busy with another thread's call.
int32_t EntryFrame::fail_locally(uint32_t code) {
  set_error(&local_, code);
  return Zqccm_ReportResult(ctlrec_, &local_);
}

Zelct* EntryFrame::enter(intptr_t handle, const void* request, bool request_required) {
  if (ctlrec_ == nullptr) return nullptr;
  if (handle == -1 || handle == 0) {
    fail_locally(result_code("03", 0x3031));
    return nullptr;
  }
  if (request_required && request == nullptr) {
    fail_locally(result_code("03", 0x3030));
    return nullptr;
  }
  const uint32_t entered = session_enter(static_cast<uintptr_t>(handle));
  if (entered != kSuccess) {
    fail_locally(entered);
    return nullptr;
  }
  session_ = reinterpret_cast<Zelct*>(handle);
  context_ = &session_->own_context;
  Zqccm_ErrReset(context_);
  context_->api_message = message_;
  session_->error_context = context_;
  session_->ditbl->error_context = context_;
  if (session_->timing_file[0] != '\0') {
    start_clock_ = Zqccm_TimeStart(&start_date_);
    timed_ = true;
  }
  Zqccm_ReportResult(ctlrec_, context_);
  return session_;
}

void EntryFrame::time_line() {
  if (timed_) Zqccm_TimeLine(session_->module, entry_, session_->timing_file, start_clock_, &start_date_, 0);
  timed_ = false;
}

// The report comes before the session is left: once it is free, another
// thread's call may reset its context.
int32_t EntryFrame::finish() {
  time_line();
  const int32_t result = Zqccm_ReportResult(ctlrec_, context_);
  leave();
  return result;
}

void EntryFrame::leave() {
  if (session_ != nullptr) session_leave(reinterpret_cast<uintptr_t>(session_));
  session_ = nullptr;
}

}  // namespace formengine
