// What the drawing primitives share inside backdropcore: the device
// measures of the line-style file, the segment routines, the fill routines
// and the objects one primitive selects for its drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/overlay/overlay_drawing.h"
#include "platform/gdi/device_context.h"

namespace backdrop {

namespace gdi = platform::gdi;

inline gdi::DeviceContext* dc_of(void* dc) { return static_cast<gdi::DeviceContext*>(dc); }

inline bool is_text_mode(gdi::DeviceContext* dc) { return dc->map_mode() == gdi::MapMode::kText; }
gdi::Point to_device(gdi::DeviceContext* dc, gdi::Point p);
gdi::Point to_logical(gdi::DeviceContext* dc, gdi::Point p);

// The x and y direction of the logical axes against the device's (+1 or -1).
void GetAxisSigns(void* dc, int32_t* signs);
// Logical width and height of one device pixel at a point (null: the origin).
void GetPixelSizeAt(void* dc, int32_t* x, int32_t* y, const gdi::Point* at);
// The angle by which a quarter arc of that logical radius is stepped.
double GetArcStep(void* dc, int32_t radius);
// Nearest integer, halves away from zero.
int32_t RoundHalfAway(double v);
// v rounded to a whole number of pixels of P logical units, halves up.
inline int32_t round_to_pixels(int32_t v, int32_t p) { return ((p / 2 + v) / p) * p; }

// The end style the dash-building routines use: round for lines not wider
// than a pixel.
inline int32_t effective_end(int32_t end, int32_t width, int32_t pixel) {
  return width <= pixel ? kEndRound : end;
}
// The width of the solid pen that draws round-ended strokes of width w.
inline int32_t round_pen_width(int32_t w, int32_t pixel) { return pixel / 2 > 0 ? w + 1 : w; }

// What every dash-building routine measures first.
struct LineFrame {
  LineFrame(void* dc, const OverlayLineAttr& line);
  int32_t sx = 1, sy = 1;  // the axis signs
  int32_t P = 1;           // logical units a device pixel
  int32_t W = 1;           // the width on whole pixels
  int32_t end = kEndRound; // the end style drawn
};

// The travel sign from a to b along an axis of sign s.
inline int32_t travel_sign(int32_t a, int32_t b, int32_t s) { return a * s <= b * s ? s : -s; }

// The work copy of a line record with its pattern resolved; false when
// foGetLineStyle rejects the pattern.
bool resolve_pattern(void* dc, OverlayLineAttr& line);

// The objects one primitive draws with. With a record they are selected
// through the cache and stay selected; without one they are made here and,
// when this ends, selected out and deleted.
class DrawObjects {
 public:
  DrawObjects(gdi::DeviceContext* dc, MngObjectRecord* record) : dc_(dc), record_(record) {}
  DrawObjects(const DrawObjects&) = delete;
  DrawObjects& operator=(const DrawObjects&) = delete;
  ~DrawObjects();
  void pen(uint32_t style, int32_t width, uint32_t colour);  // solid (round ends) or null
  // An extended pen: false when SelectExtPen fails.
  bool ext_pen(uint32_t style, int32_t width, uint32_t colour, int32_t count, const int32_t* entries);
  // A solid or null brush, selected.
  void brush(uint32_t style, uint32_t colour);
  // A solid brush for FillRect without a record (made, not selected); the
  // selected one with a record.
  gdi::Brush* fill_brush(uint32_t colour);
  // Dashes drawn as strokes of a wide round pen (round ends) or as filled
  // shapes with no outline (flat and square ends).
  void dash_objects(const LineFrame& frame, uint32_t colour);
  // Selects a brush the caller owns (a hatch brush) until this ends.
  void select_owned_brush(gdi::Brush* brush);

 private:
  gdi::DeviceContext* dc_;
  MngObjectRecord* record_;
  gdi::Object* old_pen_ = nullptr;
  gdi::Object* old_brush_ = nullptr;
  gdi::Object* made_pen_ = nullptr;
  gdi::Object* made_brush_ = nullptr;
  gdi::Brush* unselected_brush_ = nullptr;
};

// Extended pen style entries: the pattern in device pixels, drawn elements
// shortened and gaps lengthened by the width when the caps add it.
std::vector<int32_t> geometric_entries(gdi::DeviceContext* dc, const OverlayLineAttr& line, int32_t w,
                                       int32_t pixel);
// The extended pen style of a record's kind and end; 0 for an end style
// other than 1, 2, 3.
uint32_t geometric_style(const OverlayLineAttr& line);

// Segments.
int32_t DrawAxisSegment(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                        MngObjectRecord* record);
int32_t DrawSlantSegment(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                         MngObjectRecord* record);
int32_t DrawAxisSegmentGeometric(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                                 MngObjectRecord* record);
int32_t DrawSlantSegmentGeometric(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                  OverlayLineAttr* line, MngObjectRecord* record);
// Lines.
int32_t DrawAxisLine(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                     MngObjectRecord* record);
int32_t DrawSlantLine(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                      MngObjectRecord* record);
int32_t DrawWaveLine(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                     MngObjectRecord* record);
// Fills.
int32_t FillEllipse(void* dc, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t fill, int32_t flags,
                    const void* line, MngObjectRecord* record);
int32_t FillRoundedBox(void* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t r0, int32_t r1,
                       int32_t r2, int32_t r3, int32_t transparent, MngObjectRecord* record);
// Boxes and ellipses.
int32_t DrawBoxOutline(void* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t fill,
                       int32_t flags, OverlayLineAttr* line, const OverlayBoxAttr* box, MngObjectRecord* record);
int32_t DrawCornerArc(void* dc, int32_t cx, int32_t cy, int32_t radius, int32_t quadrant, OverlayLineAttr* line,
                      MngObjectRecord* record);
int32_t DrawCornerArcGeometric(void* dc, int32_t cx, int32_t cy, int32_t radius, int32_t quadrant,
                               OverlayLineAttr* line, MngObjectRecord* record);
int32_t DrawEllipseOutline(void* dc, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t fill, int32_t flags,
                           OverlayLineAttr* line, MngObjectRecord* record);
int32_t DrawEllipseGeometric(void* dc, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t fill,
                             int32_t flags, OverlayLineAttr* line, MngObjectRecord* record);

}  // namespace backdrop
