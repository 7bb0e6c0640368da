/*
 * Guards the journal's header writers with the flags of the session's log table, so callers may
 * pass a session that is null or has no log. The environment has the widest condition, while
 * versions and library calls need a log file. The plain event-log line takes no session and passes
 * straight through.
 */
#include "forms/engine/log_entries/header_entries.h"

#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_block.h"

namespace {

using formengine::kLogObservation;

LogTbl* session_log(const formengine::Zelct* session) { return session != nullptr ? session->log : nullptr; }

bool any_log_file(const LogTbl* log) { return log != nullptr && (log->flags & kLogFileOutputMask) != 0; }

}  // namespace

extern "C" void ZqLogEnt_Environment(formengine::Zelct* session) {
  LogTbl* log = session_log(session);
  if (log == nullptr || (log->flags & (kLogFileOutputMask | kLogObservation | kLogPreviewTrace)) == 0) return;
  ZqLog_Environment(log);
}

extern "C" void ZqLogEnt_DllVersion(formengine::Zelct* session) {
  LogTbl* log = session_log(session);
  if (!any_log_file(log)) return;
  // The version list is long: it goes to the files, never to the
  // observation log.
  const uint32_t observed = log->flags & kLogObservation;
  // The writer sees the table's own flags, so the bit has to be off during the call. Restoring
  // from the saved value turns it on again only if it was on before.
  log->flags &= ~kLogObservation;
  ZqLog_DllVersion(log);
  log->flags |= observed;
}

extern "C" void ZqLogEnt_LibInfo(formengine::Zelct* session, const char* api_name) {
  LogTbl* log = session_log(session);
  if (!any_log_file(log) || api_name == nullptr) return;
  ZqLog_LibInfo(log, api_name);
}

extern "C" int32_t ZqLogEnt_EventLogLight(const char* text, int32_t number, uint16_t level) {
  return ZqLog_EventLogLightDev(text, number, level);
}
