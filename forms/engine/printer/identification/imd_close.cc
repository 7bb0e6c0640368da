// The close of an identification printer: the prepared sheet started (or
// the failed one retried), the library's device context closed, the
// library unloaded.
#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/printer/device/printer_steps.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

constexpr const char* kSource = "Zqwclman";

bool start_or_retry(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  uint8_t& status = settings_of(ditbl).imd_status;
  const bool retry = (status & kImdStatusDevice) != 0;
  const uint16_t result = retry ? imd_entry<ImppRetry>(dev, kImppRetry)(dev->draw_dc, 1)
                                : imd_entry<ImppPlain>(dev, kImppStartPrint)(dev->draw_dc);
  if (!retry) dev->dev_flags &= ~kDevImdStartPending;
  if (result == 0) return true;
  const char* trace = retry ? "dv_retry" : "dv_stprint";
  if (result == 1) set_error(ctx, result_code("86", retry ? 0x0221 : 0x0223), trace, result);
  else if (result == 2) set_error(ctx, result_code("09", 0x0220), trace, result);
  else if (result == 8) set_error(ctx, result_code("40", 0x0220), trace, result);
  else if (result == kImdCheckError) zqfwr095_imderr(ctx, dev);
  // Any other result (and an error query without a detail) keeps the code
  // of an earlier failure; without one the failure is still reported, as
  // the library's fault.
  const uint16_t earlier = status_of(ctx->primary.code);
  if (earlier == 0 || earlier == kSuccess) set_error(ctx, result_code("86", retry ? 0x0221 : 0x0223), trace, result);
  ctx->primary.value = result;
  status |= kImdStatusDevice;
  ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, trace, ctx, nullptr, result);
  return false;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfcl302_imdcls(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (dev->imd == nullptr) return 0;
  bool ok = start_or_retry(ctx, ditbl, dev);
  const uint16_t result = imd_entry<ImppPlain>(dev, kImppClose)(dev->draw_dc);
  if (result != 0) {
    set_error(ctx, result_code("40", result == 8 ? 0x0220 : 0x0221), "dv_imdcls", result);
    settings_of(ditbl).imd_status |= kImdStatusDevice;
    ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, "dv_imdcls", ctx, nullptr, result);
    ok = false;
  }
  dev->printer_dc = dev->draw_dc = nullptr;
  ditbl->prinf->imd_opened &= static_cast<uint8_t>(~kImdOpenedBit);
  release_printer_resources(dev);
  imd_unbind(dev);
  if (ok) return 0;
  ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, "zqfcl302_imdcls", ctx, nullptr, 0);
  return -1;
}
