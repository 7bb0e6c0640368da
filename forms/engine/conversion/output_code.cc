/*
 * Passes any non-Unicode device code straight back, and for Unicode looks at the session's code
 * type before asking checked_code_type, so prinf must be set unless the session is Unicode.
 */
#include "forms/engine/conversion/output_code.h"

#include "forms/engine/conversion/record_conversion.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_start.h"

namespace formengine {

uint8_t zqccm061_code(ZqErrCtx* ctx, Zelct* session, uint8_t device_code) {
  if (device_code != kKindUnicode) return device_code;
  if (session->code_type == kKindUnicode ||
      checked_code_type(kKindUnicode, session->prinf->device_type, session->options) == kKindUnicode)
    return kKindUnicode;
  uint32_t error = 0;
  // Asked for the trace alone; the result is 255 whatever it answers.
  const int32_t answer = ExZqEnvUnicodeSys(&error);
  ZqLogEnt_CallTrace(ctx->log, "ZQCCMFNC", __LINE__, "zqccm061_code", ctx, "ExZqEnvUnicodeSys",
                     static_cast<uint32_t>(answer));
  return kOutputCodeUnavailable;
}

}  // namespace formengine
