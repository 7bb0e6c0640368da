// Where the picture of a read P overlay starts and the definition elements
// in front of it (line definitions, the font list, the colour table): one
// walk for the GDI pass and the printer-command conversion, so both find
// the same elements in the same buffer.
#pragma once

#include <cstdint>

#include "forms/overlay/core/element_stream.h"
#include "forms/overlay/overlay.h"

namespace backdrop {

struct PictureStart {
  const uint8_t* cursor = nullptr;
  int32_t remaining = 0;
  uint8_t bodyForm = 0;        // the reader's record form minus 1
  uint8_t colourFlag = 0;      // 1 for an overlay without a version
  uint16_t level = 0;
};

// From the buffer the reader filled (`held` bytes): 0, -1 (a block or the
// data record runs past the data, or the data record's type is not one of
// a picture) or -3 (a form-3 body of a level above 2).
BACKDROP_SHARED int32_t find_picture(const uint8_t* buffer, int32_t held, PictureStart& start);

// The COLOUR TABLE a definition walk found (null entries when none).
struct ColourTableRef {
  const uint8_t* entries = nullptr;  // 4 bytes each: red, green, blue, unused
  int32_t count = 0;
};

// Reads the definition elements up to and including the first element of
// class-and-id 0 and leaves `start` behind it: 0, or -1 for an element past
// the data. `colours` may be null.
BACKDROP_SHARED int32_t read_definitions(PictureStart& start, OverlayDrawState* state,
                                         const uint8_t* font_substitutions, ColourTableRef* colours);

}  // namespace backdrop
