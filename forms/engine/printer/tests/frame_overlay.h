// The frame overlay of the printer's overlay tests: a frame of lines
// 144 twips wide from 240 to 1,200 twips across and 240 to 1,500 twips
// down from the overlay's origin, on a page of 8.5 by 11 inches.
#pragma once

#include "forms/overlay/tests/overlay_fixture.h"

namespace engine_testing {

// The frame's picture elements: the line width (144), the frame's corners, the end of the picture.
inline overlay_fixture::Picture frame_overlay() {
  using overlay_fixture::words;
  overlay_fixture::Picture p;
  p.picture =
      overlay_fixture::concat({words({0x5382, 144}), words({0x4168, 240, uint16_t(-240), 1200, uint16_t(-1500)}),
                               overlay_fixture::end_picture()});
  return p;
}

// The frame as an overlay file whose page is 8.5 by 11 inches (in tenths of an inch).
inline overlay_fixture::Bytes frame_file() {
  overlay_fixture::Bytes file = overlay_fixture::picture_file(frame_overlay());
  overlay_fixture::put16(file, 234, 85);
  overlay_fixture::put16(file, 236, 110);
  return file;
}

}  // namespace engine_testing
