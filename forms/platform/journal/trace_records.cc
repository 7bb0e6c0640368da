// The preview trace file of a job and the copies of the printed resources
// in the job folder. Failures are recorded in the log error state, which
// the preview reads; they write no warning of their own.
#include <cstring>

#include "forms/platform/files/file_services.h"
#include "forms/platform/journal/journal_internal.h"

namespace {

constexpr uint32_t kCopyLocalFilesToo = 16;
constexpr uint32_t kReadAccess = 0;
constexpr uint32_t kShareRead = 1;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kNormalFile = 1;
constexpr uint32_t kInvalidArgument = 22;   // EINVAL

// One write of the record; false (recorded) when it failed.
bool write_part(LogTbl* table, const void* bytes, uint32_t length) {
  int32_t error = 0;
  if (ZqLogFil_Write(table, kLogTrace, bytes, length, &error) == 0) return true;
  ZqLog_LogErrSet(table, 1, static_cast<uint32_t>(error));
  return false;
}

bool is_handle(void* handle) { return handle != nullptr && handle != reinterpret_cast<void*>(-1); }

// In collection mode: whether the resource is to be copied at all. Not when
// the job folder holds it already, when it cannot be opened or measured, or
// when its size takes the job over its limit.
bool worth_copying(LogTbl* table, const char* resource) {
  char folder[kZqPathBuffer] = {};
  char name[kZqPathBuffer] = {};
  char extension[kZqPathBuffer] = {};
  ExZqFilSplitPath(resource, folder, name, extension, 0);
  char target[kZqPathBuffer] = {};
  ExZqFilCreatePath(table->folder, name, "", target);
  char found[kZqPathBuffer];
  uint32_t error = 0;
  if (target[0] != '\0' && name[0] != '\0' && ZqFindFile(table->context, "", target, found, 0, &error) == 1)
    return false;
  void* handle =
      ExZqFilUrlCreateFile(table->context, resource, kReadAccess, kShareRead, kOpenExisting, kNormalFile, 1, &error);
  if (!is_handle(handle)) return false;
  uint32_t size = 0, high = 0;
  const bool measured = ExZqFilUrlGetFileSize(table->context, handle, &size, &high, &error) == 0;
  ExZqFilUrlCloseHandle(table->context, handle, &error);
  if (!measured) return false;
  // A resource of 4 GiB or more passes any limit of the job.
  return ZqLogFil_ChargeJob(table, high != 0 ? 0xFFFFFFFFu : size) == 0;
}

}  // namespace

PRINTJOURNAL_API void ZqLog_TraceFileWrite(LogTbl* table, const ZqTraceRecord* record) {
  if (table == nullptr || record == nullptr) return;
  // Data that is not there is refused before any byte of the record.
  if (record->kind != 1 && record->length != 0 && record->data == nullptr) {
    ZqLog_LogErrSet(table, 1, kInvalidArgument);
    return;
  }
  int32_t error = 0;
  if (ZqLogFil_Ready(table, kLogTrace, &error) != 1) {
    ZqLog_LogErrSet(table, 1, static_cast<uint32_t>(error));
    return;
  }
  if (record->kind == 1) {
    const uint8_t bytes[2] = {record->kind, record->operation};
    write_part(table, bytes, sizeof bytes);
  } else {
    const uint8_t length[4] = {static_cast<uint8_t>(record->length), static_cast<uint8_t>(record->length >> 8),
                               static_cast<uint8_t>(record->length >> 16), static_cast<uint8_t>(record->length >> 24)};
    if (write_part(table, &record->kind, 1) && write_part(table, length, sizeof length))
      write_part(table, record->data, record->length);
  }
  ZqLogFil_Release(table, kLogTrace, &error);
}

// The job folder is made first when the job has none yet, so that the copy
// never lands in the current folder.
PRINTJOURNAL_API void ZqLog_DownloadFile(LogTbl* table, void*, const char* resource) {
  if (table == nullptr || resource == nullptr || *resource == '\0') return;
  uint32_t error = 0;
  if (!printjournal::ensure_job_folder(table, &error)) {
    ZqLog_LogErrSet(table, 0, error);
    return;
  }
  if ((table->flags & kLogCollectionMode) != 0 && !worth_copying(table, resource)) return;
  char found[kZqPathBuffer] = {};
  char local[kZqPathBuffer] = {};
  if (ZqGetLocalFile(table->context, nullptr, resource, nullptr, found, table->folder, nullptr, local,
                     kCopyLocalFilesToo, &error) != 1)
    ZqLog_LogErrSet(table, 0, error);
}
