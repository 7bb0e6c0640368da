// The event a parent process hands to the program it starts, as the handle
// value on the command line: on Linux an eventfd descriptor the child
// inherited. Signalling it tells the parent that the child is ready.
#pragma once

#include <cstdint>

namespace platform::os {

// Signals (pulses) the inherited event; false with last_error() set when
// the handle names no such descriptor.
bool signal_inherited_event(uint64_t handle);

}  // namespace platform::os
