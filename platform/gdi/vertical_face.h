// Vertical-writing faces: a face named "@" and a family is that family's
// font set down the line.
#pragma once

#include "platform/gdi/objects.h"

namespace platform::gdi {

inline bool vertical_face(const Font::Description& f) { return !f.face.empty() && f.face[0] == '@'; }

}  // namespace platform::gdi
