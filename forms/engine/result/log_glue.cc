// The event-log entry, the error record and the call trace of a failure,
// written through the print log library.
#include "forms/engine/result/log_glue.h"

#include <cstring>

#include "forms/engine/log_entries/event_entry.h"
#include "forms/platform/journal/printjournal.h"
#include "forms/platform/printplatform.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

// Hands a context's result to the print log library as an event entry, an error record or a call
// trace, and ties an optional observation module to the log table. Binding sets kLogObservation,
// which lets error records and traces through even when kLogErrorFile is off. The table holds the
// module's handle from then until ZqLogEnt_LibraryClose unloads it.
const ZqErrSlot& result_slot(const ZqErrCtx* ctx) { return has_kept(ctx) ? ctx->kept : ctx->primary; }

}  // namespace

void bind_observation_log(LogTbl* log, ExZqTbl* module, uint8_t setting) {
  // A table that already has a module is left alone, so a repeated call neither loads a second one
  // nor changes the level.
  if (log == nullptr || setting == 0 || log->audit_library != nullptr) return;
  const char* name = ExZqModGetName(module, kObservationModule);
  if (name == nullptr || name[0] == '\0') return;
  uint32_t error = 0;
  ModHandle library = ExZqModLoad(name, &error);
  if (library == nullptr) return;
  auto entry = reinterpret_cast<ZqAuditEntry>(ExZqModGetAddress(library, kObservationEntry, &error));
  if (entry == nullptr) {
    // The handle is not in the table yet, so closing the log would not release it.
    ExZqModUnload(library);
    return;
  }
  // The table changes only after both library and entry are found; each earlier return leaves it
  // untouched. A setting of 0x13 gives level 3 and also turns on API timing.
  log->audit_library = library;
  log->audit_entry = entry;
  log->audit_level = setting & 0x0F;
  log->flags |= kLogObservation;
  if ((setting & 0x10) != 0) log->flags |= kLogApiTiming;
}

void write_event_entry(const ZqErrCtx* ctx) {
  if (ctx->event_suppressed != 0) return;
  ZqLog_EventLogCtlDev(const_cast<ZqErrCtx*>(ctx));
}

}  // namespace formengine

using namespace formengine;

extern "C" LogTbl* ZqLogEnt_LibraryOpen(uint32_t* error) { return ZqLog_LibraryOpen(error); }

extern "C" void ZqLogEnt_LibraryClose(LogTbl* table) {
  if (table == nullptr) return;
  if (table->audit_library != nullptr) {
    // Cleared first, so the table never holds an entry address inside an unloaded module.
    table->audit_entry = nullptr;
    ExZqModUnload(table->audit_library);
    table->audit_library = nullptr;
  }
  ZqLog_LibraryClose(table);
}

extern "C" void ZqLogEnt_ErrorCode(const ZqErrCtx* ctx) {
  if (ctx == nullptr || ctx->log == nullptr || (ctx->log->flags & (kLogErrorFile | kLogObservation)) == 0) return;
  const ZqErrSlot& slot = result_slot(ctx);
  ZqLogErrorRecord record{};
  record.notification_number = slot.code;
  record.system_error_number = slot.value;
  record.supplement = ctx->message;
  ZqLog_ErrorFileWriteCode(ctx->log, &record);
}

// The slot is chosen by the whole code, whereas result_slot looks at the status alone: a kept
// 0x00013030 is traced here, but ZqLogEnt_ErrorCode would record the primary slot.
extern "C" void ZqLogEnt_CallTrace(LogTbl*, const char* source, int32_t line, const char* function,
                                   const ZqErrCtx* ctx, const char* callee, uint32_t callee_code) {
  if (ctx == nullptr || ctx->module == nullptr || ctx->log == nullptr) return;
  if ((ctx->log->flags & (kLogErrorFile | kLogObservation)) == 0) return;
  // The second code counts unless it is "00" as a whole word.
  const ZqErrSlot& slot = ctx->kept.code == kSuccess ? ctx->primary : ctx->kept;
  ZqLogErrorRecord record{};
  record.notification_number = slot.code;
  record.system_error_number = slot.value;
  record.source_file = source;
  record.line = line;
  record.function = function != nullptr ? function : "(---)";
  record.return_code = function != nullptr ? slot.code : 0;
  record.os_function = callee != nullptr ? callee : "(---)";
  // Without a callee the code is 0. A callee passed with code 0 takes the slot's system error
  // value instead, so with value 5 the record shows 5.
  record.os_return_code = callee == nullptr ? 0 : callee_code != 0 ? callee_code : slot.value;
  ZqLog_ErrorSnapShot(ctx->log, &record);
}
