// The session's stop switches and the check hooks asked at program
// entries, exits and ranges.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct frm_frame;

// A check hook: (code, reason, thread, frame); nonzero asks for a stop.
using check_hook = int (*)(uint16_t code, uint16_t reason, uint32_t thread, frm_frame* frame);
inline constexpr int kCheckHookSlots = 7;  // categories 11-17

struct switch_settings {
  uint8_t stop;                                   // bit 0 code 7, 1 code 24, 2 code 96, 3 code 384, 4 code 1536
  check_hook check_hooks[kCheckHookSlots];        // for threads with the hold flag
  check_hook check_hooks_other[kCheckHookSlots];  // for the others
};
// The current session's.
switch_settings& ses_switches();

}  // namespace debugengine
