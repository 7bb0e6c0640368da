// A field of two web external characters as the printer tests write it: big-
// endian UCS-2, sizes of 100 and pitches of 1000 and 500 at the position
// given, 72,000 units wide.
#pragma once

#include <cstdint>

#include "forms/engine/layout/char_field.h"
#include "forms/platform/text_services.h"

namespace engine_testing {

// The field of kind `kind` at height `y`: big-endian UCS-2, sizes 100, pitches 1000 and 500, web characters.
inline formengine::CharField web_glyph_field(int32_t y, uint8_t kind) {
  formengine::CharField f{};
  f.fld_x = 7200;
  f.fld_y = y;
  f.fld_width = 72000;
  f.fld_height = 1200;
  f.fld_kind = kind;
  f.code_set = printplatform::kCodeUcs2Big;
  f.kanji_size = f.ank_size = 100;
  f.kanji_pitch = 1000;
  f.ank_pitch = 500;
  f.web_gaiji = 1;
  return f;
}

}  // namespace engine_testing
