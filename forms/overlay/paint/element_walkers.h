// The element walkers of the GDI plug-in, one per figure kind: each runs
// the backdropcore decoder of its kind from the cursor and draws what it
// decoded with a figure routine. The body walkers choose them by the kind
// foreadkindget answers.
#pragma once

#include <cstdint>

#include "forms/overlay/paint/gdi_context.h"

namespace backdrop::paint {

// P form: 2 in pass 0 (fills), 1 in passes 1 and 2; G form: 0.
inline constexpr int kModeFills = 2;
inline constexpr int kModeLines = 1;
inline constexpr int kModeG = 0;

// The unit of the pass (1440 an inch) and the identifier of a line primitive.
inline constexpr uint16_t kPassUnit = 1440;
inline constexpr uint16_t kLinePrimitive = 12;

struct ElementWalk {
  const uint8_t** cursor;
  int32_t* remaining;
  OverlayPrimitiveAttributes* attributes;
  OverlayDrawState* state;
  int mode;
  OverlayGdiContext* context;
};

// 0, the decoder's failure, or -1 when the figure routine fails.
int32_t walk_line(const ElementWalk& w);
int32_t walk_circle(const ElementWalk& w);
int32_t walk_rectangle(const ElementWalk& w);
int32_t walk_arc_figure(const ElementWalk& w);
int32_t walk_ellipse(const ElementWalk& w);
int32_t walk_disjoint_line(const ElementWalk& w);
// Box figures (kinds 4 and 5): 0, the sequence reader's failure, or -1.
int32_t walk_box_figure(const ElementWalk& w);

// Passes over the elements of one figure of `kind` up to and including the
// element that ends it: 0, -1 (a kind it does not know, or the data ends
// first) or the element reader's failure.
int32_t skip_kind(const uint8_t** cursor, int32_t* remaining, int32_t kind);

}  // namespace backdrop::paint
