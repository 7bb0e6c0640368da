// A background pattern that is an overlay file, drawn through a plug-in of
// its own: loaded for the one drawing and unloaded after it, whatever the
// drawing's outcome, with its work areas and read buffer.
#include <cstdlib>
#include <cstring>

#include "forms/engine/printer/overlays/device_overlay.h"

namespace formengine {
namespace {

constexpr int32_t kPluginId = 18;
constexpr uint32_t kBackgroundArea = 65536;

// The memory of one drawing: both kinds of work areas in one list, the
// 4,096-byte areas in another, the read buffer.
struct BackgroundWork {
  uint8_t* areas = nullptr;
  uint8_t* states = nullptr;
  uint8_t* buffer = nullptr;
  ~BackgroundWork() {
    std::free(areas);
    std::free(states);
    std::free(buffer);
  }
};

// `count` nodes and areas of `size` bytes in one block, chained.
OverlayWorkArea* chained_block(uint8_t** block, int32_t count, size_t size) {
  if (count <= 0) return nullptr;
  const size_t nodes = sizeof(OverlayWorkArea) * static_cast<size_t>(count);
  *block = static_cast<uint8_t*>(std::calloc(1, nodes + size * static_cast<size_t>(count)));
  if (*block == nullptr) return nullptr;
  auto* list = reinterpret_cast<OverlayWorkArea*>(*block);
  for (int32_t i = 0; i < count; ++i) {
    list[i].area = *block + nodes + size * static_cast<size_t>(i);
    list[i].next = i + 1 < count ? &list[i + 1] : nullptr;
  }
  return list;
}

int32_t background_failed(ZqErrCtx* ctx, uint32_t code, const char* callee, int32_t line, uint32_t detail) {
  if (ctx != nullptr) overlay_failed(ctx, code, "zqfvd040_bkovl", callee, line, detail);
  return 0;
}

int32_t draw(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, OverlayPluginHandle* handle, const char* file_name) {
  OverlayDevice* ovl = dev->overlays;
  BackgroundWork work;
  const int32_t kind1 = OVERLAY_ENTRY(ovl, kFoGetWork1, foprint_getwork1)(1, handle);
  const int32_t kind2 = OVERLAY_ENTRY(ovl, kFoGetWork1, foprint_getwork1)(2, handle);
  if (kind1 < 0 || kind2 < 0)
    return background_failed(ctx, result_code("91", 0x12A9), "Foprint_getwork1", __LINE__,
                             static_cast<uint32_t>(kind1 < 0 ? kind1 : kind2));
  handle->areaList2 = chained_block(&work.areas, kind1 + kind2, kBackgroundArea);
  if (kind1 + kind2 > 0 && handle->areaList2 == nullptr)
    return background_failed(ctx, result_code("21", 0x02A4), "ExZqMemAlloc", __LINE__, 12);
  const int32_t states = OVERLAY_ENTRY(ovl, kFoGetWork2, foprint_getwork2)(handle);
  if (states < 0) return background_failed(ctx, result_code("91", 0x12AA), "Foprint_getwork2", __LINE__, states);
  handle->stateAreaList = chained_block(&work.states, states, kStateAreaSize);
  if (states > 0 && handle->stateAreaList == nullptr)
    return background_failed(ctx, result_code("21", 0x02A4), "ExZqMemAlloc", __LINE__, 12);
  handle->dc = dev->draw_dc;
  handle->overlayNumber = 1;
  origin_dots(ditbl, &handle->originX, &handle->originY);
  const OverlayOptions& options = settings_of(ditbl).overlays;
  handle->flags = options.line_option == 1 ? 0x10 : 0;
  handle->urlParameters = ExZqModGetVuxpara(dev->module);
  handle->mapping[0] = options.window_option == 1 ? 1 : 0;
  handle->mapping[1] = options.window_option == 1 ? (options.twips_resolution & 1) : 0;
  handle->ntPenOption = options.pen_option == 1 ? 1 : 0;
  OverlayReadRequest request{};
  request.fileName = file_name;
  int32_t size = 0;
  const int32_t sized = OVERLAY_ENTRY(ovl, kFoGetReadSize, fogetreadsize)(file_name, &size, handle);
  if (sized < 0 || size <= 0)
    return background_failed(ctx, result_code("91", 0x12AB), "Fogetreadsize", __LINE__,
                             static_cast<uint32_t>(sized < 0 ? sized : size));
  work.buffer = static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(size)));
  if (work.buffer == nullptr) return background_failed(ctx, result_code("21", 0x02A4), "ExZqMemAlloc", __LINE__, 12);
  request.dataBuffer = work.buffer;
  request.bufferSize = size;
  const int32_t read = OVERLAY_ENTRY(ovl, kFoReadD33, foreadd33)(3, handle, &request);
  if (read < 0)
    return background_failed(ctx, result_code("91", 0x12A0), "Foreadd33", __LINE__, static_cast<uint32_t>(read));
  complete_draw_handle(ditbl, handle, false);
  handle->sessionWords = settings_of(ditbl).overlays.session_words;
  const int32_t drawn = OVERLAY_ENTRY(ovl, kFoPrintGdi, foprintgdi)(handle, &request);
  if (drawn < 0)
    return background_failed(ctx, result_code("91", 0x12A3), "Foprintgdi", __LINE__, static_cast<uint32_t>(drawn));
  return 1;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfvd040_bkovl(Ditbl* ditbl, WinDevtbl* dev, const char* file_name) {
  ZqErrCtx* ctx = ditbl->error_context;
  ZqErrCtx scratch{};
  if (ctx == nullptr) {
    Zqccm_ErrInit(&scratch);
    ctx = &scratch;
  }
  if (zqfvd350_ovlld(ctx, dev) != 0) return 0;
  OverlayDevice* ovl = dev->overlays;
  const char* name = ExZqModGetName(dev->module, kPluginId);
  if (name == nullptr || *name == '\0')
    return background_failed(ctx, result_code("9A", 0x02B0), "ExZqModGetName", __LINE__, 126);
  OverlayPluginHandle handle{};
  int32_t error = 0;
  if (OVERLAY_ENTRY(ovl, kFoPrintLoad, foprintload)(name, 'G', &error, &handle) != 0)
    return background_failed(ctx, result_code("9A", 0x02B0), "Foprintload", __LINE__, static_cast<uint32_t>(error));
  const int32_t drawn = draw(ctx, ditbl, dev, &handle, file_name);
  OVERLAY_ENTRY(ovl, kFoPrintDelete, foprintdelete)(&handle);
  return drawn;
}
