// Overlays and background patterns on the PDF device: each overlay file
// registered once per document as a reusable form of the library (the
// overlay table keeps their numbers and sizes) and placed on every page
// that uses it; an overlay file of an image kind, or a background
// pattern, drawn as an image over the page.
#pragma once

#include "forms/engine/pdf/pdf_device.h"

namespace formengine {

inline constexpr uint32_t kPdfOverlayEntrySize = 560;
inline constexpr uint32_t kPdfOverlayStep = 50;
inline constexpr uint32_t kPdfOverlayName = 536;

// One entry of the overlay table (560 bytes).
struct PdfOverlayEntry {
  uint32_t size;
  int32_t number;               // from 1, the entry's place
  char file[kPdfOverlayName];
  double width;                 // points
  double height;
};
static_assert(sizeof(PdfOverlayEntry) == kPdfOverlayEntrySize);

// The overlay file of the page being started (empty: none): the first of
// the overlay change's names, else the printer information's overlay.
void pdf_page_overlay(const Ditbl* ditbl, char* file, size_t room);

// Registers the page's overlay before the page starts; the current
// overlay number is 0 without one.
int32_t zqpdf_regovl(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device);
// Places the page's overlay on the started page.
int32_t zqpdf_doov(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device);
// Places a background pattern file: an image the library draws over the
// page, else an overlay file. 0 or -1.
int32_t zqpdf_bkptn(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const char* file);
// A failed overlay or background step fails the page unless the session
// goes on after overlay errors: then its error is kept as the session's
// pending warning (the first one) and the step answers 0.
int32_t pdf_overlay_result(ZqErrCtx* ctx, Ditbl* ditbl, int32_t result);
// Frees the overlay table (at close).
void zqpdf_FreeOverlays(PdfDevtbl* device);

}  // namespace formengine
