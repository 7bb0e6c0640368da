// The media block of the PDF device and the image types its library draws.
#include "forms/engine/pdf/pdf_media.h"

#include <strings.h>

#include <cstring>

#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

constexpr char kMediaEyeCatcher[] = "STMVDI";

// The raster kinds the library draws: its image type and the bit of the
// output description's image-kind byte the library's version gives.
struct Raster {
  int32_t kind;
  int32_t type;
  uint8_t bit;
};
constexpr Raster kRasters[] = {{kImageTiff, 3, 0x04}, {kImageBitmap, 1, 0x01}, {kImageJpeg, 2, 0x02},
                               {kImagePng, 4, 0x08}};

}  // namespace

// Compares without regard to case and gives -1 for a null or unlisted extension. The two metafile
// kinds are recognised here but have no row in kRasters, so zqpdf_ImageKind turns them down.
int32_t pdf_image_kind_of(const char* extension) {
  struct Named {
    const char* extension;
    int32_t kind;
  };
  static const Named kNamed[] = {{"TIF", kImageTiff}, {"BMP", kImageBitmap}, {"JPG", kImageJpeg},
                                 {"EMF", kImageEnhanced}, {"WMF", kImageWindowsMetafile}};
  if (extension == nullptr) return -1;
  for (const Named& named : kNamed)
    if (strcasecmp(extension, named.extension) == 0) return named.kind;
  return -1;
}

// Can be called again: an existing block is kept as it is.
int32_t zqpdf_vdstr(ZqErrCtx* ctx, PdfDevtbl* device) {
  if (device->stream.media != nullptr) return 0;
  void* media = nullptr;
  // The request fills in media, the block itself, while the returned handle is what zqpdf_vdend
  // needs to release it.
  printplatform::ZqSpgetList list[] = {{&media, kPdfMediaArea}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  device->media_handle = ExZqMemSpget(list, &error);
  if (device->media_handle == nullptr) {
    stream_failure(ctx, result_code("21", 0x0ED0), __FILE__, __LINE__, "zqpdf_vdstr", "ExZqMemSpget", error);
    return -1;
  }
  std::memset(media, 0, kPdfMediaArea);
  // The size includes the terminating zero.
  std::memcpy(media, kMediaEyeCatcher, sizeof kMediaEyeCatcher);
  device->stream.media = media;
  return 0;
}

// zqstm_vddel is handed the media block, so it must run before the block is released. Clearing the
// pointer lets zqpdf_vdstr allocate a new one later.
void zqpdf_vdend(PdfDevtbl* device) {
  zqstm_vddel(device->stream.module, stream_media(&device->stream));
  if (device->media_handle != nullptr) ExZqMemSpdel(device->media_handle);
  device->media_handle = nullptr;
  device->stream.media = nullptr;
}

// Returns the block with its kind and image type set for zqpdf_vdwrt, or null when there is no
// block, the kind is not a listed raster or the library lacks its bit. On null the block is
// unchanged.
StreamMedia* zqpdf_ImageKind(ZqErrCtx*, Ditbl* ditbl, PdfDevtbl* device, int32_t kind) {
  StreamMedia* media = stream_media(&device->stream);
  if (media == nullptr) return nullptr;
  // The block's extension must be filled in before this.
  if (kind == kImageByExtension) kind = pdf_image_kind_of(media->extension);
  for (const Raster& raster : kRasters) {
    if (raster.kind != kind) continue;
    if ((ditbl->prinf->stream_output.image_kind & raster.bit) == 0) return nullptr;
    media->kind = kind;
    media->image_type = raster.type;
    media->sub_type = 0;
    return media;
  }
  return nullptr;
}

}  // namespace formengine
