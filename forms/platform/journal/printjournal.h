// The print log library: the log table of one print job, its six log files
// with their size limits and the log error state. The table is the only
// state; the caller creates it, fills its configuration fields and passes
// it to every entry.
#pragma once

#include <cstdint>
#include <cstdio>

#include "forms/platform/printplatform.h"

#define PRINTJOURNAL_API extern "C" __attribute__((visibility("default")))

// The log kinds, 1..6, and their file-name prefixes.
enum ZqLogFileKind : int32_t {
  kLogHeader = 1,
  kLogError = 2,
  kLogRetry = 3,
  kLogPrintMethod = 4,
  kLogFont = 5,
  kLogTrace = 6,
};
inline constexpr int kLogKinds = 6;
inline constexpr uint32_t kLogPathBuffer = 1040;

// Flag bits of the table.
inline constexpr uint32_t kLogFileOutputMask = 0x000000FF;
inline constexpr uint32_t kLogCollectionMode = 0x00800000;
inline constexpr uint32_t kLogAuditForwarding = 0x02000000;
inline constexpr uint32_t kLogPreviewTrace = 0x20000000;
inline constexpr uint32_t kLogSnapShotWritten = 0x40000000;
inline constexpr uint32_t kLogErrorOnly = 0x80000000;

// Log error flag bits.
inline constexpr uint8_t kLogErrRecorded = 0x01;
inline constexpr uint8_t kLogErrCLibrary = 0x10;

using printplatform::ExZqTbl;
using printplatform::MemHandle;

using ZqAuditEntry = int32_t (*)(int32_t, uint32_t, int32_t, uint32_t, int32_t, uint32_t, const char*);

struct LogTbl {
  MemHandle memory;
  char eye_catcher[8];                       // "LOGTBL"
  uint32_t flags;
  FILE* streams[kLogKinds];                  // kind 1..6 at index 0..5
  char folder[kLogPathBuffer];
  char paths[kLogKinds][kLogPathBuffer];
  char prefixes[kLogKinds][8];
  ExZqTbl* context;
  uint8_t error_flags;
  uint8_t audit_level;
  uint32_t error_number;
  uint32_t audit_library;
  ZqAuditEntry audit_entry;
  const char* log_root;
  uint16_t job_limit_mib;
  uint16_t job_mib;
  uint32_t job_bytes;                        // below 2^20
  uint32_t file_bytes[kLogKinds];            // below 2^30
  uint8_t file_units[kLogKinds];             // whole 2^30-byte units
  uint8_t file_numbers[kLogKinds];
  uint8_t deletion_mode;
  uint16_t folder_limit;
  FILE* in_use_marker;
  char caller_path[kLogPathBuffer];
  char placeholder[kLogPathBuffer];
};

PRINTJOURNAL_API LogTbl* ZqLog_LibraryOpen(uint32_t* error);
PRINTJOURNAL_API void ZqLog_LibraryClose(LogTbl* table);
PRINTJOURNAL_API LogTbl* ZqLog_LogErrInit(LogTbl* table);
PRINTJOURNAL_API void ZqLog_LogErrSet(LogTbl* table, int32_t kind, uint32_t number);
PRINTJOURNAL_API int32_t ZqLog_LogErrGet(LogTbl* table, int32_t* c_error, int32_t* number);
PRINTJOURNAL_API int32_t ZqLog_FileFClose(LogTbl* table, int32_t kind, int32_t* error);
PRINTJOURNAL_API int32_t ZqLog_AllFileClose(LogTbl* table, int32_t* error);

// Job folders: makes room for a new job folder under the log folder (0, or
// -1 when there is none), and makes a folder under a path (1, or 0 with the
// path emptied).
PRINTJOURNAL_API int32_t ZqLog_DirectoryDelCtl(LogTbl* table, uint32_t* error);
PRINTJOURNAL_API int32_t ZqLogDir_CreateDirectory(char* path, const char* name, uint32_t* error);

// The write path shared by every log kind. They are exported so that the
// library's own tests can drive them; the forms print engine does not link them.
PRINTJOURNAL_API void ZqLogFil_Emit(LogTbl* table, const char* text, int32_t length, int32_t kind, int32_t* error,
                                    int32_t level);
PRINTJOURNAL_API int32_t ZqLogFil_Write(LogTbl* table, int32_t kind, const void* bytes, uint32_t length,
                                        int32_t* error);
PRINTJOURNAL_API int32_t ZqLogFil_Ready(LogTbl* table, int32_t kind, int32_t* error);
PRINTJOURNAL_API void ZqLogFil_Release(LogTbl* table, int32_t kind, int32_t* error);
