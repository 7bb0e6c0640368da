// The choice of the writer of a postal code, identification or protection
// field.
#include "forms/engine/records/field_writers.h"
#include "forms/engine/records/records.h"

namespace formengine {

// Only bits 0x100 and 0x200 survive the mask: a word of 0x1200 gives 0x0200, and 0 means neither
// is present.
uint16_t postal_capabilities(const Zelct* s) {
  const uint16_t caps = s->ditbl->device_kind == kDeviceStream ? s->prinf->stream_output.caps1 : s->prinf->capabilities;
  return static_cast<uint16_t>(caps & 0x0300);
}

// The kind goes into the session before the choice, so it stays recorded even for a kind that
// returns 0 without writing.
int32_t write_special_field(ZqErrCtx* ctx, Zelct* s, int32_t kind) {
  s->records.field_kind = static_cast<uint8_t>(kind);
  if (kind == kClassIdentification) return zqcwr250_idwrt(ctx, s);
  if (kind == kClassProtection) return zqcwr253_prtct(ctx, s);
  if (kind != kClassPostal) return 0;
  const bool device_draws = s->prinf->device_type == kTypeWindowsPrinter;
  // Checked before either postal writer runs; the error names the writer that would have been
  // called.
  if (postal_capabilities(s) == 0) {
    const uint32_t code = !device_draws && s->prinf->device_type == kTypeSia ? result_code("66", 0x0DC0)
                                                                             : kNoPostalCapability;
    return writer_failed(ctx, code, device_draws ? "zqcwr251_zip" : "zqcwr255_zip", "zqcwr010_stdwt");
  }
  return device_draws ? zqcwr251_zip(ctx, s) : zqcwr255_zip(ctx, s);
}

}  // namespace formengine
