// Overlay text as printer commands: the height mapped onto one of the
// printer's four character sizes and its scales, the start and the advance
// per character worked out in overlay units and converted to dots, then
// for every character its scale, position and font commands and its JIS
// X 0208 code. A text the commands cannot express is left out (0 bytes).
#include <utility>

#include "forms/overlay/commands/converters.h"

namespace backdrop::commands {
namespace {

constexpr int kSizes = 10;
// Base sizes by medium edition, and the ascent and lift of each in dots.
constexpr int16_t kBaseSize[2][kSizes] = {{160, 144, 120, 96, 64, 80, 72, 60, 48, 32},
                                          {239, 209, 179, 139, 89, 119, 104, 89, 69, 44}};
constexpr int16_t kAscent240[kSizes] = {36, 32, 28, 22, 14, 18, 16, 14, 11, 7};
constexpr int16_t kAscent400[kSizes] = {62, 56, 48, 36, 24, 31, 28, 24, 18, 12};
constexpr int16_t kLift400[kSizes] = {2, 2, 1, 2, 0, 1, 1, 0, 1, 0};

// The advance direction by text direction (row) and path (column), and
// the unit vector of each (y downward).
constexpr int kAdvance[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 3, 1, 0}, {3, 2, 0, 1}};
constexpr int32_t kUnit[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};

struct Slant {
  uint16_t angle;
  int64_t cos, sin, tan;  // 16.16
};
constexpr Slant kSlants[3] = {{45, 0xB505, 0xB505, 0x10000}, {60, 0x8000, 0xDDB4, 0x1BB68}, {75, 0x4242, 0xF747, 0x3BB68}};

// A character size of the printer and the scales written with it.
struct SizeChoice {
  int32_t code = 0;  // 0: the text cannot be printed
  int32_t s1 = 0, s2 = 0;
};

// The size code of a base size and the scales it takes; the small sizes
// are the large ones at half scale.
SizeChoice size_for(int32_t base, int32_t s1, int32_t s2) {
  auto half = [&](int32_t code) {
    if (s1 == 100 && s2 == 100) return SizeChoice{code, 50, 50};
    return SizeChoice{};
  };
  switch (base) {
    case 160: case 239: return {120, s1, s2};
    case 144: case 209: return {105, s1, s2};
    case 120: case 179: return {90, s1, s2};
    case 96: case 139: return {70, s1, s2};
    case 64: case 89:
      if ((s1 == 100 || s1 == 200) && (s2 == 100 || s2 == 200)) return {90, s1 / 2, s2 / 2};
      return {};
    case 48: case 69: return half(70);
    case 60: return half(90);
    case 72: case 104: return half(105);
    case 80: case 119: return half(120);
  }
  return {};
}

// v x f >> 16 toward zero.
int32_t fixed(int32_t v, int64_t f) { return static_cast<int32_t>(v * f / 65536); }
// v / 100 half away from zero.
int32_t percent(int32_t v) { return v >= 0 ? (v + 50) / 100 : -((-v + 50) / 100); }
// The half-size step between characters: whether every second advance is
// a dot longer (+1) or shorter (-1) to make up two characters' worth.
int32_t half_step(int32_t u, int32_t v) { return 2 * u == v ? 0 : 2 * u > v ? -1 : 1; }

// Everything a text's commands are made of.
struct Layout {
  SizeChoice size;
  int32_t base = 0, q = 0;
  int32_t x, y, ux, uy, ex = 0, ey = 0;
};

// The layout of a decoded text, or a size code of 0 when it cannot be
// printed.
Layout lay_out(const OverlayTextElement& t, OverlayPackedPoint at, uint8_t edition, uint16_t resolution) {
  Layout out{};
  int32_t h = t.heightValue, p = t.expansion, n = t.charCount;
  int32_t wd = (h * p + 50) / 100;
  if (h <= 0 || wd <= 0 || t.direction > 3 || t.textPath > 3) return out;
  int32_t s = t.spacing;
  if (t.textPath <= 1) s = s * h / wd;
  int32_t h2 = h, s2 = t.spacing;
  // The base size: the first of the edition's sizes that divides the height.
  int32_t base = h, q = 1, ascent = 0, lift = 0;
  for (int k = 0; k < kSizes; ++k) {
    if (h % kBaseSize[edition][k] != 0) continue;
    base = kBaseSize[edition][k];
    q = h / base;
    if (resolution == 240) ascent = kAscent240[k] * q;
    if (resolution == 400) ascent = kAscent400[k] * q, lift = kLift400[k] * q;
    break;
  }
  int32_t ascent2 = (ascent * p + 50) / 100, lift2 = (lift * p + 50) / 100;
  if (q * 100 > 200) return out;
  SizeChoice size = size_for(base, q * 100, p * q);
  if (size.code == 0 || (size.s2 != 50 && size.s2 != 100 && size.s2 != 200)) return {};
  if (t.direction == 1 || t.direction == 3) return {};
  if (t.direction == 2) {
    std::swap(h, wd);
    std::swap(size.s1, size.s2);
    std::swap(ascent, ascent2);
    std::swap(lift, lift2);
  }
  int advance = kAdvance[t.direction][t.textPath];
  int32_t ux = kUnit[advance][0], uy = kUnit[advance][1], vx = ux, vy = uy;
  int32_t hp = edition == 0 ? h * 15 / 10 : h, wp = edition == 0 ? wd * 15 / 10 : wd;
  if (size.s1 == 50 && size.s2 == 50) h2 = 2 * h2 + (edition == 1 ? 1 : 0);
  else s2 = 2 * s2;
  int32_t h2p = edition == 0 ? h2 * 15 / 10 : h2;
  h = hp + percent(h * s);
  wd = wp + percent(wd * s);
  h2 = h2p + percent(h2 * s2);
  if (advance <= 1) ux *= wd, vx *= h2;
  else uy *= h, vy *= h2;
  int32_t d = 14400 / resolution, r = (d + 1) / 2;
  int32_t x = at.x, y = at.y - ascent * d / 10;
  int32_t m = n / 2 - 1;
  if (t.direction == 0) {
    if (advance == 1) x += wd * m;
    if (advance == 3) y -= h * m;
  } else {
    x -= wp;
    if (advance == 0) x -= wd * m;
    if (advance == 3) y -= h * m;
  }
  const Slant* slant = nullptr;
  for (const Slant& sl : kSlants) {
    if (sl.angle == t.slantAngle) slant = &sl;
  }
  if (slant != nullptr && t.direction == 0) {
    int32_t a = fixed(h, slant->cos), b = fixed(h, slant->sin), a2 = fixed(h2, slant->cos);
    if (advance == 2) {
      ux += a, vx += a2, vy -= 2 * (uy + b), uy = -b;
    } else if (advance == 3) {
      x += a * m, y += (uy - b) * m, ux -= a, vx -= a2, vy -= 2 * (uy - b), uy = b;
    }
  } else if (slant != nullptr) {
    int32_t a = fixed(wd, slant->sin), b = fixed(wd, slant->cos), b2 = fixed(h2, slant->cos);
    if (advance == 0) {
      x += (ux - a) * m, y -= b * m, vx -= 2 * (ux - a), ux = a, uy += b, vy += b2;
    } else if (advance == 1) {
      uy -= b, vy -= b2, vx -= 2 * (ux + a), ux = -a;
    }
    y -= static_cast<int32_t>((int64_t{wp} * 65536 / slant->tan * 10 + 5) / 10);
  }
  auto to_dots = [&](int32_t v) { return (v * 10 + (v < 0 ? -r : r)) / d; };
  out.x = (x * 10 + r) / d;
  out.y = (y * 10 + r) / d;
  out.ux = to_dots(ux), out.uy = to_dots(uy);
  vx = to_dots(vx), vy = to_dots(vy);
  if (size.s2 == 50 && advance <= 1) {
    out.ex = half_step(out.ux, vx);
    if (slant != nullptr) out.ey = half_step(out.uy, vy);
  } else if (size.s1 == 50 && advance >= 2) {
    out.ey = half_step(out.uy, vy);
    if (slant != nullptr) out.ex = half_step(out.ux, vx);
  }
  if (resolution == 400) {
    out.x = out.x < lift2 ? 0 : out.x - lift2;
    out.y = out.y < lift ? 0 : out.y - lift;
  }
  out.size = size;
  out.base = base;
  out.q = q;
  return out;
}

// The JIS code of one YMK character: the conversion's result, the
// library's failure falling back on the built-in table.
int32_t jis_of(const uint8_t* ymk, uint16_t& jis, uint8_t& mode, const TextCall& text, OverlayDrawState* state) {
  static constexpr uint8_t kSubstitute[2] = {0x21, 0x21};
  constexpr uint8_t kOwnTables = 2;
  int32_t result = ymktojis2(ymk, &jis, kSubstitute, mode, text.conversion);
  if (result == -3 || result == -4) {
    state->prtinf |= 0x01;
    mode = kOwnTables;
    result = ymktojis2(ymk, &jis, kSubstitute, mode, text.conversion);
  }
  if (mode == 3) state->prtinf |= 0x02;
  return result;
}

}  // namespace

int32_t fovdcharacter(const ConverterCall& call, const TextCall& text) {
  OverlayPackedPoint position{};
  OverlayTextContext decoded{&position, nullptr, call.state->fontList.names, call.state->fontList.entryLength,
                             text.edition, 0, 0, static_cast<uint16_t>(text.codeType), nullptr, nullptr};
  if (int32_t r = fordcharacter(call.cursor, call.remaining, text.element, call.resolution, &decoded, call.state);
      r != 0) {
    return r;
  }
  const OverlayTextElement& t = *text.element;
  Layout l = lay_out(t, position, text.edition, call.resolution);
  if (l.size.code == 0) return 0;
  text.element->charHeight = static_cast<uint16_t>(l.base);
  text.element->heightScale[0] = static_cast<uint8_t>(l.q);
  text.element->heightScale[1] = 0;
  CommandWriter& out = *call.out;
  out.raw({kEsc, '$', 'B'});
  out.fs_pair('&', l.size.code, l.size.code);
  out.raw({kFs, static_cast<uint8_t>(t.direction == 2 ? 'J' : 'K')});
  uint8_t mode = call.state->iconvflg == 4 ? 3 : call.state->iconvflg;
  if (call.state->outcharcode == 1) {
    call.state->outcharcode = 0;
    call.state->prtinf |= 0x10;
  }
  int32_t x = l.x, y = l.y;
  for (uint32_t i = 0; i + 1 < t.charCount && out.ok(); i += 2) {
    out.fs_pair('\'', l.size.s1, l.size.s2);
    out.fs_pair('"', x, y);
    out.raw({kFs, '(', 'a', static_cast<uint8_t>(t.fontClass == 0 ? 'p' : 'q')});
    uint16_t jis = 0;
    int32_t result = jis_of(decoded.textStart + i, jis, mode, text, call.state);
    if (result == 0 || result == 1) out.raw({static_cast<uint8_t>(jis >> 8), static_cast<uint8_t>(jis)});
    bool second = (i / 2) % 2 == 1;
    x += l.ux + (second ? l.ex : 0);
    y += l.uy + (second ? l.ey : 0);
  }
  return written(call);
}

}  // namespace backdrop::commands
