// The last steps of the font chains: the printer's own device fonts found
// by enumerating the device context's families, and the system font.
#include <cstring>

#include "forms/engine/printer/fonts/font_chains.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/platform/api_members.h"

namespace formengine {
namespace {

constexpr int32_t kSystemFont = 13;
constexpr char kSystemFontText[] = "System Font";

int32_t system_font_failed(WinDevtbl* dev, uint32_t code, const char* callee, uint32_t error, int32_t line) {
  ZqErrCtx* ctx = device_error_context(dev);
  copy_face(dev->missing_face, kSystemFontText);
  set_error(ctx, code, callee, error);
  device_trace(ctx, "zqfwr352_Mincho", callee, line, error);
  return -1;
}

}  // namespace

int32_t select_system_font(Ditbl* ditbl, WinDevtbl* dev, FontRequest* request) {
  uint32_t error = 0;
  void* font = ExApi_GetStockObject(kSystemFont, &error);
  if (font == nullptr)
    return system_font_failed(dev, result_code("9J", 689), "ExApi_GetStockObject", error, __LINE__);
  platform::gdi::LogFont described{};
  static_assert(sizeof described == 60, "a LOGFONT record of 60 bytes");
  if (ExApi_GetObject(font, sizeof described, &described, &error) == 0)
    return system_font_failed(dev, result_code("9J", 690), "ExApi_GetObject", error, __LINE__);
  char face[sizeof described.face_name + 1] = {};
  std::memcpy(face, described.face_name, sizeof described.face_name);
  if (try_face(ditbl, dev, face, request)) return 0;
  ZqErrCtx* ctx = device_error_context(dev);
  set_error(ctx, result_code("9J", 688), "zqfcm310_slfnt");
  device_trace(ctx, "zqfwr352_Mincho", face, __LINE__);
  return -1;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr358_devft(Ditbl* ditbl, WinDevtbl* dev, FontRequest* request, int32_t family) {
  if (request->last_resort == 0 && try_face(ditbl, dev, dev->fallback_face, request)) return 0;
  FontTable* table = dev->fonttbl;
  for (platform::gdi::LogFont& candidate : table->candidates) candidate = {};
  FontSearch search{};
  search.mode = family == 2 ? kFontGothic : kFontMincho;
  uint32_t error = 0;
  enumerate_face(dev, nullptr, search, &error);
  for (const platform::gdi::LogFont& candidate : table->candidates) {
    if (candidate.face_name[0] == '\0') continue;
    table->current = candidate;
    char face[sizeof candidate.face_name + 1] = {};
    std::memcpy(face, candidate.face_name, sizeof candidate.face_name);
    if (try_face(ditbl, dev, face, request)) return 0;
  }
  device_trace(device_error_context(dev), "zqfwr358_devft", "zqfwr358_devft", __LINE__);
  return -1;
}
