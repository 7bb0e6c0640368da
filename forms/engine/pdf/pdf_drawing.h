// Ruled lines, boxes and link areas on the PDF device: the engine's line,
// box and link-area records (hundredths of a point from the top left of
// the form), the library's line, fill and path records, and the routines
// that turn one into the other.
#pragma once

#include <cstdint>

#include "forms/engine/pdf/pdf_device.h"

namespace formengine {

// A ruled line as the engine asks for it (the command stream's 64-byte
// line record); its line part is also the border of a box.
struct PdfLineStyle {
  uint8_t kind;             // 1 solid ... 10; 8 the user's dashes; 0 no line
  uint8_t colour;           // index into the session's colour table
  uint8_t reserved1[2];
  int32_t width;
  uint8_t end_style;        // 0 round, 1 square, 2 butt
  uint8_t reserved2[3];
  int32_t gap;
  uint8_t dash_count;       // kind 8
  uint8_t reserved3[3];
  int32_t dashes[6];        // kind 8
};
static_assert(sizeof(PdfLineStyle) == 44);

struct PdfLineRequest {
  PdfLineStyle style;
  uint8_t reserved[4];
  int32_t x1, y1, x2, y2;
};
static_assert(sizeof(PdfLineRequest) == 64);

// The command stream's 88-byte box record.
struct PdfBoxRequest {
  int32_t radii[4];         // top left, bottom left, top right, bottom right
  PdfLineStyle border;
  uint8_t reserved1[4];
  uint8_t fill_pattern;     // 0 none, 1-9 hatch, 10 solid, 255 by the density
  uint8_t fill_colour;      // colour index
  uint8_t fill_density;     // percent
  uint8_t reserved2;
  uint16_t border_kind;     // 1 all sides, 3-10 open polylines, 11-16 side sets
  uint8_t reserved3[2];
  int32_t x1, y1, x2, y2;   // top left, bottom right
};
static_assert(sizeof(PdfBoxRequest) == 88);

struct PdfLinkArea {
  int32_t x1, y1, x2, y2;
};

// The library's line attributes; `dashes` points into `dash_lengths`.
Meta2PdfLineAttr zqpdf_lineattr(const Ditbl* ditbl, const PdfLineStyle& line, double dash_lengths[6]);
// The fill of a pattern byte, a density byte (percent, for pattern 255)
// and a colour index; pattern -1 when nothing is filled.
Meta2PdfFillAttr zqpdf_fillattr(const Ditbl* ditbl, uint8_t pattern, uint8_t density, uint8_t colour);
// The colour of an index of the session's colour table in 0..1 parts;
// black past the table's 176 entries.
void pdf_palette_colour(const Ditbl* ditbl, uint8_t index, double colour[3]);
// The library entry a drawing routine calls, the names of both routines
// and the details of its failures.
struct PdfDrawingCall {
  PdfEntry entry;
  const char* routine;      // "zqpdf_func_rect", ...
  const char* caller;       // "zqpdf_box", ...
  uint32_t missing_detail;
  uint32_t detail;
};
// A failed library call of a drawing routine, `missing` when the entry is
// not bound ("9H" with `missing_detail`), else the status of `result` with
// `detail`; the call traces of the routine that called the entry and of
// the drawing routine above it. Always -1.
int32_t pdf_drawing_failure(ZqErrCtx* ctx, const PdfDrawingCall& call, bool missing, int32_t result);
// The dash lengths (points) of a line kind before the cap correction:
// their count.
int pdf_dash_pattern(const PdfLineStyle& line, double lengths[6]);
// The closed or open outline of a rounded box as path elements: their
// count, or -1 when the arc entry fails (its result in `*failed`).
// `sides` is the side bits (1 left, 2 bottom, 4 right, 8 top); 15 the
// whole closed outline.
int pdf_rounded_path(Meta2PdfArcToCurve arc, const PdfBoxRequest& box, double page_height, int sides,
                     Meta2PdfPathElement elements[32], int32_t* failed);

// A position of the page (hundredths of a point from its top left) in
// PDF user space.
Meta2PdfPosition pdf_point(const PdfDevtbl* device, int32_t x, int32_t y);

extern "C" {
// Draws one ruled line between the request's two points in its line style; 0 or -1.
int32_t zqpdf_ksn(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const PdfLineRequest* line);
// Draws a box's border (its sides, rounded when allowed) or else its fill; 0 or -1.
int32_t zqpdf_box(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const PdfBoxRequest* box);
// Makes a link annotation over the area, when the library can; 0 (also when it cannot) or -1.
int32_t zqpdf_linktext(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const char* link, const PdfLinkArea* area);
}

}  // namespace formengine
