// Advance arrays in whole device units that lose no fifth of an engine
// unit, the origin and alignment of a run, and the font request of a width
// class.
#include <algorithm>

#include "forms/engine/printer/text/char_output.h"
#include "forms/platform/widths/text_widths.h"

namespace formengine {
namespace {

// One value in device units: its quotient by 5, one more whenever the
// remainders carried reach 5.
int32_t step(int32_t value, int32_t& carry) {
  value = std::max(0, value);
  int32_t units = value / 5;
  carry += value % 5;
  if (carry >= 5) {
    ++units;
    carry -= 5;
  }
  return units;
}

}  // namespace

void zqfwr_SetPitchDx(int32_t pitch, int32_t count, int32_t* advances) {
  int32_t carry = 0;
  for (int32_t i = 0; i < count; ++i) advances[i] = step(pitch, carry);
  advances[count] = 0;
}

void zqfwr_SetReducedDx(ZqCharRun* run, int32_t count, int32_t* advances) {
  int32_t carry = 0;
  const ZqCharEntry* entries = run->entries + run->first;
  for (int32_t i = 0; i < count; ++i) {
    const bool last = i + 1 >= count || run->first + i + 1 >= run->total;
    const int32_t value = entries[i].width - (last ? 0 : entries[i + 1].reduction);
    advances[i] = step(value, carry);
    run->drawn_total += advances[i] * 5;
  }
  advances[count] = 0;
}

void zqfwr_SetTextOrigin(Ditbl* ditbl, WinDevtbl* dev, const ZqCharRun* run, const CharAttrSet& attr, int32_t h,
                         int32_t* x_out, int32_t* y_out) {
  int32_t x = run->x, y = run->y;
  if (run->first != 0) {
    const int32_t r = run->entries[run->first].reduction;
    switch (dev->rotation) {
      case 0: x -= r; break;
      case 1: y += r; break;
      case 2: x += r; break;
      case 3: y -= r; break;
      default: break;
    }
  }
  const bool top = ditbl->printer.top_align != 0;
  uint32_t align = kAlignTopLeft;
  if ((attr.vertical & 1) != 0) {
    if (!top) {
      y += h;
      align = kAlignBottomLeft;
    }
  } else if (attr.angle == 90) {
    y += h;
  } else if (attr.angle == 180) {
    if (!top) {
      y += h;
      align = kAlignTopRight;
    } else {
      align = kAlignBottomRight;
    }
  } else if (attr.angle != 270 && !top) {
    align = kAlignBottomLeft;
    switch (dev->rotation) {
      case 0: y += h; break;
      case 1: x += h; break;
      case 2: y -= h; break;
      case 3: x -= h; break;
      default: break;
    }
  } else {
    align = attr.angle == 270 ? kAlignBottomLeft : kAlignTopLeft;
  }
  uint32_t error = 0;
  ExApi_SetTextAlignEx(dev->module, dev->draw_dc, align, &error);
  *x_out = x;
  *y_out = y;
}

FontRequest font_request(const CharAttrSet& attr, int32_t nominal_width, uint8_t char_kind) {
  FontRequest r{};
  r.size = attr.size;
  r.angle = static_cast<uint16_t>(attr.angle);
  r.magnify = attr.scale_mode;
  r.style = attr.emphasis;
  r.size_flags = attr.size_flags;
  r.mag_x = attr.scale_h;
  r.mag_y = attr.scale_v;
  r.vertical = attr.vertical & 1;
  r.pitch_flags = attr.pitch_flags;
  r.attr_pitch = attr.pitch;
  r.nominal_width = nominal_width;
  r.char_kind = char_kind;
  return r;
}

}  // namespace formengine
