// The code type of the record changing to one of the two ASCII-based host
// code types without the host-code library: the two conversion handles
// between Shift JIS and that code opened again, so that no state of the
// earlier text carries over.
#include "forms/engine/printer/printer_calls.h"
#include "forms/engine/printer/printer_steps.h"

namespace formengine {
namespace {

constexpr uint8_t kAsciiHostCode = 4;
constexpr uint8_t kAsciiHostKanaCode = 5;

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr33C_chgiconv(Ditbl* ditbl, WinDevtbl* dev, uint8_t code) {
  if ((ditbl->flags & kOptionNoEbcdicLibrary) == 0 || (code != kAsciiHostCode && code != kAsciiHostKanaCode)) return 0;
  if (dev->iconv_open == nullptr) return 0;
  static constexpr struct {
    const char* target;
    const char* source;
  } kPairs[] = {{"sjis", "ymkascii"}, {"ymkascii", "sjis"}};
  for (int i = 0; i < 2; ++i) {
    close_conversion(dev, dev->iconv_handles[i]);
    dev->iconv_handles[i] = open_conversion(dev, kPairs[i].target, kPairs[i].source);
    if (dev->iconv_handles[i] == kNoConversion) {
      dev->iconv_handles[i] = nullptr;
      ZqErrCtx* ctx = ditbl->error_context != nullptr ? ditbl->error_context : &dev->session->own_context;
      device_trace(ctx, "zqfwr33C_chgiconv", "iconv_open", __LINE__);
      device_trace(ctx, "zqfwr33C_chgiconv", "zqfwr33C_chgiconv", __LINE__);
      return -1;
    }
  }
  return 0;
}
