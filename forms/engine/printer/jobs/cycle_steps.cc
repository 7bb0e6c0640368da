#include "forms/engine/printer/jobs/cycle_steps.h"

#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {
constexpr const char kSource[] = "Zqwwrman";
}  // namespace

void cycle_trace(ZqErrCtx* ctx, const char* routine, const char* callee, int32_t line, uint32_t value) {
  ZqLogEnt_CallTrace(ctx->log, kSource, line, routine, ctx, callee, value);
}

int32_t cycle_failed(ZqErrCtx* ctx, uint32_t code, const char* routine, const char* callee, int32_t line,
                     uint32_t value) {
  set_error(ctx, code, callee, value);
  cycle_trace(ctx, routine, callee, line, value);
  return -1;
}

uint32_t site_code(const Ditbl* ditbl, const WinDevtbl* dev, const CallSite& site) {
  uint32_t code = site.own;
  if (dev->spooler_cancelled == 1) code = site.cancelled;
  else zqfwr_PrtErrorCode(&code, ditbl->printer.prt_error, site.row);
  return code;
}

int32_t call_failed(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const CallSite& site, const char* routine,
                    const char* callee, int32_t line) {
  return cycle_failed(ctx, site_code(ditbl, dev, site), routine, callee, line, settings_of(ditbl).prt_error);
}

}  // namespace formengine
