// Link areas on the PDF device: a link annotation over the area of a
// field's hyperlink, made by libraries that have the link entry.
#include <cstring>

#include "forms/engine/pdf/pdf_drawing.h"
#include "forms/engine/session/session_block.h"

namespace formengine {
namespace {

constexpr uint8_t kLinkLibrary = 0x80;   // option byte after capability word 1

}  // namespace

extern "C" int32_t zqpdf_linktext(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const char* link,
                                  const PdfLinkArea* area) {
  if ((ditbl->prinf->stream_output.caps1_option & kLinkLibrary) == 0) return 0;
  // A library without the entry makes no links: not an error.
  auto make = reinterpret_cast<Meta2PdfLink>(device->entries[kPdfLink]);
  if (make == nullptr) return 0;
  const Meta2PdfPosition lower_left = pdf_point(device, area->x1, area->y2);
  const Meta2PdfPosition upper_right = pdf_point(device, area->x2, area->y1);
  alignas(8) uint8_t attributes[kPdfLinkAttrSize] = {};
  const double border = -1;
  const int32_t one = 1;
  std::memcpy(attributes + 24, &border, sizeof border);
  std::memcpy(attributes + 32, &one, sizeof one);
  const int32_t result =
      pdf_locked(device, [&] { return make(device->context, &lower_left, &upper_right, attributes, 0, link); });
  if (result == 0) return 0;
  static constexpr PdfDrawingCall kCall{kPdfLink, "zqpdf_func_link", "zqpdf_linktext", 0, 0x4EF2};
  return pdf_drawing_failure(ctx, kCall, false, result);
}

}  // namespace formengine
