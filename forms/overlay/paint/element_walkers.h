// The element walkers of the GDI plug-in, one per figure kind: each runs
// the backdropcore decoder of its kind from the cursor and draws what it
// decoded with a figure routine. The body walkers choose them by the kind
// foreadkindget answers.
#pragma once

#include <cstdint>

#include "forms/overlay/paint/gdi_context.h"
#include "forms/overlay/paint/image_draw.h"

namespace backdrop::paint {

// P form: 2 in pass 0 (fills), 1 in passes 1 and 2; G form: 0.
inline constexpr int kModeFills = 2;
inline constexpr int kModeLines = 1;
inline constexpr int kModeG = 0;

// The unit of the pass (1440 an inch) and the identifier of a line primitive.
inline constexpr uint16_t kPassUnit = 1440;
inline constexpr uint16_t kLinePrimitive = 12;

// What the G form's text walker keeps for the whole walk: the text
// attributes, the extent carried between texts, the text routines' scratch
// area (font slots, then the face-name cache) and the wide buffer.
inline constexpr uint32_t kTextScratchSize = 620;
struct TextWalk {
  OverlayTextElement element;
  OverlayPackedPoint extentStart, extentEnd;
  uint8_t scratch[kTextScratchSize];
  uint8_t* wide;
  int16_t codeType;
  const char* fontNames;
};
// The text attributes a walk starts with.
void reset_text_element(OverlayTextElement& e);

// The image records of a walk (P form: of one pass) and the image buffer,
// the handle's first kind-2 work area.
struct ImageRecords {
  OverlayRasterImage raster;
  OverlayImageInfo bitmap;
  uint8_t* buffer;
  // A bitmap image could not be drawn: the walk goes on with the figures
  // after it and reports the image's failure at its end.
  int32_t failed_image;
};
// The records a walk starts with: all zero, the G form's bitmap of type 1
// in printer colour 7.
void reset_image_records(ImageRecords& r, bool g_form);

struct ElementWalk {
  const uint8_t** cursor;
  int32_t* remaining;
  OverlayPrimitiveAttributes* attributes;
  OverlayDrawState* state;
  int mode;
  OverlayGdiContext* context;
  TextWalk* text = nullptr;    // the G form's; null in the P form
  ImageRecords* images = nullptr;
};

// 0, the decoder's failure, or -1 when the figure routine fails.
int32_t walk_line(const ElementWalk& w);
int32_t walk_circle(const ElementWalk& w);
int32_t walk_rectangle(const ElementWalk& w);
int32_t walk_arc_figure(const ElementWalk& w);
int32_t walk_ellipse(const ElementWalk& w);
int32_t walk_disjoint_line(const ElementWalk& w);
// TEXT and box text of the G form (kinds 7 and 12): the decoder's failure
// or the text routine's result. Box text is decoded and not drawn yet.
int32_t walk_text(const ElementWalk& w);
// Box figures (kinds 4 and 5): 0, the sequence reader's failure, or -1.
int32_t walk_box_figure(const ElementWalk& w);
// A raster image (kind 9): drawn, or passed over when the image buffer
// cannot hold it (0); -1 when its partitions end early or run on, or when
// it cannot be passed or drawn.
int32_t walk_raster(const ElementWalk& w);
// A bitmap image (kind 11, G form): a DIB (type 1) is drawn, type 6 is -16
// when option bit 5 asks for it, other types are passed; -1 when the
// decoder refuses it or the DIB cannot be drawn.
int32_t walk_bitmap(const ElementWalk& w);

// Passes over the elements of one figure of `kind` up to and including the
// element that ends it: 0, -1 (a kind it does not know, or the data ends
// first) or the element reader's failure.
int32_t skip_kind(const uint8_t** cursor, int32_t* remaining, int32_t kind);

}  // namespace backdrop::paint
