// The system's warning sound. Without a desktop nothing sounds; the layer
// counts the beeps so that tests can tell a refused action from one that
// was taken.
#pragma once

#include <cstdint>

namespace platform::ui {

void message_beep();
// The beeps of the process so far.
uint64_t beeps_sounded();

}  // namespace platform::ui
