// Line arithmetic over a form's line table: the lines of one cycle with
// their cumulative positions (entry 0 is 0, entry k the top of line k and
// entry k + 1 its bottom), repeated with the cycle's length. Positions are
// 1/7200 inch from the top of the form area.
#pragma once

#include <cstdint>

namespace formengine {

struct LineTable {
  const int32_t* tops = nullptr;  // count + 1 entries
  int32_t count = 0;              // lines of one cycle
  int32_t fixed_pitch = 0;        // a fixed line pitch of the device, 0 for none

  // Whether the table can be used: lines, a cycle and a first line that
  // are not empty.
  bool usable() const;
  int32_t cycle() const { return tops[count]; }
  // The line (from 0, counting on through later cycles) holding position a.
  int32_t index(int64_t a) const;
  // The dots of n lines (n >= 0) from the line of position a; whole cycles
  // count the cycle's length.
  int64_t dots(int64_t a, int32_t n) const;
  // The distance from the bottom of the line of a to the bottom of the line
  // n lines further (n < 0: upwards), the bottoms repeating every cycle.
  int64_t offset(int64_t a, int32_t n) const;
  // The height of the line holding a.
  int32_t height(int64_t a) const;
  // The lines at the top (and the bottom) of a page that are not printed:
  // the first 2, or 3 when the first line is at most 600 dots high.
  int32_t guard() const;

 private:
  int32_t index_in_cycle(int64_t a) const;
  int64_t bottom(int64_t line) const;
};

}  // namespace formengine
