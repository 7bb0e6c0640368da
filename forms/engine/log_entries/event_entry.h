// The event-log entry of a failed session: one error entry per error
// context, none on the Windows 9x family.
#pragma once

#include <cstdint>

#include "forms/engine/result/error_context.h"

extern "C" {
// 0, or -1 when the platform class or the entry cannot be had.
int32_t ZqLog_EventLogCtlDev(ZqErrCtx* ctx);
// 1 when the event source is registered: the platform's event log holds
// every source; a name that is empty or too long for the key is not one.
int32_t ZqLogEnt_EventSourceExists(const char* source);
}
