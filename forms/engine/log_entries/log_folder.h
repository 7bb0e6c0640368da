// The job's log folder: its path, copies of the printed resources into it,
// and the deletion of old job folders in log collection mode.
#pragma once

#include <cstdint>

#include "forms/engine/result/error_context.h"

namespace formengine {
struct Zelct;
}

// Resource kinds of a copy into the log folder.
enum ZqLogResourceKind : int32_t {
  kResourceForm = 0,
  kResourceOverlay = 1,
  kResourcePrinterInfo = 2,
  kResourceImage = 3,
  kResourceStreamPrinter = 4,
  kResourceDocument = 5,   // the PDF or XLSX output: not copied in log collection mode
};

extern "C" {
// The log folder of the context's table while a log file or the preview
// trace is on and the folder is set, else null.
const char* ZqLogEnt_GetLogDir(const ZqErrCtx* ctx);
// Copies the file into the log folder while the trace log or the preview
// trace is on.
void ZqLogTrc_DownloadFile(const ZqErrCtx* ctx, int32_t kind, const char* file);
// Makes room for this job's folder: 0, or -1 when old folders cannot be
// deleted; then this job writes no logs and the event log says why.
int32_t ZqLogEnt_DirectoryDelCtl(formengine::Zelct* session);
}
