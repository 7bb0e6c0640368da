// The geometry of P-form text: the size step the height matches, the font
// size the printer would use for it, the cell pitches from size, spacing
// and expansion, the start moved so that left and upward paths end where
// the text starts, the slant's shear, and the half-pitch alternation.
#include <cstdint>
#include <utility>

#include "forms/overlay/paint/p_text.h"

namespace backdrop::paint {
namespace {

constexpr uint16_t kSizeSteps[2][10] = {{160, 144, 120, 96, 64, 80, 72, 60, 48, 32},
                                        {239, 209, 179, 139, 89, 119, 104, 89, 69, 44}};
// Row is the direction, column the text path; the value indexes kUnitAdvance, so 0 and 1 advance
// along x and 2 and 3 along y. Direction 2 with path 0 gives 2, toward smaller y.
constexpr uint8_t kOrientation[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 3, 1, 0}, {3, 2, 0, 1}};
constexpr int32_t kUnitAdvance[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
// Fractions of 65536 for slants of 45 degrees, 60 degrees and any other angle but 90: 0x8000 is
// 0.5.
constexpr int64_t kCos[3] = {0xB505, 0x8000, 0x4242}, kSin[3] = {0xB505, 0xDDB4, 0xF747};
constexpr uint8_t kOptionLargeHalfSizes = 0x40;

// v x factor in 16.16, rounded toward zero.
int32_t scaled(int64_t v, int64_t factor) {
  int64_t product = v * factor;
  // The shift alone rounds down: -1 times 0x8000 would give -1 instead of 0.
  if (product < 0) product += 0xFFFF;
  return static_cast<int32_t>(product >> 16);
}

// (10 v +- half) / d.
int32_t in_units(int64_t v, int32_t d) {
  int32_t half = (d + 1) / 2;
  // The half takes the sign of v, so opposite advances stay equal in size: with d = 4, 3 gives 8
  // and -3 gives -8.
  return static_cast<int32_t>(v < 0 ? (10 * v - half) / d : (10 * v + half) / d);
}

// The correction that makes two advances p add up to q: 12 against 25 gives 1 (12 + 13), and 13
// against 25 gives -1.
int32_t compare_half(int32_t p, int32_t q) { return 2 * p == q ? 0 : 2 * p < q ? 1 : -1; }

// F of form 1 by the base size; the half-size sizes when both scales are 100.
int32_t form1_font_size(int32_t b, bool large_half_sizes, int32_t& hs, int32_t& ws) {
  bool full = hs == 100 && ws == 100;
  if (large_half_sizes) {
    if (b == 69 || b == 104 || b == 119) {
      if (!full) return (b + 1) / 2;
      hs = ws = 50;
      return b == 69 ? 70 : b == 104 ? 105 : 120;
    }
  } else if ((b == 48 || b == 60 || b == 69 || b == 72 || b == 80 || b == 104 || b == 119) && full) {
    hs = ws = 50;
  }
  // Sizes such as 48, 60 or 160 are not among form 1's steps; they arrive only as heights that
  // matched no step.
  switch (b) {
    case 48: case 69: return large_half_sizes ? (b + 1) / 2 : 70;
    case 60: return large_half_sizes ? (b + 1) / 2 : 90;
    case 72: case 104: return large_half_sizes ? (b + 1) / 2 : 105;
    case 80: case 119: return large_half_sizes ? (b + 1) / 2 : 120;
    case 64: return large_half_sizes ? (b + 1) / 2 : 45;
    case 89: return 45;
    case 96: return large_half_sizes ? (b + 1) / 2 : 70;
    case 139: return 70;
    case 120: return large_half_sizes ? (b + 1) / 2 : 90;
    case 179: return 90;
    case 144: return large_half_sizes ? (b + 1) / 2 : 105;
    case 209: return 105;
    case 160: return large_half_sizes ? (b + 1) / 2 : 120;
    case 239: return 120;
  }
  return (b + 1) / 2;
}

}  // namespace

PTextLayout layout_p_text(const OverlayTextElement& e, int32_t x0, int32_t y0, int body_form, uint8_t option_flags,
                          int32_t divisor) {
  PTextLayout l{};
  const int f = body_form == 1 ? 1 : 0;
  int64_t h = e.heightValue, w = (int64_t{e.heightValue} * e.expansion + 50) / 100;
  const int64_t s = e.spacing;
  l.baseSize = e.heightValue;
  l.magnification = 1;
  // A width of 0 along the line leaves no pitch to draw with.
  if (e.direction > 3 || (w == 0 && e.textPath <= 1) || divisor <= 0) return l;
  // Spacing is a percentage of the height. Along paths 0 and 1 the pitch is taken from the width,
  // so the percentage is rescaled: height 120, width 60 and spacing 10 give 20, and 20 percent of
  // 60 is again 12.
  int64_t s1 = e.textPath <= 1 ? s * h / w : s, s2 = s;
  // The first step that divides the height wins, so order matters: in form 0 a height of 240
  // passes 160 and 144 and becomes 120 at magnification 2. With no match the height itself is the
  // base at magnification 1.
  for (uint16_t b : kSizeSteps[f]) {
    if (h % b == 0) {
      l.baseSize = b;
      l.magnification = static_cast<int32_t>(h / b);
      break;
    }
  }
  int32_t hs = l.magnification * 100, ws = e.expansion * l.magnification;
  const int32_t b = l.baseSize;
  l.fontSize = f == 0 ? (b * 3 + 1) / 4 : form1_font_size(b, (option_flags & kOptionLargeHalfSizes) != 0, hs, ws);
  l.heightScale = hs;
  l.widthScale = ws;
  // Directions 2 and 3 turn the cell, so from here w and ws run along x and h and hs along y. The
  // layout has already stored the unturned scales.
  if (e.direction >= 2) {
    std::swap(h, w);
    std::swap(hs, ws);
  }
  const uint8_t o = kOrientation[e.direction][e.textPath & 3];
  int64_t ux = kUnitAdvance[o][0], uy = kUnitAdvance[o][1];
  const int64_t ch = f == 0 ? h * 15 / 10 : h, cw = f == 0 ? w * 15 / 10 : w;
  int64_t big_h = e.heightValue;
  if (hs == 50 && ws == 50) {
    // Half-size text takes the line step of the full size it halves: in form 1, 69 gives 139.
    big_h = 2 * int64_t{e.heightValue} + f;
  } else {
    s2 *= 2;
  }
  const int64_t g = f == 0 ? big_h * 15 / 10 : big_h;
  const int64_t r = s1 >= 0 ? 50 : -50;
  const int64_t px = ch + (h * s1 + r) / 100, pw = cw + (w * s1 + r) / 100, h2 = g + (big_h * s2 + r) / 100;
  int64_t sx = 0, sy = 0;
  // The line step is laid along the same axis as the advance, so that the half-pitch comparison at
  // the end can set one against the other.
  if (o <= 1) {
    sx = ux * h2;
    ux *= pw;
  } else {
    sy = uy * h2;
    uy *= px;
  }
  int64_t x = x0, y = y0;
  // Two bytes make a character, so this is the number of advances from first to last: a count of 8
  // gives 3.
  const int64_t q = e.charCount / 2 - 1;
  // In every direction the orientations moved here are those of text paths 1 and 3. The start goes
  // back by all the advances, so the last character lands on the given point.
  switch (e.direction) {
    case 0: if (o == 1) x += pw * q; if (o == 3) y -= px * q; break;
    case 1: if (o == 0) x -= pw * q; if (o == 2) y += px * q; break;
    case 2: if (o == 0) x -= pw * q; if (o == 3) y -= px * q; break;
    case 3: if (o == 2) y += px * q; if (o == 1) x += pw * q; break;
  }
  const bool upright = e.slantAngle == 90;
  if (!upright) {
    const int k = e.slantAngle == 45 ? 0 : e.slantAngle == 60 ? 1 : 2;
    const bool along_x = e.direction <= 1;
    const int64_t a1 = along_x ? scaled(px, kCos[k]) : scaled(pw, kSin[k]);
    const int64_t b1 = along_x ? scaled(px, kSin[k]) : scaled(pw, kCos[k]);
    const int64_t t1 = scaled(h2, kCos[k]);
    // Only text paths 2 and 3 match a case; paths 0 and 1 keep their advance whatever the slant.
    // At 60 degrees an advance of (0, -100) becomes (50, -86). The order inside a case matters,
    // since the line step and the start use the old ux and uy before they are replaced. The cases
    // that change x and y are those of path 3, whose last character must still land on the given
    // point.
    switch (e.direction * 4 + o) {
      case 0 * 4 + 2: ux += a1; sx += t1; sy -= 2 * (uy + b1); uy = -b1; break;
      case 0 * 4 + 3: x += a1 * q; y += (uy - b1) * q; ux -= a1; sx -= t1; sy -= 2 * (uy - b1); uy = b1; break;
      case 1 * 4 + 2: x += (ux - a1) * q; y += (uy + b1) * q; sx += t1; sy -= 2 * (uy + b1); ux += a1; uy = -b1; break;
      case 1 * 4 + 3: sx -= t1; sy -= 2 * (uy - b1); ux -= a1; uy = b1; break;
      case 2 * 4 + 0: x += (ux - a1) * q; y -= b1 * q; sx -= 2 * (ux - a1); sy += t1; ux = a1; uy += b1; break;
      case 2 * 4 + 1: sy -= t1; sx -= 2 * (ux + a1); ux = -a1; uy -= b1; break;
      case 3 * 4 + 0: sx -= 2 * (ux - a1); sy += t1; ux = a1; uy += b1; break;
      case 3 * 4 + 1: x += (ux + a1) * q; y += b1 * q; sy -= t1; sx -= 2 * (ux + a1); ux = -a1; uy -= b1; break;
    }
  }
  // Conversion to overlay units comes last, so rounding is not multiplied by the number of
  // characters.
  const int32_t d = divisor, half = (d + 1) / 2;
  l.x = static_cast<int32_t>((10 * x + half) / d);
  l.y = static_cast<int32_t>((10 * y + half) / d);
  l.ux = in_units(ux, d);
  l.uy = in_units(uy, d);
  l.sx = in_units(sx, d);
  l.sy = in_units(sy, d);
  // Compares the rounded steps, the ones actually drawn: an advance of 12 against a line step of
  // 25 sets ax to 1, and each pair of half-size characters fills 25.
  if (ws == 50 && o <= 1) {
    l.ax = compare_half(l.ux, l.sx);
    if (!upright) l.ay = compare_half(l.uy, l.sy);
  } else if (hs == 50 && o >= 2) {
    l.ay = compare_half(l.uy, l.sy);
    if (!upright) l.ax = compare_half(l.ux, l.sx);
  }
  l.drawn = true;
  return l;
}

}  // namespace backdrop::paint
