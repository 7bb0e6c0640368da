// What both overlay plug-ins (backdroppaint, backdropcmds) share: the export
// macro, and the answer of the drawing and command entries that are not
// built yet.
#pragma once

#include <cstdint>

#include "forms/overlay/overlay.h"

#define BACKDROP_PLUGIN_API extern "C" __attribute__((visibility("default")))

namespace backdrop::plugin {

// An entry whose pass is not built: a failure the callers see, never a
// success that printed nothing.
inline constexpr int32_t kPassNotBuilt = kOverlayUnsupported;

}  // namespace backdrop::plugin
