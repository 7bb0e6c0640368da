// The character box of a width class: pitch, width and height of one
// character after the size flags or scale factors, vertical writing, the
// quarter turns and the device's percent scaling.
#include <algorithm>

#include "forms/engine/printer/text/char_output.h"

using namespace formengine;

extern "C" void zqfwr_CalcCharBox(ZqErrCtx*, Ditbl*, WinDevtbl* dev, ZqCharRun* run, const CharAttrSet* attr,
                                  int32_t char_class) {
  const CharAttrSet& a = *attr;
  const uint8_t sf = a.size_flags;
  const bool quarter = a.angle == 90 || a.angle == 270;
  const bool scaled = (a.scale_mode & kMagnifyFactors) != 0;
  int32_t p = a.pitch;
  int32_t w = char_class == kClassAnk ? a.size * 10 / 2 : a.size * 10;
  int32_t h = a.size * 10;
  if (char_class == kClassAnk && quarter) {
    h /= 2;
    p *= 2;
    w *= 2;
  }
  const int32_t p2 = 2 * p, w2 = 2 * w, h2 = 2 * h;
  if ((a.vertical & 1) != 0) {
    int32_t vp = p, vw = w;
    if (scaled) {
      h *= a.scale_v;
      vp = p * a.scale_h;
      vw = w * a.scale_h;
    } else {
      if ((sf & kSizeDoubleWidth) != 0) {
        vp = p2;
        vw = w2;
      }
      if ((sf & kSizeDoubleHeight) != 0) h = h2;
    }
    p = vp / 2;
    w = vw / 2;
    if ((sf & kSizeHalfWidth) == 0) {
      if ((sf & kSizeHalfBoth) != 0) {
        h /= 2;
      } else {
        p = vp;
        w = vw;
      }
    }
  } else {
    if (scaled) {
      h *= a.scale_v;
      p *= a.scale_h;
      w *= a.scale_h;
    } else {
      if ((sf & kSizeDoubleHeight) != 0) {
        if (quarter) {
          p = p2;
          w = w2;
        } else {
          h = h2;
        }
      }
      if ((sf & kSizeDoubleWidth) != 0) {
        if (quarter) {
          h *= 2;
        } else {
          p *= 2;
          w *= 2;
        }
      }
    }
    if ((sf & kSizeHalfWidth) != 0) {
      if (quarter) {
        h /= 2;
      } else {
        p /= 2;
        w /= 2;
      }
    } else if ((sf & kSizeHalfBoth) != 0) {
      p /= 2;
      w /= 2;
      h /= 2;
    }
  }
  if (dev->scale_x != 0) w = std::max(1, w * dev->scale_x / 100);
  if (dev->scale_y != 0) h = std::max(1, h * dev->scale_y / 100);
  CharBox& box = char_class == kClassAnk ? run->ank_box : run->kanji_box;
  box = {p, w, h};
}
