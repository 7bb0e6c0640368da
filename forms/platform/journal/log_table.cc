// The log table: creation, release and the log error state.
#include <cstring>

#include "forms/platform/journal/journal_internal.h"

namespace {
// Creates, initialises and frees the table that the other log functions share, and holds its error
// state. ZqLog_LibraryOpen sets the file prefixes that open_kind later builds names from, and
// ZqLog_LibraryClose ends the table's life. In between, ZqLog_LogErrSet records a failure,
// ZqLog_LogErrGet reports it, and ZqLog_LogErrInit clears it.
constexpr const char* kPrefixes[kLogKinds] = {"HED-", "ERR-", "RTY-", "PRT-", "FNT-", "TRC-"};
}

PRINTJOURNAL_API LogTbl* ZqLog_LibraryOpen(uint32_t* error) {
  LogTbl* table = nullptr;
  printplatform::ZqSpgetList list[] = {{&table, sizeof(LogTbl)}, {nullptr, printplatform::kSpgetListEnd}};
  MemHandle handle = ExZqMemSpget(list, error);
  if (handle == nullptr) return nullptr;
  // The table lies in the memory this handle stands for, so ZqLog_LibraryClose needs nothing but
  // the table to free it.
  table->memory = handle;
  std::memcpy(table->eye_catcher, "LOGTBL", 7);
  for (int kind = 0; kind < kLogKinds; ++kind) std::strcpy(table->prefixes[kind], kPrefixes[kind]);
  *error = 0;
  return table;
}

PRINTJOURNAL_API void ZqLog_LibraryClose(LogTbl* table) {
  if (table == nullptr) return;
  int32_t ignored = 0;
  // The streams must be closed first, since the pointers to them are lost with the table's memory.
  ZqLog_AllFileClose(table, &ignored);
  ExZqMemSpdel(table->memory);
}

PRINTJOURNAL_API LogTbl* ZqLog_LogErrInit(LogTbl* table) {
  if (table == nullptr) return nullptr;
  table->error_flags = 0;
  table->error_number = 0;
  return table;
}

PRINTJOURNAL_API void ZqLog_LogErrSet(LogTbl* table, int32_t kind, uint32_t number) {
  if (table == nullptr) return;
  // The first number recorded is kept until ZqLog_LogErrInit; later failures can add flags but do
  // not replace it.
  if ((table->error_flags & kLogErrRecorded) == 0) table->error_number = number;
  table->error_flags |= kLogErrRecorded;
  if (kind == 1) table->error_flags |= kLogErrCLibrary;
}

PRINTJOURNAL_API int32_t ZqLog_LogErrGet(LogTbl* table, int32_t* c_error, int32_t* number) {
  // Returns -1 when an error is reported. In the other cases it returns 0 and leaves both outputs
  // untouched, so callers must test the result first.
  if (table == nullptr || (table->flags & kLogPreviewTrace) == 0 || (table->error_flags & kLogErrRecorded) == 0)
    return 0;
  *c_error = (table->error_flags & kLogErrCLibrary) != 0 ? 1 : 0;
  *number = static_cast<int32_t>(table->error_number);
  return -1;
}
