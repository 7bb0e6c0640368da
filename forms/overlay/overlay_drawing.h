// The drawing primitives of backdropcore: overlay lines, boxes, circles and
// ellipses on a device context, in the logical units the caller has set up
// and snapped to whole device pixels. Included by overlay.h.
//
// A device context (`dc`) is a platform::gdi::DeviceContext*; pens, brushes
// and the other object handles are platform::gdi objects (Pen*, Brush*).
// The primitives return 1 when they have drawn and 0 when they refuse their
// arguments. With an MngObjectRecord they leave their pens and brushes
// selected and the record deletes them when the pass ends (EndMngObject);
// without one each primitive deletes what it made before it returns.
#pragma once

#include <cstdint>

#ifndef BACKDROP_API
#define BACKDROP_API extern "C" __attribute__((visibility("default")))
#endif

// Line kinds (OverlayLineAttr::kind).
inline constexpr int32_t kLineNone = 0;
inline constexpr int32_t kLineSolid = 1;
inline constexpr int32_t kLineDotted = 2;       // 2u drawn, 2u gap
inline constexpr int32_t kLineDashed = 3;       // 6, 2
inline constexpr int32_t kLineDashDot = 4;      // 6, 2, 2, 2
inline constexpr int32_t kLineLongDash = 5;     // 8, 3
inline constexpr int32_t kLineLongDashDot = 6;  // 8, 3, 3, 3
inline constexpr int32_t kLineLongDashDoubleDot = 7;  // 8, 3, 3, 3, 3, 3
inline constexpr int32_t kLineUserPattern = 8;  // the caller's pattern
inline constexpr int32_t kLineDouble = 9;       // two thin parallel lines
inline constexpr int32_t kLineWave = 10;        // a trapezoid wave

// Line ends (OverlayLineAttr::endStyle).
inline constexpr int32_t kEndFlat = 1;
inline constexpr int32_t kEndSquare = 2;    // runs on by half the width
inline constexpr int32_t kEndRound = 3;

// The fill argument of foExtRectangle and foExtEllipse: 0 none, a density
// in per mille of the hatch table (foGetHatchBrush), or this value for the
// brush the caller has selected.
inline constexpr int32_t kFillSelectedBrush = 1001;
inline constexpr int32_t kFillTransparent = 1;   // flags bit 0

// LOGPEN and LOGBRUSH styles the cache compares.
inline constexpr uint32_t kPenStyleSolid = 0;
inline constexpr uint32_t kPenStyleNull = 5;
inline constexpr uint32_t kBrushStyleSolid = 0;
inline constexpr uint32_t kBrushStyleNull = 1;
inline constexpr uint32_t kBrushStylePattern = 3;

// Extended pen styles (SelectExtPen, CreateExtPen).
inline constexpr uint32_t kPenGeometric = 0x00010000;
inline constexpr uint32_t kPenUserStyle = 7;
inline constexpr uint32_t kPenEndCapRound = 0x000;
inline constexpr uint32_t kPenEndCapSquare = 0x100;
inline constexpr uint32_t kPenEndCapFlat = 0x200;
inline constexpr uint32_t kPenJoinRound = 0x0000;
inline constexpr uint32_t kPenJoinBevel = 0x1000;
inline constexpr uint32_t kPenJoinMiter = 0x2000;

// The attributes of one line, box outline or ellipse outline. The caller
// zero-fills it; the primitives work on a private copy and write back only
// carryLength and carryIndex, so a figure drawn in several calls keeps its
// dash rhythm (the caller zeroes both when a new figure starts).
struct OverlayLineAttr {
  int32_t width;          // logical units
  int32_t kind;           // kLine*
  int32_t endStyle;       // kEnd*; other values make the geometric routines refuse
  uint32_t colour;        // 0x00BBGGRR
  int32_t pattern[6];     // drawn, gap, ... in logical units; kind 8: the caller's
  int32_t patternCount;   // kind 8: the caller's count; else set by foGetLineStyle
  int32_t waveSize;       // kind 10: height of the wave, logical units
  int32_t carryLength;    // what the last segment owed the element it cut; 0: fresh
  int32_t carryIndex;     // the index of that element
  int32_t unitsPerInch;   // sizes the pattern unit; 0: the device decides
  uint8_t edgeLine;       // bit 0: each rectangular dash gets a one-unit edge line
  uint8_t geometricPen;   // 1: the system draws caps, joins and dashes
};

// Box attributes (foExtRectangle), read only.
struct OverlayBoxAttr {
  int32_t openSides;         // side codes 1 top, 2 right, 3 bottom, 4 left (table in box.cc)
  uint16_t cornerRadius[4];  // top-left, top-right, bottom-right, bottom-left; 0 square
};

struct OverlayLogPen {     // LOGPEN
  uint32_t style;
  int32_t widthX;
  int32_t widthY;
  uint32_t colour;
};
static_assert(sizeof(OverlayLogPen) == 16);

struct OverlayLogBrush {   // LOGBRUSH, with the 32-bit hatch of the original
  uint32_t style;
  uint32_t colour;
  uint32_t hatch;
};
static_assert(sizeof(OverlayLogBrush) == 12);

struct MngPenEntry {
  OverlayLogPen pen;
  void* handle;            // platform::gdi::Pen*; null ends the list
};
struct MngBrushEntry {
  OverlayLogBrush brush;
  void* handle;            // platform::gdi::Brush*; null ends the list
};

// The pens and brushes of one drawing pass, owned by the record from
// StartMngObject to EndMngObject. The caller allocates and zero-fills it.
struct MngObjectRecord {
  MngPenEntry penEntries[6];     // most recently used first
  void* nullPen;                 // the pass's null pen, outside the list
  MngBrushEntry brushEntries[6];
  void* hollowBrush;             // the pass's null brush, outside the list
  void* previousPen;             // selected before StartMngObject
  void* previousBrush;
  uint8_t penState;              // 1: a cached pen is selected; 2: the one extended pen
};

// Line styles and device rounding.
// The pattern of `kind` in logical units into `destination` (capacity
// elements); the element count: 0 kind 0, 1 kinds 1, 9, 10 (destination
// untouched), 2 to 6 the table's, kind 8 the source count. -1 for a null dc
// or destination, too small a capacity, and for kind 8 a null source or a
// count that is odd, 0 or above the capacity.
BACKDROP_API int32_t foGetLineStyle(void* dc, int32_t kind, int32_t width, const int32_t* source,
                                    int32_t sourceCount, int32_t* destination, int32_t capacity,
                                    int32_t unitsPerInch);
// The width snapped to whole device pixels, in logical units (at least 1).
BACKDROP_API int32_t RoundLineWidth(void* dc, int32_t width);
// Snaps a logical point to the device pixel grid in place; the result is 1.
BACKDROP_API int32_t RoundLinePosition(void* dc, int32_t* point);
// Logical units per device pixel along x, at least 1 (1 in MM_TEXT); 0 for a null dc.
BACKDROP_API int32_t GetPixToLog(void* dc);
// The shortest drawable length: GetPixToLog.
BACKDROP_API int32_t GetMinimumLength(void* dc);

// Lines: kinds 0 to 10 between two logical points. 1 drawn, 0 refused.
BACKDROP_API int32_t foExtLine(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               OverlayLineAttr* line, MngObjectRecord* record);
// A box between two opposite corners: fill (0, a density, 1001), flags bit 0
// transparent, then the outline with its radii and open sides.
BACKDROP_API int32_t foExtRectangle(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t fill,
                                    int32_t flags, OverlayLineAttr* line, const OverlayBoxAttr* box,
                                    MngObjectRecord* record);
// A circle or ellipse: radii positive in device terms, fill and flags as
// for boxes. The carry is left as it was.
BACKDROP_API int32_t foExtEllipse(void* dc, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t fill,
                                  int32_t flags, OverlayLineAttr* line, MngObjectRecord* record);
// A new 8 x 8 pattern brush of the density (the caller deletes it), the
// stock null brush for 0, null for a density not in the table.
BACKDROP_API void* foGetHatchBrush(int32_t density);

// The pen and brush cache of one pass.
BACKDROP_API void StartMngObject(void* dc, MngObjectRecord* record);
BACKDROP_API void EndMngObject(void* dc, MngObjectRecord* record);
// 0 the wanted pen is selected already, 1 selected (the replaced pen in
// *replaced), -1 null dc or a pen that cannot be made.
BACKDROP_API int32_t foSelectPen(void* dc, uint32_t style, int32_t widthX, int32_t widthY, uint32_t colour,
                                 void** replaced, MngObjectRecord* record);
BACKDROP_API int32_t foSelectBrush(void* dc, uint32_t style, uint32_t colour, uint32_t hatch, void** replaced,
                                   MngObjectRecord* record);
// An extended pen (style entries in device pixels): 0 the selected one
// matches, 1 a new one selected, -1 null dc or record.
BACKDROP_API int32_t SelectExtPen(void* dc, uint32_t style, int32_t width, const OverlayLogBrush* brush,
                                  int32_t count, const int32_t* entries, MngObjectRecord* record);
BACKDROP_API void* CreateExtPen(uint32_t style, int32_t width, const OverlayLogBrush* brush, int32_t count,
                                const int32_t* entries);
