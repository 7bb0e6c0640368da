// The error file of a job: error notification blocks and call-information
// lines, written to the file and forwarded to the bound audit entry.
#include <cstdio>
#include <string>

#include "forms/platform/files/file_services.h"
#include "forms/platform/journal/journal_internal.h"

namespace {

constexpr int32_t kBlockLevel = 1;

bool empty(const char* text) { return text == nullptr || *text == '\0'; }
const char* text_or_empty(const char* text) { return text == nullptr ? "" : text; }

using printjournal::formatted;

void emit(LogTbl* table, const std::string& text) {
  int32_t error = 0;
  ZqLogFil_Emit(table, text.c_str(), static_cast<int32_t>(text.size()), kLogError, &error, kBlockLevel);
}

bool forwarding(const LogTbl* table) { return (table->flags & kLogAuditForwarding) != 0; }
bool file_output(const LogTbl* table) { return (table->flags & kLogFileOutputMask) != 0; }

// Makes the error file ready when file output is on. False when the entry
// is to end: the file failed and nothing is forwarded. When it failed while
// forwarding is on, the file-output byte is cleared and its value returned
// in `cleared`, so that the block goes to the audit entry only.
bool ready_or_audit_only(LogTbl* table, uint32_t* cleared) {
  *cleared = 0;
  if (!file_output(table)) return true;
  int32_t error = 0;
  if (ZqLogFil_Ready(table, kLogError, &error) == 1) return true;
  if (!forwarding(table)) return false;
  *cleared = table->flags & kLogFileOutputMask;
  table->flags &= ~kLogFileOutputMask;
  return true;
}

// Success: both names empty, or both given with their success codes.
bool success_line(const ZqLogErrorRecord& record) {
  if (empty(record.function) && empty(record.os_function)) return true;
  return !empty(record.function) && record.return_code == kLogCallSucceeded && !empty(record.os_function) &&
         record.os_return_code == 0;
}

std::string call_line(const ZqLogErrorRecord& record) {
  char name[kZqPathBuffer] = {};
  char folder[kZqPathBuffer] = {};
  char extension[kZqPathBuffer] = {};
  if (!empty(record.source_file)) ExZqFilSplitPath(record.source_file, folder, name, extension, 0);
  return formatted("[%-10s : %5d]\t%-15s\t0x%08x\t%-15s\t0x%08x\n", name, record.line, text_or_empty(record.function),
                   record.return_code, text_or_empty(record.os_function), record.os_return_code);
}

}  // namespace

// A file output switched off here for the audit writer's sake is switched
// on again at the end; a switch-off of the write path (a failed open or
// write, the job limit) stays, as it holds for the rest of the job.
PRINTJOURNAL_API void ZqLog_ErrorFileWriteCode(LogTbl* table, const ZqLogErrorRecord* record) {
  if (table == nullptr || record == nullptr) return;
  uint32_t cleared = 0;
  if (!ready_or_audit_only(table, &cleared)) return;
  emit(table, "<Notification information>----------\n");
  emit(table, formatted("%-32s\t0x%08x\n", "ZeldError notification number", record->notification_number));
  emit(table, formatted("%-32s\t0x%08x\n", "System error number", record->system_error_number));
  emit(table, formatted("%-32s\t0x%08x\n", "Tool error number", record->tool_error_number));
  if (!empty(record->supplement)) emit(table, formatted("%-32s\t%s\n", "Supplementary information", record->supplement));
  int32_t error = 0;
  ZqLogFil_Release(table, kLogError, &error);
  table->flags |= cleared;
}

PRINTJOURNAL_API void ZqLog_ErrorSnapShot(LogTbl* table, const ZqLogErrorRecord* record) {
  if (table == nullptr || record == nullptr) return;
  const uint32_t forwarding_at_entry = table->flags & kLogAuditForwarding;
  if (success_line(*record)) {
    if ((table->flags & kLogErrorOnly) != 0 || (forwarding_at_entry != 0 && !file_output(table)) ||
        (table->flags & kLogCollectionMode) != 0)
      return;
    table->flags &= ~kLogAuditForwarding;  // a success line goes to the file only
  } else if ((table->flags & kLogErrorOnly) != 0) {
    table->flags |= kLogSnapShotWritten;
  }
  std::string block;
  if (table->paths[kLogError - 1][0] == '\0') {
    block = "<Call information>----------\n" +
            formatted("%-20s\t%-15s\t%-10s\t%-15s\t%-10s\n", "[Source     : Line ]", "Func", "Rtn", "Os/LibFunc", "Rtn");
  }
  uint32_t cleared = 0;
  if (ready_or_audit_only(table, &cleared)) {
    emit(table, block + call_line(*record));
    int32_t error = 0;
    ZqLogFil_Release(table, kLogError, &error);
  }
  table->flags |= forwarding_at_entry;
}
