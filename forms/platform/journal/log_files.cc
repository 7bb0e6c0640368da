// The log files of a job: opening a kind's file, the counted write with the
// job and 4 GiB limits, and closing.
#include <cstdio>
#include <cstring>

#include "forms/platform/files/file_services.h"
#include "forms/platform/journal/journal_internal.h"

namespace {

// Keeps one append stream per log kind in the table, at index kind - 1, from ZqLogFil_Ready until
// ZqLog_FileFClose. ZqLogFil_Emit hands a block to ZqLogFil_Write and to the audit entry. The
// write needs a stream that is already open, charges the length to the job and to the file before
// any byte goes out, and moves to the next numbered file when the current one is full. Outside
// preview trace, a failed open or write clears the file-output flags in the table, which stops
// later blocks for the job.
constexpr uint32_t kMiB = 1u << 20;
constexpr uint32_t kFileUnit = 1u << 30;
constexpr size_t kStreamBuffer = 65535;

constexpr const char* kOpenFailed = "It failed in the opening of the log file.";
constexpr const char* kWriteFailed = "It failed in the write of the log file.";
constexpr const char* kCloseFailed = "It failed in the close of the log file.";
constexpr const char* kJobLimit = "The log file exceeded the upper bound value of one job.";

bool valid_kind(int32_t kind) { return kind >= 1 && kind <= kLogKinds; }
bool preview_trace(const LogTbl* table) { return (table->flags & kLogPreviewTrace) != 0; }

void close_all_and_switch_off(LogTbl* table) {
  int32_t ignored = 0;
  ZqLog_AllFileClose(table, &ignored);
  printjournal::switch_file_output_off(table);
}

}  // namespace

PRINTJOURNAL_API int32_t ZqLogFil_ChargeJob(LogTbl* table, uint32_t length) {
  // The job total is kept as whole MiB plus a remainder below 1 MiB. With 1,000,000 bytes held, a
  // charge of 100,000 makes 1,100,000, which carries one MiB and leaves 51,424.
  uint32_t mib = table->job_mib + length / kMiB;
  uint32_t bytes = table->job_bytes + length % kMiB;
  if (bytes >= kMiB) {
    bytes -= kMiB;
    ++mib;
  }
  // The stored count is 16 bits wide and stops at 0xFFFF instead of wrapping; the limit check
  // below uses the uncapped sum.
  table->job_mib = static_cast<uint16_t>(mib > 0xFFFF ? 0xFFFF : mib);
  table->job_bytes = bytes;
  // Reaching the limit exactly is still allowed: with a limit of 10, a total of 10 MiB passes and
  // one byte more exceeds it.
  bool exceeded = mib > table->job_limit_mib || (mib == table->job_limit_mib && bytes > 0);
  if (!exceeded) return 0;
  close_all_and_switch_off(table);
  printjournal::warn(table, kJobLimit, 0);
  return -1;
}

namespace {

// Charges a write to a kind's file; true when the file passes 4 GiB.
bool charge_file(LogTbl* table, int slot, uint32_t length) {
  // The sum is 64 bits wide because a 32-bit length added to the held bytes may not fit in 32
  // bits.
  uint64_t sum = static_cast<uint64_t>(table->file_bytes[slot]) + length;
  if (sum < kFileUnit) {
    table->file_bytes[slot] = static_cast<uint32_t>(sum);
  } else {
    ++table->file_units[slot];
    table->file_bytes[slot] = static_cast<uint32_t>(sum - kFileUnit);
  }
  // Units are 1 GiB each, so four units and 0 bytes, exactly 4 GiB, still fit; one byte more
  // reports the file as full.
  return table->file_units[slot] > 4 || (table->file_units[slot] == 4 && table->file_bytes[slot] > 0);
}

FILE* open_kind(LogTbl* table, int32_t kind, int32_t* error) {
  int slot = kind - 1;
  // An open stream is reused, so calling this before each section costs nothing.
  if (table->streams[slot] != nullptr) return table->streams[slot];
  char name[32];
  // Prefix "PRT-" and number 7 give the name "PRT-007".
  std::snprintf(name, sizeof name, "%s%03d", table->prefixes[slot], table->file_numbers[slot]);
  ExZqFilCreatePath(table->folder, name, "TMP", table->paths[slot]);
  // Append mode keeps what an existing file of the same number already holds.
  FILE* stream = ExZqFilFOpen(table->paths[slot], "ab", error);
  if (stream == nullptr) {
    // Preview trace leaves the flags alone and logs no warning; the caller learns of the failure
    // from the null and from the error number.
    if (preview_trace(table)) return nullptr;
    printjournal::switch_file_output_off(table);
    printjournal::warn(table, kOpenFailed, *error);
    return nullptr;
  }
  int32_t ignored = 0;
  // The buffer has to be set before the first read or write on the stream; a null buffer lets the
  // C library allocate it.
  ExZqFilSetvbuf(stream, nullptr, _IOFBF, kStreamBuffer, &ignored);
  table->streams[slot] = stream;
  return stream;
}

}  // namespace

PRINTJOURNAL_API void ZqLogFil_Emit(LogTbl* table, const char* text, int32_t length, int32_t kind, int32_t* error,
                                    int32_t level) {
  // File and audit output are independent: either may be on without the other. The audit entry
  // gets the text without its length, so the text must end with a null, as the std::string blocks
  // passed by Section do. Lower levels matter more: an audit_level of 2 lets levels 1 and 2
  // through and holds back 3.
  if (length <= 0) return;
  if ((table->flags & kLogFileOutputMask) != 0)
    ZqLogFil_Write(table, kind, text, static_cast<uint32_t>(length), error);
  if ((table->flags & kLogAuditForwarding) != 0 && level <= table->audit_level && table->audit_entry != nullptr)
    table->audit_entry(0, 0x444C455A /* "ZELD" */, 1, 0x44010DAF, 1, 0x49525453 /* "STRI" */, text);
}

PRINTJOURNAL_API int32_t ZqLogFil_Write(LogTbl* table, int32_t kind, const void* bytes, uint32_t length,
                                        int32_t* error) {
  // A write never opens the first file itself: without an earlier successful ZqLogFil_Ready it
  // returns -1 and reports no error number.
  if (!valid_kind(kind) || table->streams[kind - 1] == nullptr) return -1;
  int slot = kind - 1;
  // The job limit applies in collection mode alone. The block that passes it is not written, and
  // by then the charge has closed all the files.
  if ((table->flags & kLogCollectionMode) != 0 && ZqLogFil_ChargeJob(table, length) != 0) return -1;
  if (charge_file(table, slot, length)) {
    if (preview_trace(table)) return -1;
    // The full file is closed before its number goes up, which empties the slot; open_kind would
    // otherwise return the old stream.
    ZqLog_FileFClose(table, kind, error);
    table->file_bytes[slot] = 0;
    table->file_units[slot] = 0;
    ++table->file_numbers[slot];          // 8 bits: 255 wraps to 0, which is appended to
    if (open_kind(table, kind, error) == nullptr) {
      close_all_and_switch_off(table);
      printjournal::warn(table, kOpenFailed, 0);
      return -1;
    }
  }
  uint32_t written = 0;
  ExZqFilFWrite(bytes, length, &written, table->streams[slot], error);
  if (written < length) {
    if (preview_trace(table)) return -1;
    int32_t number = *error;
    close_all_and_switch_off(table);
    printjournal::warn(table, kWriteFailed, number);
    return -1;
  }
  return 0;
}

// Returns 1 when the kind has an open stream, otherwise 0. Failures for the header kind are also
// recorded in the table for ZqLog_LogErrGet: as kind 0 when the folder is missing, as kind 1 when
// the open failed.
PRINTJOURNAL_API int32_t ZqLogFil_Ready(LogTbl* table, int32_t kind, int32_t* error) {
  if (!valid_kind(kind)) return 0;
  uint32_t folder_error = 0;
  if (!printjournal::ensure_job_folder(table, &folder_error)) {
    *error = static_cast<int32_t>(folder_error);
    if (kind == kLogHeader) ZqLog_LogErrSet(table, 0, folder_error);
    return 0;
  }
  if (open_kind(table, kind, error) == nullptr) {
    if (kind == kLogHeader) ZqLog_LogErrSet(table, 1, static_cast<uint32_t>(*error));
    return 0;
  }
  return 1;
}

// The stream stays open between sections; this just resets the error number.
PRINTJOURNAL_API void ZqLogFil_Release(LogTbl*, int32_t, int32_t* error) { *error = 0; }

PRINTJOURNAL_API int32_t ZqLog_FileFClose(LogTbl* table, int32_t kind, int32_t* error) {
  if (table == nullptr || !valid_kind(kind) || table->streams[kind - 1] == nullptr) return 0;
  FILE* stream = table->streams[kind - 1];
  // The slot is emptied before the close because a stream may not be used again after fclose, even
  // when that fails.
  table->streams[kind - 1] = nullptr;
  if (ExZqFilFClose(stream, error) == 0) return 0;
  if (!preview_trace(table)) printjournal::warn(table, kCloseFailed, *error);
  return -1;
}

// A failed close does not stop the loop: the remaining kinds and the in-use marker are still
// closed, and the result is -1.
PRINTJOURNAL_API int32_t ZqLog_AllFileClose(LogTbl* table, int32_t* error) {
  if (table == nullptr) return 0;
  int32_t result = 0;
  for (int32_t kind = 1; kind <= kLogKinds; ++kind)
    if (ZqLog_FileFClose(table, kind, error) != 0) result = -1;
  ZqLog_InUseMarkerClose(table);
  return result;
}

PRINTJOURNAL_API void ZqLog_InUseMarkerClose(LogTbl* table) {
  if (table == nullptr || table->in_use_marker == nullptr) return;
  int32_t ignored = 0;
  ExZqFilFClose(table->in_use_marker, &ignored);
  // Clearing the pointer makes a repeated call do nothing. The marker file is deleted after its
  // stream is closed, under the name that the deletion of old job folders looks for.
  table->in_use_marker = nullptr;
  char marker[kLogPathBuffer];
  ExZqFilCreatePath(table->folder, "ZELDPEXECUTE", "", marker);
  uint32_t delete_error = 0;
  ExZqFilDeleteFile(marker, &delete_error);
}
