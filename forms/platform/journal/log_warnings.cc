// Warnings of the print log: light warning entries of the event log, with
// the error number in parentheses when it is nonzero.
#include "forms/platform/journal/journal_internal.h"

namespace printjournal {

void warn(LogTbl*, const char* text, int64_t number) {
  ZqLog_EventLogLightDev(text, static_cast<int32_t>(number), 2);
}

void switch_file_output_off(LogTbl* table) { table->flags &= ~(kLogCollectionMode | kLogFileOutputMask); }

}  // namespace printjournal
