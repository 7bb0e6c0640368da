// Printer calls of the page layer with their retry schemes.
#include "forms/engine/printer/device/printer_calls.h"

#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/result/log_glue.h"
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

constexpr const char kSource[] = "Zqwopman";

}  // namespace

void device_trace(ZqErrCtx* ctx, const char* routine, const char* callee, int32_t line, uint32_t value) {
  ZqLogEnt_CallTrace(ctx->log, kSource, line, routine, ctx, callee, value);
}

// The fallback stays in force unless zqfwr_PrtErrorCode recognises the error; its result is not
// needed, since it leaves the code untouched otherwise.
void printer_failure(ZqErrCtx* ctx, int32_t kind, uint32_t fallback, uint32_t value, const char* routine,
                     const char* callee, int32_t line) {
  uint32_t code = fallback;
  zqfwr_PrtErrorCode(&code, value, kind);
  set_error(ctx, code, callee, value);
  device_trace(ctx, routine, callee, line, value);
}

}  // namespace formengine

using namespace formengine;

// The upper half of the code comes from the call kind, the lower half from the two status
// characters of the error class. Kind 2 with class 2 gives 0x5211 and "21", so 0x52113231.
extern "C" int32_t zqfwr_PrtErrorCode(uint32_t* code, uint32_t error, int32_t kind) {
  static constexpr uint16_t kDetails[] = {0x5214, 0x5210, 0x5211, 0x5212, 0x5213, 0x52B0, 0x52B1, 0x52B2, 0x52B3};
  // The kind indexes the nine details above; outside 0 to 8 the caller's code is left as it was.
  if (kind < 0 || kind > 8) return 0;
  const char* status = nullptr;
  switch (ExZqPrtErrorChk(error)) {
    case 1: status = "20"; break;
    case 2: status = "21"; break;
    case 3: status = "18"; break;
    case 5: status = "97"; break;
    default: return 0;
  }
  *code = (static_cast<uint32_t>(kDetails[kind]) << 16) | (static_cast<uint32_t>(status[0]) << 8) |
          static_cast<uint8_t>(status[1]);
  return 1;
}

// Passes straight on to the page layer's check.
extern "C" int32_t zqfwr_PageCheck(Ditbl* ditbl, WinDevtbl* dev) { return zqfwr360_brkchk(ditbl, dev); }
