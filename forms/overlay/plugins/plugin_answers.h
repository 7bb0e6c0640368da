// The two answers in which the shared entries of the plug-ins differ; the
// shared source is built into each plug-in with BACKDROP_COMMAND_PLUGIN
// 0 (backdroppaint) or 1 (backdropcmds).
#pragma once

#include <cstdint>

#include "forms/overlay/overlay.h"

namespace backdrop::plugin {

#if BACKDROP_COMMAND_PLUGIN
// The printer-command plug-in writes into two kind-1 areas.
inline constexpr int32_t kCommandAreas = 2;
inline constexpr int16_t kNullRequestDpi = kOverlayBadArgument;
#else
inline constexpr int32_t kCommandAreas = 1;
inline constexpr int16_t kNullRequestDpi = -1;
#endif

}  // namespace backdrop::plugin
