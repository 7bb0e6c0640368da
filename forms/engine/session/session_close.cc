// Closing a session: the pending output, the device, the result fields,
// and everything the session held, also when the close fails.
#include <cstring>

#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/merge/merge_control.h"
#include "forms/engine/medium_table/medium_table.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/job_date.h"
#include "forms/engine/session/pending_parts.h"
#include "forms/engine/trace/trace_writers.h"
#include "forms/engine/session/session_entries.h"
#include "forms/engine/session/session_open.h"
#include "forms/engine/session/session_routines.h"
#include "forms/engine/session/session_table.h"
#include "forms/engine/session/timing_file.h"

using namespace formengine;

namespace {

// The page in progress ends; a merging job then ends its merging (the
// sheet being filled is written) before the device closes, also after a
// failed page end, so that no page file is left.
int32_t finish_output(ZqErrCtx* ctx, Zelct* session) {
  bool ok = true;
  if (session->page_started == 0 && (session->vertical_position != 0 || session->output_pending != 0))
    ok = page_skip(ctx, session) == 0;
  if (end_merging(ctx, session) != 0) ok = false;
  return ok ? 0 : -1;
}

}  // namespace

extern "C" int32_t zqccl000_close(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec) {
  ZqLog_LogErrInit(session->log);
  ZqLogTrc_Close(session);
  session->state = kStateClose;
  bool failed = finish_output(ctx, session) != 0;
  if (close_device(ctx, session) != 0) failed = true;
  ZqCtl_ButtonDelete(session->ditbl);
  medium_table_release(session);
  store_position(ctlrec, session, false, 0);
  if (failed) {
    if (session->cancelled != 0) {
      ctx->primary.code = kSuccess;
      if (status_of(ctx->kept.code) != kStatusCancelled) ctx->kept.code = kSuccess;
      failed = false;
    } else if (Zqccm_ErrEffective(ctx) != kStatusCancelled && session->abort_on_error != 0) {
      set_both(ctx, result_code("92", 0x1003));
    }
  }
  if (failed) ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "zqccl000_close", ctx, "zqfcl000_close", 0);
  free_session(session);
  return failed ? -1 : 0;
}

FORMENGINE_API int32_t ZelpCloseLib(intptr_t handle, forms::ZelpCtlRec* ctlrec) {
  ZqErrCtx ctx{};
  Zqccm_ErrInit(&ctx);
  ctx.api_message = "CLOSE error.";
  if (ctlrec == nullptr) return -1;
  if (handle == 0 || handle == -1) {
    set_error(&ctx, result_code("03", 0x3031));
    return Zqccm_ReportResult(ctlrec, &ctx);
  }
  const uint32_t entered = session_enter(static_cast<uintptr_t>(handle));
  if (entered != kSuccess) {
    set_error(&ctx, entered);
    Zqccm_ReportResult(ctlrec, &ctx);
    return -1;
  }
  Zelct* session = reinterpret_cast<Zelct*>(handle);
  ctx.module = session->module;
  ctx.log = session->log;
  ctx.event_suppressed = session->own_context.event_suppressed;
  char info_name[kNameBuffer] = {};
  std::strncpy(info_name, session->printer_info_name, kNameBuffer - 1);
  ctx.file_name = info_name;
  session->error_context = &ctx;
  session->ditbl->error_context = &ctx;
  Zqccm_ReportResult(ctlrec, &ctx);

  char timing_file[kNameBuffer];
  std::memcpy(timing_file, session->timing_file, kNameBuffer);
  JobDate start_date{};
  const uint32_t start_clock = Zqccm_TimeStart(&start_date);
  ExZqTbl* module = session->module;
  const int32_t entry = session_table_find(kSlotSession, static_cast<uintptr_t>(handle));
  zqccl000_close(&ctx, session, ctlrec);
  ExZqModSetVuxpara(module, nullptr);
  Zqccm_TimeLine(module, "ZelpCloseLib", timing_file, start_clock, &start_date, 0);
  session_table_free(entry);
  const int32_t result = Zqccm_ReportResult(ctlrec, &ctx);
  if (logs_unwanted_after_close(ctx.log)) delete_job_logs(ctx.log);
  ZqLogEnt_LibraryClose(ctx.log);
  ExZqModClose(module);
  return result;
}
