// The print log library: the log table of one print job, its six log files
// with their size limits and the log error state. The table is the only
// state; the caller creates it, fills its configuration fields and passes
// it to every entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "forms/platform/printplatform.h"
#include "forms/platform/spooler_records.h"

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

// A full event-log entry, filled by the caller (ZqLog_EventlogOutDev).
struct ZqLogEventRequest {
  const char* source;        // event source name; required
  uint16_t type;             // 1 error, 2 warning, 0 or 3 information
  uint32_t event_id;
  const char* message;       // may be null or empty
  uint16_t code;             // two characters, the high byte first
  uint16_t code_number;
  uint32_t detail1;
  uint32_t detail2;
  const char* supplement;    // may be empty
  const char* printer_id;    // may be null or empty
  uint32_t error;            // out: the error of the failing event-log call
};

// The return code of a call that succeeded: the characters "00".
inline constexpr uint32_t kLogCallSucceeded = 0x3030;

// An error notification (ZqLog_ErrorFileWriteCode reads the numbers and the
// supplement) or one call's outcome (ZqLog_ErrorSnapShot reads the rest).
struct ZqLogErrorRecord {
  uint32_t notification_number;
  uint32_t system_error_number;
  uint32_t tool_error_number;
  const char* source_file;
  int32_t line;
  const char* function;
  uint32_t return_code;
  const char* os_function;
  uint32_t os_return_code;
  const char* supplement;
};

// One record of the preview trace file: kind 1 is the kind and operation
// bytes; any other kind is the kind byte, a 32-bit little-endian length and
// the data.
struct ZqTraceRecord {
  uint8_t kind;
  uint8_t operation;
  uint32_t length;
  const void* data;
};

// One page's print method (ZqLog_PrintMethod). Source of the settings: 1
// the form, 2 a control record, 4 the printer information file.
struct ZqLogPrintMethodRecord {
  uint16_t source;
  int32_t page_number;
  uint16_t print_form;
  uint16_t feed;
  uint16_t paper_size;
  char form_definition[1040];   // may be empty
  char overlay_definition[1040];
};

// A retry of a call (ZqLog_RetryInfomation).
struct ZqLogRetryRecord {
  const char* function;
  const char* content;
  uint32_t count;
};

// The engine's font record of one character write: 48 bytes copied into
// the font file unchanged. The library reads the text being written and the
// device context it is drawn on; the rest is the engine's.
struct ZqLogFontRecord {
  uint8_t engine_head[24];
  const char* text;             // terminated; may be null
  void* dc;
  uint8_t engine_tail[8];
};
static_assert(sizeof(ZqLogFontRecord) == 48);
static_assert(offsetof(ZqLogFontRecord, text) == 24 && offsetof(ZqLogFontRecord, dc) == 32);

// A text record of the font file (ZqLogFnt_FileWrite_Text).
struct ZqLogFontTextRecord {
  uint32_t value1;
  uint32_t value2;
  uint32_t length;
  const char* text;
};

// What the engine knows of the target printer (the printer logs).
struct ZqLogDeviceRecord {
  void* printer;                // the opened printer
  const char* printer_name;
  const char* driver_name;
  const char* port_name;
  void* dc;
  uint16_t bin_count;
  uint16_t bin_name_size;       // bytes of one bin name slot
  const char* bin_names;        // bin_count slots, a name need not end in a null
  const int16_t* bin_ids;
  uint16_t paper_count;
  uint16_t paper_name_size;
  const char* paper_names;
  const int16_t* paper_ids;
  const int32_t (*paper_sizes)[2];   // width, length
  uint16_t map_values[18];      // A3, A4, A5, A6, B4, B5, LETTER, LEGAL, POST, USER, TRACTOR, HOPPER1..4,
                                // MANUAL, CFYD, AUTO
};

// The event ids of the library's message table.
inline constexpr uint32_t kLogInformationEvent = 0x40000001;
inline constexpr uint32_t kLogWarningEvent = 0x80000001;
inline constexpr uint32_t kLogErrorEvent = 0xC0000001;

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
  ModHandle audit_library;                   // the observation library, while bound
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
  char timing_file[kLogPathBuffer];          // the session's API timing file, once made
};

PRINTJOURNAL_API LogTbl* ZqLog_LibraryOpen(uint32_t* error);
PRINTJOURNAL_API void ZqLog_LibraryClose(LogTbl* table);
PRINTJOURNAL_API LogTbl* ZqLog_LogErrInit(LogTbl* table);
PRINTJOURNAL_API void ZqLog_LogErrSet(LogTbl* table, int32_t kind, uint32_t number);
PRINTJOURNAL_API int32_t ZqLog_LogErrGet(LogTbl* table, int32_t* c_error, int32_t* number);
PRINTJOURNAL_API int32_t ZqLog_FileFClose(LogTbl* table, int32_t kind, int32_t* error);
PRINTJOURNAL_API int32_t ZqLog_AllFileClose(LogTbl* table, int32_t* error);
// Releases the job's in-use marker ZELDPEXECUTE and deletes it, so that
// the job's folder may go with old ones.
PRINTJOURNAL_API void ZqLog_InUseMarkerClose(LogTbl* table);

// Job folders: makes room for a new job folder under the log folder (0, or
// -1 when there is none), and makes a folder under a path (1, or 0 with the
// path emptied).
PRINTJOURNAL_API int32_t ZqLog_DirectoryDelCtl(LogTbl* table, uint32_t* error);
PRINTJOURNAL_API int32_t ZqLogDir_CreateDirectory(char* path, const char* name, uint32_t* error);

// Error file entries and event-log entries.
PRINTJOURNAL_API int32_t ZqLog_EventlogOutDev(ZqLogEventRequest* request);
PRINTJOURNAL_API int32_t ZqLog_EventLogLightDev(const char* text, int32_t number, uint16_t type);
PRINTJOURNAL_API void ZqLog_ErrorFileWriteCode(LogTbl* table, const ZqLogErrorRecord* record);
PRINTJOURNAL_API void ZqLog_ErrorSnapShot(LogTbl* table, const ZqLogErrorRecord* record);

// Preview trace records and copies of the printed resources into the job
// folder; failures are recorded in the log error state.
PRINTJOURNAL_API void ZqLog_TraceFileWrite(LogTbl* table, const ZqTraceRecord* record);
PRINTJOURNAL_API void ZqLog_DownloadFile(LogTbl* table, void* unused, const char* resource);

// The header file (kind 1): the environment, country, OS and loaded-module
// sections, the module versions, and one line per library call.
PRINTJOURNAL_API void ZqLog_Environment(LogTbl* table);
PRINTJOURNAL_API int32_t ZqLog_DllVersion(LogTbl* table);
PRINTJOURNAL_API int32_t ZqLog_LibInfo(LogTbl* table, const char* api_name);
// A page's print method (kind 4) and a retry section (kind 3).
PRINTJOURNAL_API void ZqLog_PrintMethod(LogTbl* table, const ZqLogPrintMethodRecord* record);
PRINTJOURNAL_API void ZqLog_RetryInfomation(LogTbl* table, const ZqLogRetryRecord* record);
// The font file (kind 5): tagged items of a font record with its text, the
// font's metrics and face name (0, or -1 when the write failed), and of a
// text record (the result of the write of its text).
PRINTJOURNAL_API int32_t ZqLog_FontFileWriteFont(LogTbl* table, const ZqLogFontRecord* record);
PRINTJOURNAL_API int32_t ZqLogFnt_FileWrite_Text(LogTbl* table, const ZqLogFontTextRecord* record);

// Printer sections of the print-information file (kind 4).
PRINTJOURNAL_API void ZqLog_MapInfomation(LogTbl* table, const ZqLogDeviceRecord* device);
PRINTJOURNAL_API void ZqLog_Capability(LogTbl* table, const ZqLogDeviceRecord* device);
PRINTJOURNAL_API void ZqLog_DeviceCaps(LogTbl* table, const ZqLogDeviceRecord* device);
PRINTJOURNAL_API void ZqLog_DevmodeStruct(LogTbl* table, const ZqLogDeviceRecord* device,
                                          const printplatform::DevMode* mode, int32_t level);
PRINTJOURNAL_API void ZqLog_DriverInfomation(LogTbl* table, const ZqLogDeviceRecord* device);

// The write path shared by every log kind. They are exported so that the
// library's own tests can drive them; the forms print engine does not link them.
PRINTJOURNAL_API void ZqLogFil_Emit(LogTbl* table, const char* text, int32_t length, int32_t kind, int32_t* error,
                                    int32_t level);
PRINTJOURNAL_API int32_t ZqLogFil_Write(LogTbl* table, int32_t kind, const void* bytes, uint32_t length,
                                        int32_t* error);
// Charges a write (or a resource copy) to the job total; 0, or -1 when the
// job passes its limit, which stops the job's file logging.
PRINTJOURNAL_API int32_t ZqLogFil_ChargeJob(LogTbl* table, uint32_t length);
PRINTJOURNAL_API int32_t ZqLogFil_Ready(LogTbl* table, int32_t kind, int32_t* error);
PRINTJOURNAL_API void ZqLogFil_Release(LogTbl* table, int32_t kind, int32_t* error);
