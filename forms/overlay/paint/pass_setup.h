// The device side of a pass: the platform family, the colour mode and the
// mapping from overlay units (1440 an inch) to the device's pixels.
#pragma once

#include <cstdint>

#include "forms/overlay/paint/gdi_context.h"

namespace backdrop::paint {

// 1 on the NT family, 2 on any other.
int32_t platform_family();
// 1 colour or 2 monochrome: forced colour, else the handle's choice, else
// colour only on a device of more than two colours as the system counts
// them (a true-colour device counts -1).
uint8_t colour_mode_of(const OverlayPluginHandle& handle, const OverlayGdiContext& c);
// The mapping mode, extents and viewport origin of the pass, the transparent
// background mode and the white background colour.
void set_up_mapping(const OverlayPluginHandle& handle, OverlayGdiContext& c);

}  // namespace backdrop::paint
