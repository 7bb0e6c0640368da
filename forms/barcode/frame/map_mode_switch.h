// Switching the caller's device context to device units for the drawing and
// back, keeping the extents and origins of an isotropic or anisotropic
// caller.
#pragma once

#include "platform/gdi/device_context.h"

namespace barsymbols {

// Converts `points` (count > 0) to device units under the current mode, sets
// `mode` and converts them back to logical units under it. Returns the mode
// that was in force. The extents and origins of an isotropic or anisotropic
// mode are kept in one process-wide save area and restored when such a mode
// is set again, so callers serialise drawing calls in those modes.
platform::gdi::MapMode switch_map_mode(platform::gdi::DeviceContext* dc,
                                       platform::gdi::MapMode mode, platform::gdi::Point* points,
                                       int count);

}  // namespace barsymbols
