// Whether a tracer is attached to this process, from the TracerPid line of
// /proc/self/status; only open, read and close, so the signal handler may ask.
#pragma once

namespace faulthook {

bool is_being_debugged();

}  // namespace faulthook
