// Media images on the LW printer stream: the media block made at open, the
// fetched file's path and image kind, the placement of the image
// (`msetmda`), and the block freed at close.
#include <cstring>
#include <string>

#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/streams/lw_draw.h"
#include "forms/platform/files/file_services.h"

namespace formengine {
namespace {

constexpr char kMediaEyeCatcher[] = "STMVDI";
constexpr uint16_t kImagesCapability = 0x0010;
constexpr uint32_t kPlacement = 40;
constexpr uint32_t kColourPlacement = 120;

int32_t library_image_kind(int32_t media_type) {
  switch (media_type) {
    case 1: return 1;
    case 6: return 3;
    case 8: return 9;
    case 10: return 5;
    case 12: return 6;
    case 13: return 8;
    case 14: return 7;
    default: return -1;
  }
}

StreamMedia* media_of(ZqErrCtx* ctx, Devtbl* device, const char* routine) {
  StreamMedia* media = stream_media(device);
  if (media == nullptr) set_error(ctx, result_code("21", 0x0DD0), routine);
  return media;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqlwk_vdstr(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device) {
  if ((ditbl->prinf->stream_output.caps1 & kImagesCapability) == 0) {
    set_error(ctx, result_code("66", 0x0DD0), "zqlwk_vdstr");
    return -1;
  }
  if (device->media != nullptr) return 0;
  void* block = nullptr;
  printplatform::ZqSpgetList list[] = {{&block, sizeof(StreamMedia)}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  device->media_handle = ExZqMemSpget(list, &error);
  if (device->media_handle == nullptr) {
    set_error(ctx, result_code("21", 0x0DD0), "ExZqMemSpget", error);
    return -1;
  }
  std::memset(block, 0, sizeof(StreamMedia));
  std::memcpy(block, kMediaEyeCatcher, sizeof kMediaEyeCatcher);
  device->media = block;
  return 0;
}

// The fetched file's path into the media block; with AUTOMEDIATYPE!!! the
// media type from its suffix when the suffix names one.
extern "C" int32_t zqlwk_vdget(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device, const char* path, int32_t media_type) {
  StreamMedia* media = media_of(ctx, device, "zqlwk_vdget");
  if (media == nullptr) return -1;
  if (!zqstm_vdsplit(path, media)) {
    set_error(ctx, result_code("42", 0x3ED2), "zqlwk_vdget");
    return -1;
  }
  if (ditbl->stream.auto_media_type != 0) {
    const uint16_t kind = kind_of_extension(path);
    if (kind != kMediaUnknown) media_type = kind;
  }
  media->kind = media_type;
  media->image_type = library_image_kind(media_type);
  media->sub_type = 2;
  return 0;
}

extern "C" int32_t zqlwk_vdwrt(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device, const int32_t* rectangle, uint32_t flags) {
  StreamMedia* media = media_of(ctx, device, "zqlwk_vdwrt");
  if (media == nullptr) return -1;
  if (media->image_type == -1) return 0;
  char path[kZqPathBuffer] = {};
  std::string joined = media->folder;
  int32_t url_length = 0;
  if (!joined.empty()) joined += ExZqFilGetDirCode(media->folder, &url_length);
  joined += media->name;
  if (media->extension[0] != '\0') joined += std::string(".") + media->extension;
  std::strncpy(path, joined.c_str(), sizeof path - 1);
  const DeviceWork& w = ditbl->session->work;
  const StreamOutput& out = ditbl->prinf->stream_output;
  const bool colour = (out.caps1 & kCaps1ImageColour) != 0;
  LwBlock block;
  block.u16(media->image_type).u16(2).address(path);
  block.i32((rectangle[0] + w.origin_x) / 5).i32((rectangle[1] + w.origin_y) / 5);
  block.i32((rectangle[2] - rectangle[0]) / 5).i32((rectangle[3] - rectangle[1]) / 5);
  const bool keep_aspect = (flags & 0x1) != 0;
  block.u16(keep_aspect ? 1 : 0).u16(keep_aspect ? 0 : 1).u16((flags & 0x4) == 0 ? 1 : 0);
  block.u16((flags >> 1) & 1).u16((flags >> 1) & 1);
  const uint32_t size = colour ? kColourPlacement : kPlacement;
  while (block.length() < size) block.u16(0);
  const uint8_t* image_colour = ditbl->pdf.mask_colour;
  if (colour && ditbl->pdf.image_colour_mode == 1) {
    block.put_u16_at(48, 1);
    block.put_u16_at(50, image_colour[0]);
    block.put_u16_at(52, image_colour[1]);
    block.put_u16_at(54, image_colour[2]);
  }
  const uint32_t code = result_code("09", 0x4DE0);
  return lw_call(ctx, device, kMsetmda, "zqlwk_vdwrt", code, code, static_cast<const void*>(block.data()));
}

extern "C" int32_t zqlwk_vdend(ZqErrCtx*, Ditbl*, Devtbl* device) {
  zqstm_vddel(device->module, stream_media(device));
  if (device->media_handle != nullptr) ExZqMemSpdel(device->media_handle);
  device->media_handle = nullptr;
  device->media = nullptr;
  return 0;
}
