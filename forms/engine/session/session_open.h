// Building and tearing down the session block.
#pragma once

#include <cstdint>

#include "forms/engine/session/session_block.h"

namespace formengine {

// The library's module instance (its base address).
const void* engine_instance();
// Whether the job's logs go after a failed open: they do under trace-only
// logging.
bool logs_unwanted_after_open(const LogTbl* log);
// Whether the job's logs go at close: they do when kept only on error and
// none was logged, or under trace-only logging; never while the keep bit
// is set.
bool logs_unwanted_after_close(const LogTbl* log);
// Closes the log files and deletes the job's log folder, its in-use marker
// and its work file: only those this job's log table made, and only where
// the table made them.
void delete_job_logs(LogTbl* log);
// Frees what the session open built: the medium table, the printer
// information the session opened, the block.
void free_session(Zelct* session);

}  // namespace formengine

// Builds the session block, opens its printer information, logs and device; null with the error in ctx.
extern "C" formengine::Zelct* zqcop000_open(ZqErrCtx* ctx, forms::ZelpOpenBlk* openblk, const char* file,
                                            void* table, const char* origfile, ExZqTbl* module,
                                            const void* instance);
// Opens the session's output device and keeps its work area in the session; -1 when that fails.
extern "C" int32_t zqcop001_dvopn(ZqErrCtx* ctx, formengine::Zelct* session);
