// Where a picture lands in its rectangle: stretched over it, at its own
// size (clipped, centred or its middle part taken), or scaled with its
// aspect ratio kept.
#include <algorithm>

#include "forms/engine/printer/media/media_files.h"

namespace formengine {

int32_t picture_twips(int32_t pixels, int32_t resolution, bool round_up) {
  if (resolution <= 0) return 0;
  const int64_t scaled = int64_t{pixels} * 1440;
  return static_cast<int32_t>(round_up ? (scaled + resolution - 1) / resolution : scaled / resolution);
}

namespace {

// One direction of a picture at its own size, centred: a smaller picture
// in the middle of the room, a larger one's middle part over all of it.
void centre(int32_t size, int32_t start, int32_t room, int32_t& d0, int32_t& d1, int32_t& s0, int32_t& s1) {
  if (size <= room) {
    d0 = start + (room - size) / 2;
    d1 = d0 + size;
    s0 = 0;
    s1 = size;
  } else {
    d0 = start;
    d1 = start + room;
    s0 = (size - room) / 2;
    s1 = s0 + room;
  }
}

}  // namespace

void place_picture(int32_t w, int32_t h, const MediaRect& area, uint32_t flags, MediaRect& destination,
                   MediaRect& source) {
  const int32_t room_w = area.right - area.left, room_h = area.bottom - area.top;
  source = {0, 0, w, h};
  destination = area;
  if ((flags & kPlaceOwnSize) == 0) {
    if ((flags & kPlaceInclusive) != 0) {
      source.right = std::max(0, w - 1);
      source.bottom = std::max(0, h - 1);
    }
    return;
  }
  if ((flags & kPlaceKeepAspect) != 0) {
    if (w <= 0 || h <= 0) return;
    int32_t dw = static_cast<int32_t>(int64_t{w} * room_h / h), dh = room_h;
    if (dw > room_w) {
      dw = room_w;
      dh = static_cast<int32_t>(int64_t{h} * room_w / w);
    }
    const bool centred = (flags & kPlaceCentre) != 0;
    destination.left = area.left + (centred ? (room_w - dw) / 2 : 0);
    destination.top = area.top + (centred ? (room_h - dh) / 2 : 0);
    destination.right = destination.left + dw;
    destination.bottom = destination.top + dh;
    return;
  }
  if ((flags & kPlaceCentre) == 0) {
    destination.right = std::min(area.right, area.left + w);
    destination.bottom = std::min(area.bottom, area.top + h);
    source.right = destination.right - area.left;
    source.bottom = destination.bottom - area.top;
    return;
  }
  centre(w, area.left, room_w, destination.left, destination.right, source.left, source.right);
  centre(h, area.top, room_h, destination.top, destination.bottom, source.top, source.bottom);
}

}  // namespace formengine
