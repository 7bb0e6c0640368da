// The identification an identification printer prints (command code 64):
// the command's count and bytes through the library's `Impp_Write_id`.
#include <cstring>

#include "forms/engine/printer/imd_library.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

constexpr uint32_t kCommandHead = 3;   // 16-bit count, then 0

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr048_wrid(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const uint8_t* command, uint32_t length) {
  if (dev == nullptr || dev->imd == nullptr) return 0;
  uint16_t count = 0;
  if (command != nullptr && length >= kCommandHead) std::memcpy(&count, command, sizeof count);
  // A count past the command's bytes writes what the command holds.
  const uint32_t bytes = length >= kCommandHead ? length - kCommandHead : 0;
  const int32_t written = count < bytes ? count : static_cast<int32_t>(bytes);
  const uint16_t result = imd_entry<ImppOutput>(dev, kImppWriteId)(
      dev->draw_dc, command != nullptr ? command + kCommandHead : nullptr, written);
  if (result == 0) return 0;
  if (result == 2) set_error(ctx, result_code("09", 0x02B7), "Impp_Write_id", result);
  else if (result == 8) set_error(ctx, result_code("86", 0x0CB3), "Impp_Write_id", result);
  else if (result == kImdCheckError) zqfwr095_imderr(ctx, dev);
  else set_error(ctx, result_code("86", 0x02BC), "Impp_Write_id", result);
  ctx->primary.value = result;
  settings_of(ditbl).imd_status |= kImdStatusDevice;
  ZqLogEnt_CallTrace(ctx->log, "Zqwwrman", __LINE__, "zqfwr048_wrid", ctx, "Impp_Write_id", result);
  return -1;
}
