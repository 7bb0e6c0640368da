// The frame every session entry runs in: the argument checks, entering the
// session (found in the session table before anything of it is read),
// the timing line, leaving and the report.
#pragma once

#include <cstdint>

#include "forms/engine/session/job_date.h"
#include "forms/engine/session/session_block.h"
#include "platform/os/codepages/lead_bytes.h"

namespace formengine {

class EntryFrame {
 public:
  // message: the API message of the entry's failures; request_required:
  // whether a null request pointer fails the call.
  EntryFrame(const char* entry, const char* message, forms::ZelpCtlRec* ctlrec);
  // The session, or null when the call ends here (the result is reported
  // then, unless the control record is null).
  Zelct* enter(intptr_t handle, const void* request, bool request_required);
  ZqErrCtx* context() { return context_; }
  // Writes the timing line, reports and leaves the session; the report's result.
  int32_t finish();
  // Leaves the session without reporting.
  void leave();
  void time_line();

 private:
  int32_t fail_locally(uint32_t code);

  const char* entry_;
  const char* message_;
  forms::ZelpCtlRec* ctlrec_;
  Zelct* session_ = nullptr;
  ZqErrCtx* context_ = nullptr;
  ZqErrCtx local_{};
  JobDate start_date_{};
  uint32_t start_clock_ = 0;
  bool timed_ = false;
  // The request's texts are read in the code page set when it began.
  platform::os::HeldLeadBytes lead_bytes_;
};

}  // namespace formengine
