// The background pattern of a page: its file fetched to a local copy,
// loaded by its extension and drawn at its own size from the page's top
// left over 22.5 inches square, then released.
#include <cstring>

#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/platform/files/file_services.h"

namespace formengine {
namespace {

constexpr uint32_t kMediaFetch = 40;
constexpr int32_t kPatternSide = 162000;  // 1/7200 inch

void pattern_failure(ZqErrCtx* ctx, const char* callee, int32_t line, uint32_t value) {
  set_error(ctx, result_code("91", 0x12A8), callee, value);
  device_trace(ctx, "zqfmd037_bkptn", callee, line, value);
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfmd037_bkptn(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const char* name, uint8_t) {
  if (settings_of(ditbl).pattern_skip != 0) return 1;
  char found[kZqPathBuffer] = {};
  char local[kZqPathBuffer] = {};
  uint32_t error = 0;
  if (name == nullptr ||
      ZqGetLocalFile(dev->module, nullptr, name, nullptr, found, nullptr, "zqbk", local, kMediaFetch, &error) != 0) {
    pattern_failure(ctx, "ZqGetLocalFile", __LINE__, error);
    return 0;
  }
  bool drawn = false;
  if (MediaRecord* media = zqfmd021_vdget(ctx, ditbl, dev, local, kMediaByExtension, nullptr, 0); media == nullptr) {
    pattern_failure(ctx, "zqfmd021_vdget", __LINE__, 0);
  } else {
    const MediaRect area{0, 0, kPatternSide, kPatternSide};
    drawn = zqfmd025_vdwrt(ctx, ditbl, dev, media, &area, kPlaceOwnSize) == 0;
    zqfmd027_vddel(ctx, ditbl, dev, media);
  }
  if (std::strcmp(found, local) != 0) ExZqFilUrlDeleteFile(dev->module, local, 0, &error);
  return drawn ? 1 : 0;
}
