// Rounded box outlines. Sides are numbered counter-clockwise in overlay
// coordinates: 1 along y = B left to right, 2 along x = R upward, 3 along
// y = T right to left, 4 along x = L downward; the corners met on the way
// are (R, B) with the first radius, (R, T) with the third, (L, T) with the
// fourth and (L, B) with the second. Every write is checked against the
// 1,001 points of the caller's array.
#include "forms/overlay/paint/rounded_outline.h"

#include <algorithm>
#include <cmath>

namespace backdrop::paint {
namespace {

constexpr double kQuarterTurn = 1.5707963;

struct Start {
  int first_side;
  int sides;
};

// By the open-side code: the side to start with and how many are drawn.
Start start_of(uint8_t code) {
  switch (code) {
    case 1: case 16: return {2, 3};
    case 2: case 32: return {3, 3};
    case 3: case 48: return {4, 3};
    case 4: case 64: return {1, 3};
    case 18: case 33: return {3, 2};
    case 20: case 65: return {2, 2};
    case 35: case 50: return {4, 2};
    case 52: case 67: return {1, 2};
  }
  return {1, 4};
}

bool put(OutlinePoint* points, int32_t index, OutlinePoint p) {
  if (index < 0 || index >= kOutlineCapacity) return false;
  points[index] = p;
  return true;
}

OutlinePoint arc_point(int32_t kind, double r, double t, int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
  double c = r * std::cos(t), s = r * std::sin(t);
  double x = 0, y = 0;
  switch (kind) {
    case 0: x = xmin + r - c; y = ymin + r - s; break;
    case 1: x = xmin + r - s; y = ymax - r + c; break;
    case 2: x = xmax - r + c; y = ymax - r + s; break;
    default: x = xmax - r + s; y = ymin + r - c; break;
  }
  return {static_cast<int16_t>(static_cast<int32_t>(x)), static_cast<int16_t>(static_cast<int32_t>(y))};
}

}  // namespace

int32_t CornerArcPoints(OutlinePoint* points, int32_t* count, OutlinePoint a, OutlinePoint b, uint16_t r,
                        int32_t kind) {
  if (points == nullptr || count == nullptr) return -1;
  if (r == 0 || kind < 0 || kind > 3) return *count;
  int32_t xmin = std::min(a.x, b.x), ymin = std::min(a.y, b.y), xmax = std::max(a.x, b.x), ymax = std::max(a.y, b.y);
  const OutlinePoint firsts[4] = {{xmin, ymin + r}, {xmin + r, ymax}, {xmax, ymax - r}, {xmax - r, ymin}};
  const OutlinePoint ends[4] = {{xmin + r, ymin}, {xmin, ymax - r}, {xmax - r, ymax}, {xmax, ymin + r}};
  int32_t n = *count;
  if (!put(points, n, firsts[kind])) return -1;
  ++n;
  // A radius under 5 has no angle step: its end points only.
  if (r / 5 != 0) {
    int32_t k = r / 600 + 1;
    double step = kQuarterTurn / (r / 5) * k;
    for (double t = 0; t < kQuarterTurn; t += step) {
      if (n >= kOutlinePoints) return -1;
      points[n++] = arc_point(kind, r, t, xmin, ymin, xmax, ymax);
    }
  }
  if (!put(points, n, ends[kind])) return -1;
  *count = n;
  return n;
}

int16_t RoundedBoxOutline(OutlinePoint* points, OutlinePoint p1, OutlinePoint p2,
                          const OverlayPrimitiveAttributes* f) {
  if (points == nullptr || f == nullptr) return -1;
  int32_t t = f->edgeVisible == 1 ? f->lineWidth : 0;
  int32_t L = p1.x + t, B = p1.y + t, R = p2.x - t, T = p2.y - t;
  int32_t w = R - L, h = T - B;
  // The record's order: rA, rC, rB, rD.
  int32_t radius[4];
  for (int i = 0; i < 4; ++i) {
    int32_t r = f->cornerRadius[i] > t ? f->cornerRadius[i] - t : 0;
    if (r > w || r > h) r = std::min(w, h);
    radius[i] = r > 0 ? r : 0;
  }
  int32_t rA = radius[0], rC = radius[1], rB = radius[2], rD = radius[3];
  Start start = start_of(f->openSides);
  const OutlinePoint firsts[5] = {{}, {L + rB, B}, {R, B + rA}, {R - rC, T}, {L, T - rD}};
  points[0] = firsts[start.first_side];
  int32_t n = 0;
  auto close = [&]() { return n + 1 <= kOutlinePoints && put(points, n + 1, {0, 0}); };
  // One side: the straight piece, counted when it moves on, then its
  // corner's quarter circle from where the side ended, in the square whose
  // far corner lies `dx`, `dy` radii away.
  auto side = [&](OutlinePoint next, bool moves, int32_t r, int32_t dx, int32_t dy, int32_t kind) {
    if (n + 1 > kOutlinePoints || !put(points, n + 1, next)) return false;
    if (moves) ++n;
    if (!close()) return false;
    if (r == 0) return true;
    OutlinePoint from = points[n];
    int32_t c = n;
    if (CornerArcPoints(points, &c, from, {from.x + dx * r, from.y + dy * r}, static_cast<uint16_t>(r), kind) < 0) {
      return false;
    }
    n = c;  // the arc's end point is where the next side starts
    return close();
  };
  for (int i = 0, s = start.first_side; i < start.sides; ++i, s = s % 4 + 1) {
    OutlinePoint cur = points[n];
    bool ok = true;
    switch (s) {
      case 1: ok = side({R - rA, cur.y}, R - rA > cur.x, rA, 1, 1, 3); break;
      case 2: ok = side({cur.x, T - rC}, T - rC > cur.y, rC, -1, 1, 2); break;
      case 3: ok = side({L + rD, cur.y}, L + rD < cur.x, rD, -1, -1, 1); break;
      case 4: ok = side({cur.x, B + rB}, B + rB < cur.y, rB, 1, -1, 0); break;
    }
    if (!ok) return -1;
  }
  return static_cast<int16_t>(n + 1);
}

}  // namespace backdrop::paint
