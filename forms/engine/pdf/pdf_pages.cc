// The start and end of a PDF page and the page control.
#include "forms/engine/pdf/pdf_bookmarks.h"
#include "forms/engine/pdf/pdf_device.h"
#include "forms/engine/pdf/pdf_overlays.h"
#include "forms/engine/result/log_glue.h"

using namespace formengine;

extern "C" int32_t zqpdf_pgstr(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device) {
  const PdfPageGeometry page = zqpdf_page_geometry(ditbl);
  const double matrix[6] = {page.scale[0], 0, 0, page.scale[1], page.origin[0], page.origin[1]};
  auto begin = reinterpret_cast<Meta2PdfBpag>(device->entries[kPdfBpag]);
  const int32_t number = static_cast<int32_t>(device->finished_pages + 1);
  const int32_t result =
      pdf_locked(device, [&] { return begin(device->context, number, matrix, page.width / 100, page.height / 100); });
  if (result != 0) return pdf_call_failure(ctx, result, 0x0EB0, __FILE__, __LINE__, "zqpdf_pgstr", kPdfBpag);
  // Positions of the page are in its own unscaled space.
  device->page_width = page.width / page.scale[0];
  device->page_height = page.height / page.scale[1];
  device->page_origin[0] = page.origin[0] / page.scale[0];
  device->page_origin[1] = page.origin[1] / page.scale[1];
  device->page_scale[0] = page.scale[0];
  device->page_scale[1] = page.scale[1];
  device->flags |= kPdfPageOpen;
  return 0;
}

extern "C" int32_t zqpdf_pgset(ZqErrCtx* ctx, Ditbl*, PdfDevtbl* device) {
  auto end = reinterpret_cast<Meta2PdfEpag>(device->entries[kPdfEpag]);
  const int32_t result = pdf_locked(device, [&] { return end(device->context); });
  if (result != 0) return pdf_call_failure(ctx, result, 0x0EB1, __FILE__, __LINE__, "zqpdf_pgset", kPdfEpag);
  device->flags &= ~kPdfPageOpen;
  ++device->finished_pages;
  return 0;
}

// The page's overlay is registered before the page starts and placed on
// it; the page takes a waiting bookmark. A page control tried again after
// its bookmark failed finds its page open.
extern "C" int32_t zqpdf_pgctl(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device) {
  if ((device->flags & kPdfPageOpen) == 0) {
    if (pdf_overlay_result(ctx, ditbl, zqpdf_regovl(ctx, ditbl, device)) != 0) return -1;
    if (zqpdf_pgstr(ctx, ditbl, device) != 0) return -1;
    if (zqpdf_doov(ctx, ditbl, device) != 0) return -1;
  }
  return pdf_take_bookmark(ctx, ditbl, device);
}
