// What the lock and session subroutines share: the checks every call starts
// with, the process locks around their tables, and the wait a time-out in
// seconds stands for.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/os/errors/windows_error.h"
#include "runtime/core/runcore.h"
#include "runtime/entries/process_lock.h"

namespace extfunctions {

// The PCB when the runtime is active; nothing otherwise (result -1).
PCB* active_pcb();

bool single_thread(const PCB* pcb);

// Process lock `number` around a table, not taken in a single-thread run.
using entries::ProcessLock;

// Milliseconds to wait for `seconds` (-1: the process's thread-sync
// time-out). Time-outs whose milliseconds do not fit 32 bits wait without
// limit.
int32_t lock_wait_milliseconds(const PCB* pcb, int32_t seconds);

using platform::os::kErrorNotOwner;

}  // namespace extfunctions
