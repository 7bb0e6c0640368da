// The end of every API call: the result of the error context goes into the
// control record; a failure also gets its message, an event-log entry
// (except "92", a cancelled job) and an error-log record.
#include <cstring>

#include "forms/engine/result/error_context.h"
#include "forms/engine/result/log_glue.h"

using namespace formengine;

extern "C" int32_t Zqccm_ReportResult(forms::ZelpCtlRec* ctlrec, ZqErrCtx* ctx) {
  const bool kept = has_kept(ctx);
  const ZqErrSlot& slot = kept ? ctx->kept : ctx->primary;
  uint8_t* status = forms::control_field(*ctlrec, 80);
  status[0] = static_cast<uint8_t>(slot.code >> 8);
  status[1] = static_cast<uint8_t>(slot.code);
  const uint32_t code = slot.code;  // little-endian, as the record holds it
  std::memcpy(forms::control_field(*ctlrec, 84), &code, sizeof code);
  ctlrec->error_text = slot.text;
  std::memcpy(forms::control_field(*ctlrec, 176), &slot.value, sizeof slot.value);
  const uint16_t detail = detail_of(slot.code);
  if (!kept && status_of(slot.code) == kStatusInformation1 && (detail == 0x30B0 || detail == 0x30B1)) return 0;
  if (status_of(slot.code) == kSuccess) return 0;
  char* end = Zqccm_ErrFormat(ctx);
  if (status_of(slot.code) != kStatusCancelled) write_event_entry(ctx);
  if (end != nullptr) Zqccm_ErrDataDump(ctx, end);
  ZqLogEnt_ErrorCode(ctx);
  if (ctx->log != nullptr) ctx->log->flags |= kLogErrorOccurred;
  return -1;
}
