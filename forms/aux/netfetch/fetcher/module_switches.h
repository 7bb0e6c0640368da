// The library's process-wide switches, set by QWSetCtrlmode and
// QWSetVuxCache before fetches start.
#pragma once

#include <cstdint>

namespace netfetch {

// 1: the HTTP path runs in browser plug-in mode (browser_proxy.h).
extern int32_t ctrl_mode;
// 0: every HTTP fetch of the raw path bypasses the cache.
extern int16_t cache_switch;

}  // namespace netfetch
