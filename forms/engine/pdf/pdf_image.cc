// The image write of the PDF device: the resolution the library draws the
// image at, and the image file drawn into its rectangle of the page,
// plain or with its mask colour transparent.
#include <cstring>

#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/layout/glyph_images.h"
#include "forms/engine/pdf/pdf_media.h"
#include "forms/engine/result/log_glue.h"
#include "forms/platform/files/file_services.h"

namespace formengine {
namespace {

constexpr uint32_t kImageDetail = 0x4EE0;
constexpr uint8_t kImageResolutionBit = 0x40;   // option byte after capability word 1
constexpr int32_t kButtonKind = 103;

// Returns -1 whatever the result, so the caller can return it directly. The line comes from the
// caller, so the log shows the place of the failed draw and not this helper.
int32_t image_failure(ZqErrCtx* ctx, int32_t result, int32_t line, PdfEntry entry) {
  const uint32_t code = result == -4   ? result_code("42", kImageDetail)
                        : result == -3 ? result_code("21", kImageDetail)
                                       : result_code("9M", kImageDetail);
  stream_failure(ctx, code, __FILE__, line, "zqpdf_vdwrt", kPdfEntryNames[entry], static_cast<uint32_t>(result));
  return -1;
}

bool usable_resolution(uint16_t value) { return value != 0xFFFF && value >= 36 && value <= 32768; }

// The resolution of the image: the library's own unless the write asks
// for the session's.
int32_t set_resolution(ZqErrCtx* ctx, const Ditbl* ditbl, PdfDevtbl* device, uint32_t flags) {
  auto entry = reinterpret_cast<Meta2PdfDdxy>(device->entries[kPdfDdxy]);
  if (entry == nullptr) {
    stream_failure(ctx, result_code("9H", 0x0EE1), __FILE__, __LINE__, "zqpdf_vdwrt", kPdfEntryNames[kPdfDdxy]);
    return -1;
  }
  const PdfSettings& pdf = ditbl->pdf;
  // These stay 0 unless the session's resolution is wanted; 0, 0 stands for each image's own.
  int32_t x = 0;
  int32_t y = 0;
  // The library flag wins over both the own-resolution flag and image mode 2.
  const bool own = (flags & kImageLibraryResolution) == 0 &&
                   ((flags & kImageOwnResolution) != 0 || pdf.image_mode == 2);
  if (own) {
    // Both values must lie in 36 to 32768, else both are replaced: 300 by 20 becomes 72 by 72, not
    // 300 by 72.
    const bool usable = usable_resolution(pdf.image_resolution[0]) && usable_resolution(pdf.image_resolution[1]);
    x = usable ? pdf.image_resolution[0] : 72;
    y = usable ? pdf.image_resolution[1] : 72;
  }
  // The setting holds for the images that follow, so it is sent even when it is 0, 0; otherwise a
  // resolution from an earlier write would still apply.
  const int32_t result = pdf_locked(device, [&] { return entry(device->context, x, y); });
  if (result == 0) return 0;
  const uint32_t code = result == -3 ? result_code("21", kImageDetail) : result_code("9M", kImageDetail);
  stream_failure(ctx, code, __FILE__, __LINE__, "zqpdf_vdwrt", kPdfEntryNames[kPdfDdxy], static_cast<uint32_t>(result));
  return -1;
}

}  // namespace

// Tells the request's type from its first four bytes, or from its letter when they match neither
// kind number. The outputs count only when it returns true: on false, flags may already be cleared
// and file may be null or unset. Only an image file draw brings flags of its own.
bool pdf_image_request(const void* request, const char** file, PdfImageArea* area, uint32_t* flags) {
  if (request == nullptr) return false;
  int32_t kind = 0;
  // Copied rather than read through a cast pointer, as the type of the request is not known yet.
  std::memcpy(&kind, request, sizeof kind);
  *flags = 0;
  if (kind == kImageFileDrawKind) {
    const auto* image = static_cast<const ImageFileDraw*>(request);
    *file = image->file;
    *area = {image->left, image->top, image->right, image->bottom};
    *flags = image->flags;
    return *file != nullptr;
  }
  // A button image is square: left 100 with side 50 ends at right 150.
  if (kind == kButtonKind) {
    const auto* button = static_cast<const ButtonDraw*>(request);
    *file = button->file;
    *area = {button->left, button->top, button->left + button->side, button->top + button->side};
    return *file != nullptr;
  }
  const auto* glyph = static_cast<const GlyphImageDraw*>(request);
  // "A" and "a" user-defined characters, "I" an image item of a form.
  if (glyph->letter != 'A' && glyph->letter != 'a' && glyph->letter != 'I') return false;
  *file = glyph->file;
  *area = {glyph->left, glyph->top, glyph->right, glyph->bottom};
  return *file != nullptr;
}

// The media block must already hold the file's folder, name and extension, and the image type that
// zqpdf_ImageKind stores. Returns 0, or -1 after the failure is logged.
int32_t zqpdf_vdwrt(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const StreamMedia* media,
                    const PdfImageArea& area, uint32_t flags) {
  const StreamOutput& out = ditbl->prinf->stream_output;
  const bool resolution = (out.caps1_option & kImageResolutionBit) != 0;
  // A library without the resolution bit is never asked to set one. A failure here ends the write
  // before anything is drawn.
  if (resolution && set_resolution(ctx, ditbl, device, flags) != 0) return -1;
  const DeviceWork& work = ditbl->session->work;
  // Adds the work origin, then turns y over because PDF measures from the bottom: with a page
  // height of 84188, origin 1000 and y 2000, the result is 811.88 points.
  const auto page_point = [&](int32_t x, int32_t y) {
    return Meta2PdfPosition{(work.origin_x + x) / 100.0, (device->page_height - (work.origin_y + y)) / 100.0};
  };
  const Meta2PdfPosition top_left = page_point(area.left, area.top);
  const Meta2PdfPosition bottom_right = page_point(area.right, area.bottom);
  char path[kZqPathBuffer] = {};
  ExZqFilCreatePath(media->folder, media->name, media->extension, path);
  // The first two flags are inverted for the library: with no flags set, the image is stretched to
  // the rectangle, fit and keep being 1, and is not centred.
  const int32_t fit = (flags & kImageKeepAspect) == 0 ? 1 : 0;
  const int32_t keep = (flags & kImageOwnSize) == 0 ? 1 : 0;
  const int32_t centre = (flags & kImageCentre) != 0 ? 1 : 0;
  // Masking needs the colour mode, a write that is not opaque, the resolution bit and a bitmap,
  // TIFF or PNG image. JPEG, type 2, is drawn plain.
  const bool masked = ditbl->pdf.image_colour_mode == 1 && (flags & kImageOpaque) == 0 && resolution &&
                      (media->image_type == 1 || media->image_type == 3 || media->image_type == 4);
  const PdfEntry entry = masked ? kPdfFimm : kPdfFimg;
  if (device->entries[entry] == nullptr) {
    stream_failure(ctx, result_code("9H", masked ? 0x0EE2 : 0x0EE0), __FILE__, __LINE__, "zqpdf_vdwrt",
                   kPdfEntryNames[entry]);
    return -1;
  }
  int32_t result = 0;
  if (masked) {
    // The same colour is passed as the low and the high end of the range, so just that one colour
    // turns transparent. Components go from 0-255 to 0-1.
    double mask[3];
    for (int i = 0; i < 3; ++i) mask[i] = ditbl->pdf.mask_colour[i] / 255.0;
    auto draw = reinterpret_cast<Meta2PdfFimm>(device->entries[kPdfFimm]);
    result = pdf_locked(device, [&] {
      return draw(device->context, &top_left, &bottom_right, 0, fit, keep, centre, centre, path, 3, mask, 3, mask);
    });
  } else {
    auto draw = reinterpret_cast<Meta2PdfFimg>(device->entries[kPdfFimg]);
    result = pdf_locked(device, [&] {
      return draw(device->context, &top_left, &bottom_right, 0, fit, keep, centre, centre, path);
    });
  }
  // The entry is passed on so that the log names the draw that was really called, masked or plain.
  return result == 0 ? 0 : image_failure(ctx, result, __LINE__, entry);
}

}  // namespace formengine
