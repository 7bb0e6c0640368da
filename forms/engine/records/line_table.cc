#include "forms/engine/records/line_table.h"

#include <cstddef>

namespace formengine {
namespace {

int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

bool LineTable::usable() const { return tops != nullptr && count > 0 && tops[count] > 0 && tops[1] > 0; }

// The last line whose top is at or above a (0 when none is): the tops are
// cumulative, so they never decrease and are searched by halves. Each step
// keeps the half that holds the answer by a conditional move, not a branch:
// which way a position falls is seldom foreseeable.
int32_t LineTable::index_in_cycle(int64_t a) const {
  const int32_t* first = tops;
  for (size_t left = static_cast<size_t>(count) + 1; left > 1;) {
    const size_t half = left / 2;
    first = first[half] <= a ? first + half : first;
    left -= half;
  }
  return static_cast<int32_t>(first - tops);
}

int32_t LineTable::index(int64_t a) const {
  if (a < 0) return 0;
  const int64_t p = cycle();
  if (a <= p) return index_in_cycle(a);
  return static_cast<int32_t>(count * (a / p) + index_in_cycle(a % p));
}

int64_t LineTable::dots(int64_t a, int32_t n) const {
  if (n <= 0) return 0;
  if (fixed_pitch != 0) return int64_t{n} * fixed_pitch;
  const int32_t d = index(a) % count;
  const int64_t cycles = n / count;
  const int32_t rest = n % count;
  int64_t result = cycles * cycle();
  if (d + rest > count) return result + (tops[count] - tops[d]) + tops[d + rest - count];
  return result + tops[d + rest] - tops[d];
}

int64_t LineTable::bottom(int64_t line) const {
  const int64_t cycles = floor_div(line, count);
  const int64_t within = line - cycles * count;
  return cycles * cycle() + tops[within + 1];
}

int64_t LineTable::offset(int64_t a, int32_t n) const {
  const int64_t i = index(a);
  return bottom(i + n) - bottom(i);
}

int32_t LineTable::height(int64_t a) const {
  if (fixed_pitch != 0) return fixed_pitch;
  const int32_t k = index(a) % count;
  return tops[k + 1] - tops[k];
}

int32_t LineTable::guard() const {
  const uint32_t first = static_cast<uint32_t>(tops[1]);
  const int32_t lines = 7200u / first >= 12 ? 3 : 2;
  return tops[lines <= count ? lines : count];
}

}  // namespace formengine
