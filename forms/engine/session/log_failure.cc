/*
 * Carries a failure held by the context's log table over into the error context; a result of 0 or
 * more leaves the context as it was.
 */
#include "forms/engine/session/log_failure.h"

#include "forms/engine/session/session_block.h"

namespace formengine {

bool log_failed(ZqErrCtx* ctx, uint16_t detail_space, uint16_t detail_memory, uint16_t detail_other,
                const char* text) {
  int32_t c_error = 0;
  int32_t number = 0;
  if (ZqLog_LogErrGet(ctx->log, &c_error, &number) >= 0) return false;
  set_os_error(ctx, static_cast<uint32_t>(number), c_error != 0, detail_space, detail_memory, detail_other, text);
  return true;
}

}  // namespace formengine
