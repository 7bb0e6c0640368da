// The operation log of one data file ("@ZEV_COBFS_LOG"): a binary file into
// which the file manager writes every request about the file and its answer,
// and the logging wrappers every system call made on it.
//
// File: stop code (4 bytes, 0 while active; 20,000 when the maximum cannot
// hold a record, else the system error that stopped it), maximum size (4),
// then records: computer name length, process id, thread id (4 each), local
// time (8 x 16 bits), kind (1 request, 2 answer, 3 call before, 4 call
// after), body length (4), the computer name, the body (message and record
// data, or the call record), each zero-padded to 4 bytes, and the record's
// own length (4). Numbers are little-endian.
#pragma once

#include <cstdint>
#include <string>

namespace filekeeper {

struct OsFile;

inline constexpr uint32_t kLogClassSystemCall = 2;
inline constexpr uint8_t kLogMessages = 0x01;
inline constexpr uint8_t kLogSystemCalls = 0x02;
inline constexpr uint32_t kLogStopTooSmall = 20000;

// Fills the log fields of `file` when the setting names it (by the last
// component of its full path, without regard to case).
void read_operation_log_setting(OsFile& file);
void free_operation_log_setting(OsFile& file);

// The settings of one log, copied so that they outlive the file record (a
// CLOSE's answer is logged after its file is gone).
struct LogTarget {
  uint8_t flags = 0;
  std::string path;
  std::string computer;
  uint32_t max = 0;
};
LogTarget log_target_of(const OsFile& file);

// Writes a request (kind 1) or answer (kind 2) record: the whole message and
// the record data its length parameter names. `indexed_minimum` is the
// minimum record length that DELETE and START requests of an indexed file
// carry. True when written.
bool write_message_record(const LogTarget& target, const uint8_t* message, uint32_t capacity,
                          const void* record_area, uint32_t indexed_minimum);
bool write_call_record(const LogTarget& target, const uint8_t* record, uint32_t length, uint32_t phase);

// Where the logging wrappers hand their records. Tests install a recorder;
// by default the records go to the current file's operation log.
using OperationLogWriter = void (*)(const uint8_t* record, uint32_t record_class, OsFile* file,
                                    uint32_t phase, uint32_t length);
void set_operation_log_writer(OperationLogWriter writer);
void write_operation_log(const uint8_t* record, uint32_t record_class, OsFile* file, uint32_t phase,
                         uint32_t length);

}  // namespace filekeeper
