// The hardware watch: up to four 4-byte write watches, the same in every
// thread of the process (DR0-DR3 and the control register DR7).
#pragma once

#include "diagnostics/faultreport/attach/attach_handle.h"

namespace faultreport {

// Switches the watch on for the area (4, 8, 12 or 16 bytes); false for another length.
bool start_watch(WatchState& watch, const WatchArea& area);

// Sets the watch registers in a stopped thread; false when it refuses.
bool set_thread_watch(AttachHandle& handle, ThreadEntry& thread);
// Clears them (DR7 first, then DR0-DR3).
void clear_thread_watch(ThreadEntry& thread);
// Clears them in every watched thread and switches the watch off.
void clear_all_watches(AttachHandle& handle);

// Whether the thread's last trap was a watch hit (DR6, whose hit bits are
// then cleared).
bool take_watch_hit(uint32_t thread_id);

}  // namespace faultreport
