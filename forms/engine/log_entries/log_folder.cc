// The log folder entries over the print log library.
#include "forms/engine/log_entries/log_folder.h"

#include "forms/engine/session/session_block.h"

namespace {

constexpr uint32_t kAnyLogFile = kLogFileOutputMask;
constexpr uint32_t kTraceLog = 0x00000008;
constexpr uint16_t kWarningLevel = 2;

// A context without a module counts as having no log table, even if its log pointer is set.
LogTbl* table_of(const ZqErrCtx* ctx) {
  if (ctx == nullptr || ctx->module == nullptr) return nullptr;
  return ctx->log;
}

}  // namespace

extern "C" const char* ZqLogEnt_GetLogDir(const ZqErrCtx* ctx) {
  LogTbl* log = table_of(ctx);
  if (log == nullptr || (log->flags & (kAnyLogFile | kLogPreviewTrace)) == 0) return nullptr;
  // The pointer leads into the log table itself, so it is good only as long as the table is.
  return log->folder[0] != '\0' ? log->folder : nullptr;
}

extern "C" void ZqLogTrc_DownloadFile(const ZqErrCtx* ctx, int32_t kind, const char* file) {
  LogTbl* log = table_of(ctx);
  if (log == nullptr || file == nullptr || file[0] == '\0') return;
  // Other log files do not count here: ZqLogEnt_GetLogDir can return a folder while nothing is
  // copied into it.
  if ((log->flags & (kTraceLog | kLogPreviewTrace)) == 0) return;
  // Documents can be large: log collection keeps none.
  if (kind == kResourceDocument && (log->flags & kLogCollectionMode) != 0) return;
  ZqLog_DownloadFile(log, nullptr, file);
}

extern "C" int32_t ZqLogEnt_DirectoryDelCtl(formengine::Zelct* session) {
  if (session == nullptr || session->log == nullptr) return 0;
  LogTbl* log = session->log;
  uint32_t error = 0;
  if (ZqLog_DirectoryDelCtl(log, &error) == 0) return 0;
  // Entries that test these bits, such as ZqLogEnt_DllVersion, write nothing from here on, so the
  // deletion has to come before them. A null session or log returns 0 earlier, just as a
  // successful deletion does.
  log->flags &= ~(kAnyLogFile | kLogCollectionMode);
  ZqLog_EventLogLightDev("Old log-file cannot be deleted, so log-file on this job is not output.",
                         static_cast<int32_t>(error), kWarningLevel);
  return -1;
}
