// The code type of the record changing to one of the two ASCII-based host
// code types without the host-code library: the host-to-Shift-JIS and the
// kana-kind converters closed, and the host-to-Shift-JIS and ASCII-kind
// converters opened for the ASCII host code, so that no state of the
// earlier text carries over. The EUC converter stays as it is.
#include "forms/engine/printer/codes/output_code.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/device/printer_steps.h"

namespace formengine {
namespace {

constexpr uint8_t kAsciiHostCode = 4;
constexpr uint8_t kAsciiHostKanaCode = 5;

int32_t open_failed(Ditbl* ditbl, WinDevtbl* dev, int32_t line) {
  ZqErrCtx* ctx = ditbl->error_context != nullptr ? ditbl->error_context : &dev->session->own_context;
  device_trace(ctx, "zqfwr33C_chgiconv", "iconv_open", line);
  return -1;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr33C_chgiconv(Ditbl* ditbl, WinDevtbl* dev, uint8_t code) {
  if ((ditbl->flags & kOptionNoEbcdicLibrary) == 0 || (code != kAsciiHostCode && code != kAsciiHostKanaCode)) return 0;
  // Shift JIS and Unicode records load no iconv library: there is nothing
  // to open the converters with.
  if (dev->iconv_open == nullptr) return open_failed(ditbl, dev, __LINE__);
  close_conversion(dev, dev->iconv_handles[kEbcdicToSjisConverter]);
  close_conversion(dev, dev->iconv_handles[kKanaKindConverter]);
  static constexpr struct {
    int slot;
    const char* target;
    const char* source;
  } kOpened[] = {{kEbcdicToSjisConverter, "sjis", "ymkascii"}, {kAsciiKindConverter, "ymkascii", "sjis"}};
  for (const auto& o : kOpened) {
    close_conversion(dev, dev->iconv_handles[o.slot]);
    void* handle = open_conversion(dev, o.target, o.source);
    if (handle == kNoConversion) return open_failed(ditbl, dev, __LINE__);
    dev->iconv_handles[o.slot] = handle;
  }
  return 0;
}
