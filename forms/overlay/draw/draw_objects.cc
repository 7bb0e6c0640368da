// The pens and brushes of one primitive: through the pass's cache when there
// is a record (left selected), else made here and deleted at the end, with
// what they replaced selected back first.
#include "forms/overlay/draw/draw_internal.h"

namespace backdrop {

// Selects the pens and brushes for one primitive and turns a line record into an extended pen's
// style and entries. The selecting methods branch on the record: with one, nothing is remembered
// here, so the destructor has nothing to undo. Without one, a new object is selected before the
// one it replaces is deleted.
gdi::Pen* make_pen(const OverlayLogPen& p);
gdi::Brush* make_brush(const OverlayLogBrush& b);

// GDI does not delete a pen or brush that is still selected, hence selecting back first. Members
// never set are null, and delete_object is relied on to accept that.
DrawObjects::~DrawObjects() {
  if (old_pen_ != nullptr) dc_->select(old_pen_);
  if (old_brush_ != nullptr) dc_->select(old_brush_);
  gdi::delete_object(made_pen_);
  gdi::delete_object(made_brush_);
  gdi::delete_object(unselected_brush_);
}

void DrawObjects::pen(uint32_t style, int32_t width, uint32_t colour) {
  if (record_ != nullptr) {
    foSelectPen(dc_, style, width, width, colour, nullptr, record_);
    return;
  }
  gdi::Pen* p = make_pen({style, width, width, colour});
  if (p == nullptr) return;
  gdi::Object* old = dc_->select(p);
  // Only the first displaced pen is the context's own. On a second call old is made_pen_, deleted
  // just below, so storing it would leave the destructor a dead pointer.
  if (old_pen_ == nullptr) old_pen_ = old;
  gdi::delete_object(made_pen_);
  made_pen_ = p;
}

bool DrawObjects::ext_pen(uint32_t style, int32_t width, uint32_t colour, int32_t count, const int32_t* entries) {
  OverlayLogBrush brush{kBrushStyleSolid, colour, 0};
  if (record_ != nullptr) return SelectExtPen(dc_, style, width, &brush, count, entries, record_) >= 0;
  auto* p = static_cast<gdi::Pen*>(CreateExtPen(style, width, &brush, count, entries));
  if (p == nullptr) return false;
  gdi::Object* old = dc_->select(p);
  if (old_pen_ == nullptr) old_pen_ = old;
  gdi::delete_object(made_pen_);
  made_pen_ = p;
  return true;
}

void DrawObjects::brush(uint32_t style, uint32_t colour) {
  if (record_ != nullptr) {
    foSelectBrush(dc_, style, colour, 0, nullptr, record_);
    return;
  }
  // The stock brush also ends up in made_brush_, so delete_object must leave stock objects alone.
  gdi::Brush* b = style == kBrushStyleNull ? gdi::stock_null_brush() : make_brush({style, colour, 0});
  if (b == nullptr) return;
  gdi::Object* old = dc_->select(b);
  if (old_brush_ == nullptr) old_brush_ = old;
  gdi::delete_object(made_brush_);
  made_brush_ = b;
}

gdi::Brush* DrawObjects::fill_brush(uint32_t colour) {
  if (record_ != nullptr) {
    foSelectBrush(dc_, kBrushStyleSolid, colour, 0, nullptr, record_);
    return dc_->brush();
  }
  // Made once: later calls return this brush whatever colour they pass, so use one DrawObjects per
  // fill colour.
  if (unselected_brush_ == nullptr) unselected_brush_ = gdi::create_solid_brush(colour);
  return unselected_brush_;
}

void DrawObjects::dash_objects(const LineFrame& frame, uint32_t colour) {
  if (frame.end == kEndRound) {
    pen(kPenStyleSolid, round_pen_width(frame.W, frame.P), colour);
  } else {
    brush(kBrushStyleSolid, colour);
    pen(kPenStyleNull, 1, 0);
  }
}

// The brush is not put in made_brush_, so it is deselected but not deleted here; the caller must
// keep it alive until this object ends.
void DrawObjects::select_owned_brush(gdi::Brush* brush) {
  gdi::Object* old = dc_->select(brush);
  if (old_brush_ == nullptr) old_brush_ = old;
}

uint32_t geometric_style(const OverlayLineAttr& line) {
  uint32_t style = kPenGeometric | (line.kind == kLineSolid ? 0u : kPenUserStyle);
  switch (line.endStyle) {
    case kEndFlat: return style | kPenEndCapFlat | kPenJoinBevel;
    case kEndSquare: return style | kPenEndCapSquare | kPenJoinBevel;
    case kEndRound: return style;
    default: return 0;
  }
}

std::vector<int32_t> geometric_entries(gdi::DeviceContext* dc, const OverlayLineAttr& line, int32_t w,
                                       int32_t pixel) {
  std::vector<int32_t> entries;
  // A GDI pen without the user style takes no entries, so the list stays empty.
  if (line.kind == kLineSolid) return entries;
  for (int32_t i = 0; i < line.patternCount && i < 6; ++i) {
    int32_t v = line.pattern[i];
    // The caps lengthen each dash by the width.
    if (line.endStyle != kEndFlat) v = i % 2 == 0 ? v - w : v + w;
    if (v < pixel) v = pixel;
    // The pen's entries count device pixels.
    int32_t device = std::abs(dc->mapping().width_to_device(v));
    entries.push_back(device < 1 ? 1 : device);
  }
  return entries;
}

}  // namespace backdrop
