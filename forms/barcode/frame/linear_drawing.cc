#include "forms/barcode/frame/linear_drawing.h"

#include <algorithm>
#include <vector>

#include "forms/barcode/frame/size_limits.h"
#include "forms/barcode/text/text_font.h"
#include "platform/gdi/device_context.h"

namespace barsymbols {

namespace gdi = platform::gdi;

namespace {

struct MemoryDc {
  gdi::DeviceContext* dc = nullptr;
  gdi::Object* previous_bitmap = nullptr;
  ~MemoryDc() { release(); }
  // Puts the context's first bitmap back (so the drawn one can be deleted)
  // and destroys the context.
  void release() {
    if (dc == nullptr) return;
    if (previous_bitmap != nullptr) dc->select(previous_bitmap);
    gdi::DeviceContext::destroy(dc);
    dc = nullptr;
    previous_bitmap = nullptr;
  }
};

// The drawing surface in logical units, with a unit to spare each side;
// nothing for a metafile, which records everything.
struct SurfaceLimits {
  bool any = false;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

SurfaceLimits surface_limits(gdi::DeviceContext* dc) {
  if (dc->is_metafile()) return {};
  gdi::Point p[2] = {{0, 0},
                     {dc->device_cap(gdi::DeviceCap::kWidthPixels),
                      dc->device_cap(gdi::DeviceCap::kHeightPixels)}};
  dc->to_logical(p, 2);
  return {true, std::min(p[0].x, p[1].x) - 1, std::min(p[0].y, p[1].y) - 1,
          std::max(p[0].x, p[1].x) + 1, std::max(p[0].y, p[1].y) + 1};
}

// Cuts an area down to the drawing surface: only that part can change
// pixels, and a symbol of very wide modules would otherwise cost one line
// for every pixel far off the surface.
void clamp_to(const SurfaceLimits& s, int32_t& left, int32_t& top, int32_t& right,
              int32_t& bottom) {
  if (!s.any) return;
  left = std::max(left, s.left);
  top = std::max(top, s.top);
  right = std::min(right, s.right);
  bottom = std::min(bottom, s.bottom);
}

void clamp_to_surface(gdi::DeviceContext* dc, int32_t& left, int32_t& top, int32_t& right,
                      int32_t& bottom) {
  clamp_to(surface_limits(dc), left, top, right, bottom);
}

// How an area is painted on `dc` in the chosen mode. The stock pens' lines
// are one pixel wide and cover exactly the pixels of the area they fill line
// by line, so where drawing lands in pixels only the area is filled at once,
// the same pixels for a fraction of the calls; metafiles, PDF and printer
// contexts keep the lines they record.
FillMode painted_mode(gdi::DeviceContext* dc, FillMode mode) {
  return dc->is_raster() ? FillMode::kRectangles : mode;
}

// Paints [left, right) x [top, bottom) white or black in the chosen mode:
// one fill, or one one-pixel line per row (per column for vertical bars).
void paint_area(gdi::DeviceContext* dc, FillMode mode, int32_t left, int32_t top, int32_t right,
                int32_t bottom, bool black, bool vertical_lines) {
  clamp_to_surface(dc, left, top, right, bottom);
  if (right <= left || bottom <= top) return;
  if (painted_mode(dc, mode) == FillMode::kRectangles) {
    dc->fill_rect({left, top, right, bottom},
                  black ? gdi::stock_black_brush() : gdi::stock_white_brush());
    return;
  }
  gdi::Object* old = dc->select(black ? gdi::stock_black_pen() : gdi::stock_white_pen());
  if (vertical_lines) {
    for (int32_t x = left; x < right; ++x) {
      dc->move_to({x, top});
      dc->line_to({x, bottom});
    }
  } else {
    for (int32_t y = top; y < bottom; ++y) {
      dc->move_to({left, y});
      dc->line_to({right, y});
    }
  }
  dc->select(old);
}

// Draws the bars; with `ground` (filled rectangles only) first paints the
// symbol's area white, in the same pass where the device can.
void draw_bars(gdi::DeviceContext* dc, const BarRunList& runs, const SymbolLayout& l,
               FillMode mode, int32_t shift_x, int32_t shift_y, const gdi::Rect* ground) {
  int32_t x = l.origin_x + l.bars_offset_x + shift_x;
  int32_t y = l.origin_y + l.bars_offset_y + shift_y;
  bool across = l.rotation == 90 || l.rotation == 270;
  // Upright bars on their ground go straight into an image's pixels where
  // the device can take them so.
  if (ground != nullptr && !across &&
      dc->fill_bars_on(*ground, gdi::stock_white_brush(), x, y, y + l.bars_height, runs.data(),
                       int(runs.size()), gdi::stock_black_brush()))
    return;
  // Filled bars go to the device together, as one fill.
  std::vector<gdi::Rect> bars;
  if (mode == FillMode::kRectangles) bars.reserve(runs.size() / 2 + 1);
  SurfaceLimits limits = surface_limits(dc);
  for (size_t i = 0; i < runs.size(); ++i) {
    int32_t w = runs[i];
    if (i % 2 == 0) {
      gdi::Rect b = across ? gdi::Rect{x, y, x + l.bars_width, y + w}
                           : gdi::Rect{x, y, x + w, y + l.bars_height};
      if (mode == FillMode::kRectangles) {
        clamp_to(limits, b.left, b.top, b.right, b.bottom);
        if (b.right > b.left && b.bottom > b.top) bars.push_back(b);
      } else {
        paint_area(dc, mode, b.left, b.top, b.right, b.bottom, true, !across);
      }
    }
    (across ? y : x) += w;
  }
  if (ground != nullptr) dc->fill_rect(*ground, gdi::stock_white_brush());
  if (!bars.empty()) dc->fill_rects(bars.data(), int(bars.size()), gdi::stock_black_brush());
}

void draw_bearer_frame(gdi::DeviceContext* dc, const SymbolLayout& l, FillMode mode) {
  int32_t t = l.bearer_thickness;
  int32_t left = l.origin_x, top = l.origin_y, width = l.symbol_width, height = l.symbol_height;
  switch (l.rotation) {
    case 90:
      width = l.bars_width + 2 * t;
      left = l.origin_x + l.symbol_width - width;
      break;
    case 180:
      height = l.bars_height + 2 * t;
      top = l.origin_y + l.symbol_height - height;
      break;
    case 270:
      width = l.bars_width + 2 * t;
      break;
    default:
      height = l.bars_height + 2 * t;
      break;
  }
  int32_t right = left + width, bottom = top + height;
  // The rings of lines make the four filled sides only while they do not
  // cross (twice the thickness within the frame).
  bool rings_meet_sides = int64_t(2) * t <= width && int64_t(2) * t <= height;
  bool filled = painted_mode(dc, mode) == FillMode::kRectangles;
  if (mode == FillMode::kRectangles || (rings_meet_sides && filled)) {
    paint_area(dc, mode, left, top, right, top + t, true, false);
    paint_area(dc, mode, left, bottom - t, right, bottom, true, false);
    paint_area(dc, mode, left, top + t, left + t, bottom - t, true, false);
    paint_area(dc, mode, right - t, top + t, right, bottom - t, true, false);
    return;
  }
  gdi::Object* old = dc->select(gdi::stock_black_pen());
  for (int32_t i = 0; i < t; ++i) {
    gdi::Point p[5] = {{left + i, top + i},
                       {right - 1 - i, top + i},
                       {right - 1 - i, bottom - 1 - i},
                       {left + i, bottom - 1 - i},
                       {left + i, top + i}};
    dc->move_to(p[0]);
    for (int k = 1; k < 5; ++k) dc->line_to(p[k]);
  }
  dc->select(old);
}

// Copies a device bitmap to (x, y) and deletes it.
int blit_bitmap(gdi::DeviceContext* dc, gdi::Bitmap* bitmap, int32_t x, int32_t y,
                uint16_t* error) {
  MemoryDc mem;
  mem.dc = gdi::DeviceContext::create_memory(dc);
  if (mem.dc == nullptr) {
    gdi::delete_object(bitmap);
    *error = kErr2DParameter;
    return 0;
  }
  mem.previous_bitmap = mem.dc->select(bitmap);
  bool ok = dc->bit_blt({x, y}, {bitmap->width(), bitmap->height()}, mem.dc, {0, 0});
  mem.dc->select(mem.previous_bitmap);
  mem.previous_bitmap = nullptr;
  gdi::delete_object(bitmap);
  if (!ok) {
    *error = kErr2DParameter;
    return 0;
  }
  return 1;
}

// Builds, converts and copies one line of text at the position `place`
// computes from the bitmap's size.
template <typename Place>
int place_text(gdi::DeviceContext* dc, char* text, int32_t length, int font_number,
               const SymbolLayout& l, uint32_t flags, FillMode mode, uint16_t* error,
               Place place) {
  bool swap = flags & kFlagAltGlyphs;
  if (swap) SwapBackslashTilde(text, GlyphDirection::kToAlternative);
  TextBits bits;
  bool built = BuildTextBits(text, length, font_number, l.text_cell_width, l.text_pitch_gap,
                             l.rotation, &bits, error);
  if (swap) SwapBackslashTilde(text, GlyphDirection::kBack);
  if (!built) return 0;
  // Straight into the device's pixels where it can take them; else as a
  // monochrome bitmap made a device bitmap on white and copied.
  if (bits.width > 0 && bits.height > 0 && bits.width <= kLargestBitmap &&
      bits.height <= kLargestBitmap) {
    gdi::Point at = place(bits.width, bits.height);
    if (dc->paint_bits(at, bits.width, bits.height, bits.bytes.data(), size_t(bits.row_bytes)))
      return 1;
  }
  gdi::Bitmap* mono = TextBitsBitmap(bits, error);
  if (mono == nullptr) return 0;
  gdi::Bitmap* bitmap = ToDeviceBitmap(dc, mono, error, mode);
  if (bitmap == nullptr) return 0;
  gdi::Point at = place(bitmap->width(), bitmap->height());
  return blit_bitmap(dc, bitmap, at.x, at.y, error);
}

int place_text_line(gdi::DeviceContext* dc, const SymbolLayout& l, TextLine& text, FillMode mode,
                    uint16_t* error) {
  if ((text.flags & kFlagNoText) || text.length == 0) return 1;
  int32_t bl = l.origin_x + l.bars_offset_x, bt = l.origin_y + l.bars_offset_y;
  int32_t t = l.bearer_thickness, g = l.text_gap;
  return place_text(dc, text.text, text.length, 0, l, text.flags, mode, error,
                    [&](int32_t w, int32_t h) -> gdi::Point {
                      switch (l.rotation) {
                        case 90: return {bl - w - t - g, bt + (l.bars_height - h) / 2};
                        case 180:
                          return {bl + l.bars_width - w - (l.bars_width - w) / 2, bt - h - t - g};
                        case 270:
                          return {bl + l.bars_width + t + g,
                                  bt + l.bars_height - h - (l.bars_height - h) / 2};
                        default: return {bl + (l.bars_width - w) / 2, bt + l.bars_height + t + g};
                      }
                    });
}

int draw_symbol(gdi::DeviceContext* device, const BarRunList& runs, const SymbolLayout& l,
                TextLine& text, uint32_t flags, uint16_t* error, int32_t shift_x,
                int32_t shift_y) {
  bool offscreen = flags & kFlagOffscreen;
  MemoryDc mem;
  gdi::Bitmap* canvas = nullptr;
  gdi::DeviceContext* dc = device;
  auto fail = [&](uint16_t code) {
    *error = code;
    mem.release();
    if (canvas != nullptr) gdi::delete_object(canvas);
    return 0;
  };
  if (offscreen) {
    // An image larger than any label fails as one the layer cannot make.
    if (int64_t(l.symbol_width) * l.symbol_height <= kLargestOffscreenPixels)
      canvas = gdi::create_compatible_bitmap(device, l.symbol_width, l.symbol_height);
    if (canvas == nullptr) {
      *error = kErrLayout;
      return 0;
    }
    mem.dc = gdi::DeviceContext::create_memory(device);
    if (mem.dc == nullptr) return fail(kErr2DParameter);
    mem.previous_bitmap = mem.dc->select(canvas);
    mem.dc->set_viewport_origin({-l.origin_x, -l.origin_y});
    dc = mem.dc;
  }
  FillMode asked = (flags & kFlagFillRectangles) ? FillMode::kRectangles : FillMode::kLines;
  FillMode mode = painted_mode(dc, asked);
  if (mode == FillMode::kRectangles) {
    // The white area as paint_area cuts it to the surface (none when that
    // leaves nothing).
    gdi::Rect area{l.origin_x, l.origin_y, l.origin_x + l.symbol_width,
                   l.origin_y + l.symbol_height};
    clamp_to_surface(dc, area.left, area.top, area.right, area.bottom);
    bool some = area.right > area.left && area.bottom > area.top;
    draw_bars(dc, runs, l, mode, shift_x, shift_y, some ? &area : nullptr);
  } else {
    paint_area(dc, mode, l.origin_x, l.origin_y, l.origin_x + l.symbol_width,
               l.origin_y + l.symbol_height, false, false);
    draw_bars(dc, runs, l, mode, shift_x, shift_y, nullptr);
  }
  if (!place_text_line(dc, l, text, mode, error)) return fail(*error);
  if (l.bearer_thickness >= 1) draw_bearer_frame(dc, l, asked);
  if (offscreen) {
    mem.dc->set_viewport_origin({0, 0});
    if (!device->bit_blt({l.origin_x, l.origin_y}, {l.symbol_width, l.symbol_height}, mem.dc,
                         {0, 0}))
      return fail(kErr2DParameter);
    mem.release();
    gdi::delete_object(canvas);
  }
  return 1;
}

}  // namespace

int DrawLinearSymbol(Hdc dc, const BarRunList& runs, const SymbolLayout& layout, TextLine& text,
                     const uint32_t* flags, uint16_t* error) {
  return draw_symbol(dc, runs, layout, text, *flags, error, 0, 0);
}

int DrawLinearSymbolShifted(Hdc dc, const BarRunList& runs, const SymbolLayout& layout,
                            TextLine& text, const uint32_t* flags, uint16_t* error,
                            int32_t shift_x, int32_t shift_y) {
  return draw_symbol(dc, runs, layout, text, *flags, error, shift_x, shift_y);
}

void PaintArea(Hdc dc, FillMode mode, const gdi::Rect& a, bool black) {
  paint_area(dc, mode, a.left, a.top, a.right, a.bottom, black, false);
}

int PlaceTextBitmap(Hdc dc, char* text, int32_t length, const SymbolLayout& layout,
                    uint32_t flags, FillMode mode, uint16_t* error, const TextPlacement& place) {
  return place_text(dc, text, length, 0, layout, flags, mode, error, place);
}

int PlaceTextBlock(Hdc dc, const SymbolLayout& l, TextBlock& block, FillMode mode,
                   uint16_t* error) {
  if ((block.flags & kFlagNoText) || block.line_count == 0) return 1;
  if (block.line_count < 0 || block.line_count > 16) {
    *error = kErrLayout;
    return 0;
  }
  int32_t p = block.line_height + block.line_spacing, n = block.line_count;
  int32_t x0 = block.first_x, y0 = block.first_y;
  if (l.rotation == 90) x0 += p * (n - 1);
  if (l.rotation == 180) y0 += p * (n - 1);
  for (int32_t i = 0; i < n; ++i) {
    if (block.lines[i] == nullptr) {
      *error = kErrCharacter;
      return 0;
    }
    int ok = place_text(dc, block.lines[i], block.line_lengths[i], block.font_number, l,
                        block.flags, mode, error, [&](int32_t w, int32_t h) -> gdi::Point {
                          switch (l.rotation) {
                            case 90: return {x0 - p * i, y0};
                            case 180: return {x0 + block.box_width - w, y0 - p * i};
                            case 270: return {x0 + p * i, y0 + block.box_height - h};
                            default: return {x0, y0 + p * i};
                          }
                        });
    if (!ok) return 0;
  }
  return 1;
}

SavedClip SaveClip(Hdc dc) {
  auto previous = std::make_unique<gdi::Region>(gdi::Rect{0, 0, 1, 1});
  if (dc->get_clip_region(previous.get()) != 1) previous.reset();
  return previous;
}

SavedClip ClipToRequest(Hdc dc, const ClipState& s) {
  SavedClip previous = SaveClip(dc);
  int32_t left = s.x, top = s.y, right = s.x + s.width - 1, bottom = s.y + s.height - 1;
  if (s.flags & kFlagBarsOnly) {
    switch (s.rotation) {
      case 0: if (s.drawn_left < left) left = s.drawn_left; break;
      case 90: if (s.drawn_top < top) top = s.drawn_top; break;
      case 180: if (s.drawn_right > right) right = s.drawn_right; break;
      case 270: if (s.drawn_bottom > bottom) bottom = s.drawn_bottom; break;
    }
  }
  gdi::Point p[2] = {{left, top}, {right, bottom}};
  dc->to_device(p, 2);
  gdi::Region area(gdi::Rect{p[0].x, p[0].y, p[1].x + 1, p[1].y + 1});
  dc->combine_clip_region(&area, gdi::RegionOp::kAnd);
  return previous;
}

void RestoreClip(Hdc dc, SavedClip saved) { dc->select_clip_region(saved.get()); }

gdi::Bitmap* ToDeviceBitmap(Hdc dc, gdi::Bitmap* mono, uint16_t* error, FillMode mode) {
  int32_t w = mono->width(), h = mono->height();
  MemoryDc from, to;
  from.dc = gdi::DeviceContext::create_memory(dc);
  to.dc = from.dc ? gdi::DeviceContext::create_memory(dc) : nullptr;
  if (to.dc == nullptr) {
    gdi::delete_object(mono);
    *error = kErr2DParameter;
    return nullptr;
  }
  gdi::Bitmap* result = gdi::create_compatible_bitmap(dc, w, h);
  if (result == nullptr) {
    gdi::delete_object(mono);
    *error = kErrLayout;
    return nullptr;
  }
  from.previous_bitmap = from.dc->select(mono);
  to.previous_bitmap = to.dc->select(result);
  paint_area(to.dc, mode, 0, 0, w, h, false, false);
  to.dc->bit_blt({0, 0}, {w, h}, from.dc, {0, 0});
  from.dc->select(from.previous_bitmap);
  to.dc->select(to.previous_bitmap);
  from.previous_bitmap = to.previous_bitmap = nullptr;
  gdi::delete_object(mono);
  return result;
}

}  // namespace barsymbols
