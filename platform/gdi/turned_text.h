// A font's escapement: the angle its text's baseline is turned by.
#pragma once

#include <cmath>

#include "platform/gdi/objects.h"

namespace platform::gdi {

// Radians, counter-clockwise on the page (escapement is in tenths of a
// degree).
inline double escapement_angle(const Font::Description& f) { return f.escapement * M_PI / 1800.0; }

}  // namespace platform::gdi
