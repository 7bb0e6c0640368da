// The identification and bar-code reads of an identification printer. The
// buffers the library fills begin with a length byte; a length past the
// buffer or the request is cut to what both hold, never copied beyond.
#include <cstring>

#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

constexpr const char* kSource = "Zqwrdman";

// A failed read: 2, 8 and 256 have codes of their own, anything else is
// "86"; the library's result is the error value.
int32_t read_failed(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, uint16_t result, uint16_t detail,
                    const char* trace) {
  if (result == kImdCheckError) zqfwr095_imderr(ctx, dev);
  else if (result == 2) set_error(ctx, result_code("09", detail), trace, result);
  else if (result == 8) set_error(ctx, result_code("09", 0x02B2), trace, result);
  else set_error(ctx, result_code("86", detail), trace, result);
  // An error query without a detail still leaves the read's failure.
  const uint16_t status = status_of(ctx->primary.code);
  if (status == 0 || status == kSuccess) set_error(ctx, result_code("86", detail), trace, result);
  ctx->primary.value = result;
  settings_of(ditbl).imd_status |= kImdStatusRead;
  ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, trace, ctx, nullptr, result);
  return -1;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfrd040_idrd(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, IdReadRequest* request) {
  if (dev == nullptr || dev->imd == nullptr || (dev->dev_flags & kDevImdSheet) == 0) return 0;
  uint8_t buffer[kIdBuffer] = {};
  const uint16_t result =
      imd_entry<ImppReadId>(dev, kImppReadId)(dev->draw_dc, request->option != 0 ? 1 : 0, buffer);
  if (result != 0) return read_failed(ctx, ditbl, dev, result, 0x0270, "dv_idread");
  const uint32_t length = imd_id_length(buffer, sizeof request->data);
  request->length = static_cast<uint16_t>(length);
  std::memcpy(request->data, buffer + 1, length);
  return 0;
}

extern "C" int32_t zqfrd041_bcdrd(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, BarReadRequest* request) {
  if (dev == nullptr || dev->imd == nullptr) return 0;
  if (zqfwr056_devprt(ctx, ditbl, dev, request) != 0) return -1;
  uint8_t buffer[kBarBuffer] = {};
  const uint16_t result = imd_entry<ImppReadBar>(dev, kImppReadBar)(
      dev->draw_dc, 2, imd_bar_kind(request->kind, request->flags), request->height / 5, request->column / 5, 0,
      buffer);
  if (result != 0) return read_failed(ctx, ditbl, dev, result, 0x0271, "dv_barread");
  const uint32_t length = imd_bar_length(buffer, sizeof request->data);
  request->length = static_cast<uint16_t>(length);
  std::memcpy(request->data, buffer + 2, length);
  return 0;
}
