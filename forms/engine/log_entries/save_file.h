// Saving a buffer as a file of the job's log folder.
#pragma once

#include <cstdint>

#include "forms/engine/result/error_context.h"

extern "C" {
// Mode 0 replaces the file, mode 1 appends to it. Only while a log file is
// on; the name and the suffix are plain file names (no folder, no "." or
// ".."), and a link in the log folder is never followed. Failures are
// silent.
void ZqLogEnt_SaveFile(const ZqErrCtx* ctx, int32_t mode, const void* data, uint32_t size, const char* name,
                       const char* suffix);
}
