// The failures of the LW library's drawing and page calls.
#include <cctype>
#include <string>

#include "forms/engine/result/log_glue.h"
#include "forms/engine/streams/lw_draw.h"

namespace formengine {

int32_t lw_error_number(Devtbl* device) {
  int32_t number = 0;
  lw_entry<StmError>(device, kMgeterr)(device->library_session, &number);
  return number;
}

int32_t lw_failed(ZqErrCtx* ctx, uint32_t code, StmEntry entry, const char* routine, int32_t number) {
  // "msettfat" is traced as "LW_Msettfat".
  std::string callee = std::string("LW_") + kStmEntryNames[entry];
  callee[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(callee[3])));
  set_error(ctx, code, routine, static_cast<uint32_t>(number));
  ZqLogEnt_CallTrace(ctx->log, "Zqstmlwk", __LINE__, routine, ctx, callee.c_str(), static_cast<uint32_t>(number));
  return -1;
}

}  // namespace formengine
