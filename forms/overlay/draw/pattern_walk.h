// Walking a dash pattern along one segment: which element comes next, how
// much of it fits, and what is owed to the next segment of the figure. The
// walk starts from the record's carry (a cut element resumed) and leaves the
// carry for the next segment when it ends. Every step moves on by at least
// one device pixel, so no segment loops without moving.
#pragma once

#include <algorithm>
#include <cstdint>

#include "forms/overlay/overlay_drawing.h"

namespace backdrop {

class PatternWalk {
 public:
  // `pixel_minimum`: a carried dash shorter than a pixel is drawn one pixel
  // long (axis segments, which keep whole pixels).
  PatternWalk(const OverlayLineAttr& line, int32_t pixel, bool pixel_minimum)
      : pattern_(line.pattern), count_(std::clamp(line.patternCount, 1, 6)), pixel_(pixel) {
    carried_ = line.carryLength > 0 ? line.carryLength : 0;
    index_ = line.carryIndex >= 0 && line.carryIndex < count_ ? line.carryIndex : 0;
    if (pixel_minimum && index_ % 2 == 0 && count_ > 1 && carried_ != 0 && carried_ < pixel_) carried_ = pixel_;
    continued_ = carried_ != 0;
  }

  // The next element from position p of a segment `length` long, cut at the
  // end (the rest then carried); *advance is its uncut length.
  int32_t next(int32_t p, int32_t length, int32_t* advance) {
    int32_t element;
    if (count_ == 1) {
      element = length;
    } else if (carried_ != 0) {
      element = carried_;
      carried_ = 0;
    } else {
      element = pattern_[index_];
    }
    *advance = element;
    if (int64_t(p) + element > length) {
      carried_ = int32_t(int64_t(p) + element - length);
      element = length - p;
      continued_ = true;
    }
    return element;
  }

  bool drawn() const { return index_ % 2 == 0; }
  // The element was resumed from the last segment or is cut at this one's end.
  bool continued() const { return continued_; }

  // Moves past the element; false when the walk is over (a solid line has
  // one element).
  bool step(int32_t* p, int32_t advance, bool round_pixels) {
    continued_ = false;
    int64_t next = int64_t(*p) + advance;
    if (round_pixels) next = ((pixel_ / 2 + next) / pixel_) * pixel_;
    if (next <= *p && advance <= 0) next = int64_t(*p) + pixel_;
    *p = int32_t(std::min<int64_t>(next, INT32_MAX));
    index_ = (index_ + 1) % count_;
    return count_ != 1;
  }

  void store_carry(OverlayLineAttr& line) const {
    int32_t carried = count_ <= 1 ? 0 : carried_;
    int32_t index = count_ <= 1 ? 0 : index_;
    // The cut element is to be resumed.
    if (carried != 0) index = index == 0 ? count_ - 1 : index - 1;
    line.carryLength = carried;
    line.carryIndex = index;
  }

 private:
  const int32_t* pattern_;
  int32_t count_;
  int32_t pixel_;
  int32_t carried_ = 0;
  int32_t index_ = 0;
  bool continued_ = false;
};

}  // namespace backdrop
