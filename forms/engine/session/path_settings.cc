// The path settings of the printer information a session refuses to open
// with: a folder, file or library name the printer information refused for
// its length (coded -1, no text) would otherwise name another place (the
// current folder, the usual search order), so the open fails instead. The
// stream names give the statuses of a missing stream name; every other path
// fails as a keyword the open cannot use.
#include "forms/engine/session/session_start.h"

#include "forms/engine/result/error_context.h"

namespace formengine {
namespace {

struct PathSetting {
  int index;
  const char* keyword;
  uint32_t code;
};

const PathSetting kPathSettings[] = {
    {21, "OVLPDIR", result_code("C4", 0x3010)},        {22, "OVLPNAME", result_code("C4", 0x3010)},
    {27, "MEDDIR", result_code("C4", 0x3010)},         {36, "MEDIADIR", result_code("C4", 0x3010)},
    {81, "BKPNAME", result_code("C4", 0x3010)},        {84, "CMPCTBKPNAME", result_code("C4", 0x3010)},
    {103, "FORMNAME!!!", result_code("C4", 0x3010)},   {121, "CGIPATH!!!", result_code("C4", 0x3010)},
    {129, "STREAMENV", result_code("10", 0x3E10)},     {155, "STREAMFILE", result_code("10", 0x3E11)},
    {157, "STREAMDRV!!!", result_code("C4", 0x3010)},  {179, "EXITPROC!!!", result_code("C4", 0x3010)},
    {187, "TEXTAGENTURL!!!", result_code("C4", 0x3010)}, {189, "GLYPCTLLIB!!!", result_code("C4", 0x3010)},
    {201, "GAIJIDIR!!!", result_code("C4", 0x3010)},   {205, "EXITMOD!!!", result_code("C4", 0x3010)},
};

}  // namespace

bool path_settings_usable(ZqErrCtx* ctx, const PrintInfTbl* info) {
  for (const PathSetting& setting : kPathSettings) {
    if (info->codes[setting.index] != -1) continue;
    set_error(ctx, setting.code, setting.keyword);
    return false;
  }
  return true;
}

}  // namespace formengine
