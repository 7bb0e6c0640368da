// An icon resource's picture as the pixels a window's icon and a composed
// window are drawn with; no GTK call, so the composer's headless users
// (the preview benchmark) take it alone.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/windows/window.h"

namespace platform::ui::screen {

// The picture's pixels as 0xAARRGGBB, row by row: a key the palette lacks
// is transparent.
std::vector<uint32_t> icon_pixels(const IconImage& image);

}  // namespace platform::ui::screen
