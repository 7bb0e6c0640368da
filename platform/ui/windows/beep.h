// The warning beep a window program gives when a user's action cannot be
// done. Without a desktop it makes no sound; the beeps are counted so that
// tests can see one was given.
#pragma once

#include <cstdint>

namespace platform::ui {

void message_beep();
// Beeps given in this process so far.
uint32_t beep_count();

}  // namespace platform::ui
