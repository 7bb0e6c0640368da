// Ruled lines, boxes and shading on the Windows printer device: the line
// and box commands as the command stream hands them over (positions in
// 1/7200 inch, before the device origin), and the drawing routines.
#pragma once

#include <cstdint>

#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

// The line attributes of a line command, and of a box command at 16.
struct LineStyle {
  uint8_t kind;            // 1-10; 0 no line
  uint8_t colour;          // index into the session's colour table
  uint8_t reserved1[2];
  int32_t width;           // 1/7200 inch
  uint8_t end_style;       // 0 round, 1 square, 2 flat
  uint8_t reserved2[3];
  int32_t gap;             // kind 10: the gap of the double line
  uint8_t dash_count;      // kind 8
  uint8_t reserved3[3];
  int32_t dashes[5];
  int32_t dash_offset;
};
static_assert(sizeof(LineStyle) == 44);

struct LineItem {
  LineStyle style;
  uint8_t reserved[4];
  int32_t x1, y1, x2, y2;
};
static_assert(sizeof(LineItem) == 64);

struct BoxItem {
  int32_t radii[4];
  LineStyle line;
  uint8_t reserved1[4];
  uint8_t shading_kind;    // 0-10, 255: by the shading code
  uint8_t shading_colour;
  uint8_t shading_code;    // 0, or 232 to 247
  uint8_t reserved2;
  uint16_t sides;          // sides pattern 1-10
  uint8_t reserved3[2];
  int32_t left, top, right, bottom;
};
static_assert(sizeof(BoxItem) == 88);

// A shading request: kind 1-10 and colour over a rectangle in 1/7200 inch.
struct ShadingRequest {
  uint8_t kind;
  uint8_t colour;
  int32_t left, top, right, bottom;
};

inline constexpr uint32_t kOverlayLibraryId = 19;

// The GDI colour of a colour index of the session (black for an index
// past the table).
uint32_t session_colour(const WinDevtbl* dev, uint8_t index);
// The shading kind and density (per mille) of a shading code.
struct Shade {
  uint8_t kind;
  int32_t density;
};
// Code 0 no shading, codes 232..247 their kinds 9 down to 1 with densities, any other code solid (10, 1000).
Shade shade_of_code(uint8_t code);
// The sides a sides pattern draws: bits 1 top, 2 right, 4 bottom, 8 left.
uint8_t sides_of_pattern(uint16_t pattern);
// Two page points in 1/7200 inch, the device origin added, in device pixels.
struct PixelPoints {
  int32_t x1, y1, x2, y2;
};
// Converts two page points, the device origin added, to pixels at the printer's resolution.
PixelPoints page_pixels(const Ditbl* ditbl, const WinDevtbl* dev, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A line or shading kind the routine cannot draw: "09" and the check
// traced.
void figure_refused(ZqErrCtx* ctx, const char* routine, const char* check, uint32_t kind);
// The page layer's cancel check: true (with "92" and the detail set and
// the call traced) when the page may not be drawn on.
bool figure_cancelled(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, uint16_t detail, const char* routine,
                      const char* callee = "zqfwr_PageCheck");
// A line or box drawn by the overlay drawing library (bound first); a box
// already shaded in pixels passes no fill.
int32_t overlay_line(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const LineItem* line);
// Draws `box` through the library: its sides, radii and fill by brush or density (none if `shaded_already`).
int32_t overlay_box(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const BoxItem* box, bool shaded_already);
// The overlay library given back (the device close).
void unload_overlay_library(WinDevtbl* dev);

}  // namespace formengine

using formengine::BoxItem;
using formengine::LineItem;
using formengine::ShadingRequest;

extern "C" {
// Draws a ruled line: a straight one of kinds 1-4 in pixels, else through the overlay library; 0 or -1.
int32_t zqfvd021_ksn(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const LineItem* line);
// Draws a box: shading and straight sides in pixels when it can, else through the overlay library; 0 or -1.
int32_t zqfvd022_box(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const BoxItem* box);
// Draws a horizontal or vertical line of kinds 1-4 in one-pixel pen rows, ends flat, square or round; 0 or -1.
int32_t zqfvd02B_ksn(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const LineItem* line);
// Fills a rectangle with the shading kind's brush (solid for kind 10) in pixels, without a pen; 0 or -1.
int32_t zqfvd02A_ami(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const ShadingRequest* shading);
// Loads the overlay drawing library and binds its line and rectangle entries unless bound; 0 or -1.
int32_t zqfvd024_loadoverlaylib(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
}
