// `ZelpOpenLib`: the open of one destination's session. A failed open
// leaves nothing behind: the session block, the log table, the module
// context and the table entry all go again.
#include <cstring>

#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/job_date.h"
#include "forms/engine/session/pending_parts.h"
#include "forms/engine/session/session_entries.h"
#include "forms/engine/session/session_open.h"
#include "forms/engine/session/session_table.h"
#include "forms/engine/session/timing_file.h"

using namespace formengine;

namespace {

constexpr uint32_t kNotEnoughMemory = 8;

void set_open_entry(forms::ZelpOpenBlk* openblk, int32_t entry) {
  std::memcpy(forms::open_field(*openblk, 32), &entry, sizeof entry);
}

ExZqTbl* open_module(uint32_t* error) {
  if (allocation_fault("module_context")) {
    *error = kNotEnoughMemory;
    return nullptr;
  }
  return ExZqModOpen(error);
}

LogTbl* open_log(uint32_t* error) {
  if (allocation_fault("log_table")) {
    *error = kNotEnoughMemory;
    return nullptr;
  }
  return ZqLogEnt_LibraryOpen(error);
}

void close_logs(ZqErrCtx* ctx) {
  ZqLogEnt_LibraryClose(ctx->log);
  ExZqModClose(ctx->module);
  ctx->log = nullptr;
  ctx->module = nullptr;
}

}  // namespace

FORMENGINE_API intptr_t ZelpOpenLib(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                                    void* table, const char* origfile, int32_t pp) {
  JobDate start_date{};
  const uint32_t start_clock = Zqccm_TimeStart(&start_date);
  ZqErrCtx ctx{};
  Zqccm_ErrInit(&ctx);
  ctx.api_message = "OPEN error.";
  ctx.file_name = file != nullptr && file[0] != '\0' ? file : nullptr;
  if (ctlrec == nullptr) return -1;
  const bool stream_mode = openblk != nullptr && *forms::open_field(*openblk, 40) != 0;
  if (openblk == nullptr || (ctx.file_name == nullptr && !stream_mode)) {
    set_error(&ctx, result_code("10", 0x3010));
    Zqccm_ReportResult(ctlrec, &ctx);
    return -1;
  }
  uint32_t error = 0;
  ctx.module = open_module(&error);
  if (ctx.module == nullptr) {
    set_error(&ctx, result_code("21", 0x0016), "ExZqModOpen", error);
    Zqccm_ReportResult(ctlrec, &ctx);
    return -1;
  }
  ctx.log = open_log(&error);
  if (ctx.log == nullptr) {
    set_error(&ctx, result_code("21", 0x0014), "ZqLog_LibraryOpen", error);
    ExZqModClose(ctx.module);
    ctx.module = nullptr;
    Zqccm_ReportResult(ctlrec, &ctx);
    return -1;
  }
  ctx.log->context = ctx.module;
  Zqccm_ReportResult(ctlrec, &ctx);

  int32_t entry = -1;
  Zelct* session = nullptr;
  if (pp == 1 && std::memcmp(openblk->pp_signature, forms::kPpSignature, sizeof forms::kPpSignature) != 0) {
    set_error(&ctx, result_code("F1", 0x3010), "ZelpOpenLib");
  } else if ((entry = session_table_allocate()) < 0) {
    set_error(&ctx, result_code("10", 0x0011), "ZelpOpenLib");
  } else {
    set_open_entry(openblk, entry);
    session = zqcop000_open(&ctx, openblk, ctx.file_name != nullptr ? ctx.file_name : "", table, origfile,
                            ctx.module, engine_instance());
  }
  if (session == nullptr) {
    Zqccm_ReportResult(ctlrec, &ctx);
    if (logs_unwanted_after_open(ctx.log)) delete_job_logs(ctx.log);
    close_logs(&ctx);
    session_table_free(entry);
    if (entry >= 0) set_open_entry(openblk, 0);
    return -1;
  }

  ZqErrCtx* own = &session->own_context;
  Zqccm_ErrInit(own);
  own->module = ctx.module;
  own->log = ctx.log;
  own->file_name = session->printer_info_name;
  own->event_suppressed = ctx.event_suppressed;
  own->event_class = 0;
  session->error_context = own;
  session->ditbl->error_context = own;
  session_table_set(entry, kSlotSession, reinterpret_cast<uintptr_t>(session));
  set_open_entry(openblk, 0);
  make_timing_file(session->timing_file);
  Zqccm_TimeLine(session->module, "ZelpOpenLib", session->timing_file, start_clock, &start_date, 1);
  return reinterpret_cast<intptr_t>(session);
}
