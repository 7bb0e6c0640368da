// Horizontal and vertical ruled lines drawn in device pixels: an odd number
// of one-pixel lines centred on the position, lengthened by half the width
// at both ends and rounded there for round ends.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/figures/ruled_lines.h"
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

constexpr int32_t kTextMapping = 1;
constexpr uint8_t kEndRound = 0;
constexpr uint8_t kEndFlat = 2;

// The pen style of a line kind: solid, dotted, dash-dot, dashed.
int32_t pen_style(uint8_t kind) {
  switch (kind) {
    case 2: return 2;
    case 3: return 3;
    case 4: return 1;
    default: return 0;
  }
}

// The width of a line in device pixels: rounded to the nearest pixel and
// always odd, so that the line has a middle row.
int32_t pixel_width(int32_t width, int32_t resolution) {
  const int64_t t = int64_t{width} * resolution / 72;
  int64_t w = t / 100;
  if (t % 100 >= 50) ++w;
  if (w % 2 == 0) ++w;
  return static_cast<int32_t>(std::clamp<int64_t>(w, 1, INT32_MAX));
}

// How much a parallel line `offset` rows from the middle is shortened at
// each end of a round-ended line of this half width.
int32_t round_end_cut(int32_t half, int32_t offset) {
  const double rest = ExClib_pow(half, 2.0) - ExClib_pow(offset, 2.0);
  return half - static_cast<int32_t>(ExClib_sqrt(rest < 0 ? 0 : rest));
}

}  // namespace

PixelPoints page_pixels(const Ditbl* ditbl, const WinDevtbl* dev, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const auto pixels = [](int32_t position, int32_t resolution) {
    return static_cast<int32_t>(int64_t{position} * resolution / 72 / 100);
  };
  const int32_t xres = ditbl->prinf->x_resolution, yres = ditbl->prinf->y_resolution;
  return {pixels(x1 + dev->origin_x, xres), pixels(y1 + dev->origin_y, yres), pixels(x2 + dev->origin_x, xres),
          pixels(y2 + dev->origin_y, yres)};
}

void figure_refused(ZqErrCtx* ctx, const char* routine, const char* check, uint32_t kind) {
  set_error(ctx, result_code("09", 0x02B1), routine, kind);
  device_trace(ctx, routine, check, __LINE__, kind);
}

bool figure_cancelled(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, uint16_t detail, const char* routine,
                      const char* callee) {
  if (zqfwr_PageCheck(ditbl, dev) == 0) return false;
  set_error(ctx, result_code("92", detail), routine);
  device_trace(ctx, routine, callee, __LINE__);
  return true;
}

uint32_t session_colour(const WinDevtbl* dev, uint8_t index) {
  constexpr int kColourEntries = 176;
  const uint8_t* table = dev->session != nullptr ? dev->session->colour_table : nullptr;
  if (table == nullptr || index >= kColourEntries) return 0;
  const uint8_t* entry = table + 4 * index;
  return entry[0] | entry[1] << 8 | entry[2] << 16;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfvd02B_ksn(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const LineItem* line) {
  if (figure_cancelled(ctx, ditbl, dev, 0x12A1, "zqfvd02B_ksn")) return -1;
  const LineStyle& style = line->style;
  if (style.kind < 1 || style.kind > 4) {
    figure_refused(ctx, "zqfvd02B_ksn", "zqfvd02B_chkksn", style.kind);
    return -1;
  }
  auto [x1, y1, x2, y2] = page_pixels(ditbl, dev, line->x1, line->y1, line->x2, line->y2);
  const bool horizontal = line->y1 == line->y2;
  const int32_t w = pixel_width(style.width, ditbl->prinf->y_resolution);
  const int32_t half = style.end_style == kEndFlat ? 0 : w / 2;
  if (horizontal) {
    if (x1 > x2) std::swap(x1, x2);
    x1 -= half;
    x2 += half;
  } else {
    if (y1 > y2) std::swap(y1, y2);
    y1 -= half;
    y2 += half;
  }

  uint32_t error = 0;
  void* dc = dev->draw_dc;
  const int32_t saved = ExApi_SaveDC(dc, &error);
  ExApi_SetMapMode(dc, kTextMapping, &error);
  void* pen = ExApi_CreatePen(pen_style(style.kind), 1, session_colour(dev, style.colour), &error);
  if (pen != nullptr) ExApi_SelectObject(dc, pen, &error);
  for (int32_t row = 0; row < w; ++row) {
    const int32_t offset = row - w / 2;
    const int32_t cut = style.end_style == kEndRound ? round_end_cut(half, offset) : 0;
    if (horizontal) {
      ExApi_MoveToEx(dc, x1 + cut, y1 + offset, nullptr, &error);
      ExApi_LineTo(dc, x2 - cut, y1 + offset, &error);
    } else {
      ExApi_MoveToEx(dc, x1 + offset, y1 + cut, nullptr, &error);
      ExApi_LineTo(dc, x1 + offset, y2 - cut, &error);
    }
  }
  ExApi_RestoreDC(dc, saved, &error);
  if (pen != nullptr) ExApi_DeleteObject(pen, &error);
  return 0;
}
