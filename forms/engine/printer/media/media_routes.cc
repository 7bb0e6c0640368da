// The media routines of the device dispatch on the Windows printer device.
// The dispatch loads a medium, draws it with a request of the engine's
// shapes (an image file, a button, a glyph or image item) and releases it
// in three calls: the device keeps the loaded medium in between, and a new
// load gives back one that was never released.
#include "forms/engine/printer/media/media_routes.h"

#include <cstring>
#include <vector>

#include "forms/engine/merge/merge_state.h"
#include "forms/engine/pdf/pdf_media.h"
#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/printer/device/printer_calls.h"

namespace formengine {
namespace {

// The file, rectangle and placement flags of a draw request; false when
// the request is none of the engine's shapes.
bool draw_request(const DeviceArgs& args, const char** file, MediaRect* area, uint32_t* flags) {
  PdfImageArea box{};
  if (!pdf_image_request(args.data, file, &box, flags)) return false;
  *area = {box.left, box.top, box.right, box.bottom};
  return true;
}

int32_t load(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const DeviceArgs& args) {
  release_loaded_media(dev);
  const auto kind = static_cast<uint16_t>(args.value);
  dev->loaded_media = zqfmd021_vdget(ctx, ditbl, dev, args.name, kind, nullptr, 0);
  return dev->loaded_media != nullptr ? 0 : -1;
}

int32_t draw(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const DeviceArgs& args) {
  const char* file = nullptr;
  MediaRect area{};
  uint32_t flags = 0;
  const bool requested = draw_request(args, &file, &area, &flags);
  // A request drawn without a load (a button's image) names its own file,
  // loaded by its extension for this draw only.
  if (dev->loaded_media == nullptr && requested && file != nullptr) {
    MediaRecord* own = zqfmd021_vdget(ctx, ditbl, dev, file, kMediaByExtension, nullptr, 0);
    if (own == nullptr) return -1;
    const int32_t drawn = zqfmd025_vdwrt(ctx, ditbl, dev, own, &area, flags);
    zqfmd027_vddel(ctx, ditbl, dev, own);
    return drawn;
  }
  // Without a medium or a request the draw reports its own failure.
  return zqfmd025_vdwrt(ctx, ditbl, dev, dev->loaded_media, requested ? &area : nullptr, flags);
}

// An OLE object is placed by its rectangle: a request without one has
// nowhere to go.
int32_t ole(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const DeviceArgs& args) {
  if (args.data == nullptr || args.length < sizeof(MediaRect)) {
    set_error(ctx, result_code("42", 0x02A0), "zqfol_ole2wrt");
    device_trace(ctx, "zqfol_ole2wrt", "zqfol_ole2wrt", __LINE__);
    return -1;
  }
  MediaRect area{};
  std::memcpy(&area, args.data, sizeof area);
  return zqfol_ole2wrt(ctx, ditbl, dev, args.name, &area, static_cast<uint8_t>(args.value), 0);
}

// Closes the page metafile when the flag is 1, then deletes the session's
// temporary page files and empties their list; nothing while output is off.
int32_t delete_metafiles(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const DeviceArgs& args) {
  if (settings_of(ditbl).out_off != 0) return 0;
  if (args.value == 1 && zqfwr066_clsemf(ctx, ditbl, dev, 1) == 0) return -1;
  zqdmt_mtdel(&ditbl->merge);
  return 0;
}

}  // namespace

int32_t run_media_routine(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, DeviceRoutine routine, const DeviceArgs& args) {
  using R = DeviceRoutine;
  if (dev == nullptr) return 0;
  switch (routine) {
    case R::zqfmd021_vdget: return load(ctx, ditbl, dev, args);
    case R::zqfmd025_vdwrt: return draw(ctx, ditbl, dev, args);
    case R::zqfmd027_vddel:
      release_loaded_media(dev);
      return 0;
    case R::zqfmd029_vdend: return zqfmd029_vdend(ctx, ditbl, dev);
    case R::zqfmd403_vdfxwrite: return draw_fixed_images(ctx, ditbl, dev);
    case R::zqfol_ole2wrt: return ole(ctx, ditbl, dev, args);
    case R::zqfmt_windeltmpf: return delete_metafiles(ctx, ditbl, dev, args);
    default: return 0;
  }
}

int32_t draw_fixed_images(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  DeviceState& device = ditbl->device;
  const uint16_t count = device.fixed_image_count < kFixedMediaLimit ? device.fixed_image_count : kFixedMediaLimit;
  device.fixed_image_count = 0;
  if (count == 0) return 0;
  std::vector<FixedMedium> media(count);
  for (uint16_t i = 0; i < count; ++i) {
    const FixedImage& image = device.fixed_images[i];
    media[i].area = {image.box[0], image.box[1], image.box[2], image.box[3]};
    media[i].kind = image.kind;
    media[i].flags = image.flags;
    const size_t length = strnlen(image.name, sizeof image.name - 1);
    std::memcpy(media[i].name, image.name, length);
    media[i].name[length] = '\0';
  }
  FixedMediaList list{count, media.data()};
  return zqfmd403_vdfxwrite(ctx, ditbl, dev, &list);
}

void release_loaded_media(WinDevtbl* dev) {
  if (dev->loaded_media != nullptr) release_media(dev, dev->loaded_media);
  dev->loaded_media = nullptr;
}

}  // namespace formengine
