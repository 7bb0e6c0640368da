// The body walkers. The P form walks the picture three times from the same
// start: pass 0 fills (circles, rectangles, arc figures, ellipses, raster
// images), pass 1 draws lines and outlines, pass 2 text, so text lies on
// every line and every fill under the lines. The G form walks once and draws
// each figure as it comes. The P form passes bitmap images over.
#include "forms/overlay/paint/body_walkers.h"

#include "forms/overlay/core/element_stream.h"

#include "forms/overlay/paint/element_walkers.h"
#include "forms/overlay/paint/lookups.h"
#include "forms/overlay/paint/p_text.h"

namespace backdrop::paint {
namespace {

constexpr uint8_t kDefaultColour = 7;
constexpr uint8_t kNoHatch = 0xF7;

OverlayPrimitiveAttributes default_attributes(bool g_form) {
  OverlayPrimitiveAttributes a{};
  a.edgeKind = a.lineKind = a.lineWidth = a.edgeWidth = 1;
  a.outlineColour = a.fillColour = kDefaultColour;
  a.hatchNumber = kNoHatch;
  a.lineEnd = a.lineEnd2 = g_form ? kEndRound : kEndFlat;
  a.edgePatternCount = 1;
  a.extLineValue = a.extEdgeValue = 1;
  return a;
}

// The brushes and the default font of one walk, selected at the start and
// selected out and deleted at the end, whatever the walk's result.
class WalkObjects {
 public:
  WalkObjects(OverlayGdiContext& c, bool (*make)(BrushTable&)) : c_(c) {
    if (!make(table_)) return;
    c_.brushTable = &table_;
    old_brush_ = c_.dc->select(table_.brushes[0]);
    gdi::Font::Description zero;
    zero.weight = 0;
    zero.face.clear();
    font_ = gdi::create_font(zero);
    if (font_ != nullptr) old_font_ = c_.dc->select(font_);
  }
  ~WalkObjects() {
    if (old_font_ != nullptr) c_.dc->select(old_font_);
    if (old_brush_ != nullptr) c_.dc->select(old_brush_);
    if (font_ != nullptr) gdi::delete_object(font_);
    delete_brushes(table_);
    c_.brushTable = nullptr;
  }
  WalkObjects(const WalkObjects&) = delete;
  WalkObjects& operator=(const WalkObjects&) = delete;
  bool ok() const { return old_brush_ != nullptr && old_font_ != nullptr; }

 private:
  OverlayGdiContext& c_;
  BrushTable table_;
  gdi::Object* old_brush_ = nullptr;
  gdi::Font* font_ = nullptr;
  gdi::Object* old_font_ = nullptr;
};

// The colours carried from figure to figure: fills (rectangles, circles,
// ellipses) and lines (lines, box figures, disjoint lines) each keep the
// outline colour their class last had.
struct ColourTracking {
  uint8_t line = kDefaultColour;
  uint8_t fill = kDefaultColour;
  int marker = 0;  // 1 line class, 2 fill class
  void before(int32_t kind, OverlayPrimitiveAttributes& a) {
    if (kind == kKindRectangle || kind == kKindCircle || kind == kKindEllipse) {
      a.outlineColour = fill;
      marker = 2;
    } else if (kind == kKindLine || kind == kKindRuledFigure4 || kind == kKindRuledFigure ||
               kind == kKindDisjointPolyline) {
      a.outlineColour = line;
      marker = 1;
    }
  }
  void after(const OverlayPrimitiveAttributes& a) {
    if (marker == 1) line = a.outlineColour;
    if (marker == 2) fill = a.outlineColour;
  }
};

// One figure of a kind drawn by its element walker (P-form text has a
// walker of its own).
int32_t walk_element(int32_t kind, const ElementWalk& w) {
  switch (kind) {
    case kKindLine: return walk_line(w);
    case kKindCircle: return walk_circle(w);
    case kKindRectangle: return walk_rectangle(w);
    case kKindRuledFigure: case kKindRuledFigure4: return walk_box_figure(w);
    case kKindRoundedHatchedBox: return walk_arc_figure(w);
    case kKindEllipse: return walk_ellipse(w);
    case kKindDisjointPolyline: return walk_disjoint_line(w);
    case kKindText: case kKindBoxText:
      if (w.text != nullptr) return walk_text(w);
      return skip_kind(w.cursor, w.remaining, kind);
    case kKindDotImage: return walk_raster(w);
    case kKindBitmapImage: return walk_bitmap(w);
  }
  return kOverlayPastData;
}

// Whether the P form's pass draws the kind.
bool drawn_in_pass(int pass, int32_t kind) {
  switch (pass) {
    case 0:
      return kind == kKindCircle || kind == kKindRectangle || kind == kKindRoundedHatchedBox ||
             kind == kKindEllipse || kind == kKindDotImage;
    case 1:
      return kind == kKindLine || kind == kKindCircle || kind == kKindRectangle || kind == kKindRuledFigure ||
             kind == kKindRuledFigure4 || kind == kKindRoundedHatchedBox || kind == kKindEllipse ||
             kind == kKindDisjointPolyline;
  }
  return kind == kKindText;
}

OverlayDrawState* state_of(const OverlayPluginHandle* h) {
  return reinterpret_cast<OverlayDrawState*>(h->stateAreaList->area);
}
// The handle's first kind-2 work area: the raster images' buffer.
uint8_t* image_buffer(const OverlayPluginHandle* h) { return h->areaList2 != nullptr ? h->areaList2->area : nullptr; }

// The walk of one pass (P form) or of the G form's single pass, from the
// given place: 0 at END PICTURE, or the failure.
struct PassWalk {
  const uint8_t* cursor;
  int32_t remaining;
  OverlayPrimitiveAttributes& attributes;
  OverlayDrawState* state;
  OverlayGdiContext& context;
  bool track_colours;

  // `step` answers one element: 0, or a failure.
  template <class Step>
  int32_t run(Step&& step) {
    ColourTracking colours;
    while (true) {
      int32_t kind = next_drawing_kind(cursor, remaining);
      if (track_colours) colours.before(kind, attributes);
      int32_t result = 0;
      if (kind == kOverlaySegmentMarker) {
        if (remaining < 4) return kOverlayPastData;
        cursor += 4;
        remaining -= 4;
      } else if (kind != kKindEndPicture) {
        result = step(kind);
        if (result < 0) return result;
      }
      if (track_colours) colours.after(attributes);
      if (remaining <= 0) return kOverlayPastData;
      if (kind == kKindEndPicture) return kOverlayOk;
    }
  }
  TextWalk* text = nullptr;
  ImageRecords* images = nullptr;
  ElementWalk element_walk(int mode) {
    return {&cursor, &remaining, &attributes, state, mode, &context, text, images};
  }
};

}  // namespace

int32_t walk_p_form(const BodyWalk& b) {
  if (b.handle == nullptr || b.cursor == nullptr || *b.cursor == nullptr || b.remaining == nullptr ||
      b.fontNames == nullptr || b.context == nullptr) {
    return kOverlayBadArgument;
  }
  WalkObjects objects(*b.context, make_p_brushes);
  if (!objects.ok()) return kOverlayPastData;
  OverlayPrimitiveAttributes attributes = default_attributes(false);
  PassWalk pass{*b.cursor, *b.remaining, attributes, state_of(b.handle), *b.context, b.context->bodyForm == 1};
  ImageRecords images{};
  images.buffer = image_buffer(b.handle);
  pass.images = &images;
  PTextWalk text(b.fontNames, b.codeType);
  text.charInfoMode = b.handle->charInfoMode;
  for (int n = 0; n < 3; ++n) {
    pass.cursor = *b.cursor;
    pass.remaining = *b.remaining;
    if (n < 2) {
      attributes = default_attributes(false);
      reset_image_records(images, false);
    }
    int mode = n == 0 ? kModeFills : kModeLines;
    int32_t result = pass.run([&](int32_t kind) {
      if (kind == kKindBoxText) return kOverlayPastData;              // no P-form skip knows it
      if (kind == kKindBitmapImage && n == 1) return kOverlayPastData;
      if (kind == kKindBitmapImage || !drawn_in_pass(n, kind)) {
        return skip_kind(&pass.cursor, &pass.remaining, kind) == 0 ? 0 : kOverlayPastData;
      }
      if (kind == kKindText) {
        return walk_p_text(&pass.cursor, &pass.remaining, pass.state, &pass.context, text) < 0 ? kOverlayPastData : 0;
      }
      return walk_element(kind, pass.element_walk(mode)) < 0 ? kOverlayPastData : 0;
    });
    if (result != 0) return kOverlayPastData;
  }
  *b.cursor = pass.cursor;
  *b.remaining = pass.remaining;
  return kOverlayOk;
}

int32_t walk_g_form(const BodyWalk& b) {
  if (b.handle == nullptr || b.handle->areaList2 == nullptr || b.handle->areaList2->next == nullptr ||
      b.cursor == nullptr || *b.cursor == nullptr || b.remaining == nullptr || b.fontNames == nullptr ||
      b.context == nullptr) {
    return kOverlayBadArgument;
  }
  WalkObjects objects(*b.context, make_g_brushes);
  if (!objects.ok()) return kOverlayPastData;
  OverlayPrimitiveAttributes attributes = default_attributes(true);
  PassWalk pass{*b.cursor, *b.remaining, attributes, state_of(b.handle), *b.context, true};
  ImageRecords images{};
  images.buffer = image_buffer(b.handle);
  reset_image_records(images, true);
  pass.images = &images;
  TextWalk text{};
  reset_text_element(text.element);
  text.wide = b.handle->areaList2->next->area;
  text.codeType = b.codeType;
  text.fontNames = b.fontNames;
  pass.text = &text;
  int32_t result = pass.run([&](int32_t kind) {
    int32_t r = walk_element(kind, pass.element_walk(kModeG));
    if (r >= 0) return 0;
    return r >= -16 && r <= -13 ? r : kOverlayPastData;
  });
  *b.cursor = pass.cursor;
  *b.remaining = pass.remaining;
  return result == 0 ? images.failed_image : result;
}

}  // namespace backdrop::paint
