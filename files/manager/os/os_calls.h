// The ten operating-system calls through which every file operation goes.
// Each OsFile carries a table of them, bound either to the system (below) or
// to the logging wrappers, which record every call in the file's operation
// log. The calls keep the shape of the original system's file calls, because
// the operation log records their arguments word by word; errors are that
// system's error numbers, kept per thread (os_last_error).
#pragma once

#include <cstdint>

namespace filekeeper {

using OsHandle = uint32_t;
inline constexpr OsHandle kInvalidOsHandle = 0xFFFFFFFF;

// Desired access, share mode and creation disposition of create_file.
inline constexpr uint32_t kGenericRead = 0x80000000;
inline constexpr uint32_t kGenericWrite = 0x40000000;
inline constexpr uint32_t kFileShareRead = 0x1;
inline constexpr uint32_t kFileShareWrite = 0x2;
inline constexpr uint32_t kCreateNew = 1;
inline constexpr uint32_t kCreateAlways = 2;
inline constexpr uint32_t kOpenExisting = 3;
inline constexpr uint32_t kNormalAttributes = 0x80;
// Move methods of set_file_pointer; its failure value.
inline constexpr uint32_t kFileBegin = 0;
inline constexpr uint32_t kFileCurrent = 1;
inline constexpr uint32_t kFileEnd = 2;
inline constexpr uint32_t kInvalidSetFilePointer = 0xFFFFFFFF;
// Flags of lock_file_ex.
inline constexpr uint32_t kLockFailImmediately = 0x1;
inline constexpr uint32_t kLockExclusive = 0x2;

// The offset of a lock_file_ex or unlock_file_ex range.
struct OsOverlapped {
  uint32_t offset_low;
  uint32_t offset_high;
};

struct OsCallTable {
  OsHandle (*create_file)(const char* name, uint32_t access, uint32_t share, void* security,
                          uint32_t disposition, uint32_t attributes, OsHandle template_file);
  int32_t (*close_handle)(OsHandle handle);
  int32_t (*read_file)(OsHandle handle, void* buffer, uint32_t count, uint32_t* done, void* overlapped);
  int32_t (*write_file)(OsHandle handle, const void* buffer, uint32_t count, uint32_t* done,
                        void* overlapped);
  int32_t (*lock_file)(OsHandle handle, uint32_t offset_low, uint32_t offset_high, uint32_t length_low,
                       uint32_t length_high);
  int32_t (*unlock_file)(OsHandle handle, uint32_t offset_low, uint32_t offset_high,
                         uint32_t length_low, uint32_t length_high);
  uint32_t (*set_file_pointer)(OsHandle handle, int32_t distance_low, int32_t* distance_high,
                               uint32_t method);
  int32_t (*lock_file_ex)(OsHandle handle, uint32_t flags, uint32_t reserved, uint32_t length_low,
                          uint32_t length_high, OsOverlapped* overlapped);
  int32_t (*unlock_file_ex)(OsHandle handle, uint32_t reserved, uint32_t length_low,
                            uint32_t length_high, OsOverlapped* overlapped);
  int32_t (*flush_file_buffers)(OsHandle handle);
};

// The calls bound to the system. Locks never wait in the system: a lock that
// would have to wait is refused with error 33 and the caller polls, so that
// the termination flag can end the wait.
const OsCallTable& system_calls();
// The calls bound to the logging wrappers.
const OsCallTable& logged_calls();

// One positioned read through the system, for a file whose calls are bound
// to the system: the work of a seek and a read in one call, leaving the file
// pointer where it was. Fails like read_file.
int32_t read_file_at(OsHandle handle, uint64_t offset, void* buffer, uint32_t count, uint32_t* done);
// Whether a table's reads and seeks are the system's own, unlogged.
bool reads_bound_to_system(const OsCallTable& calls);
// The same for writes: one positioned write, the file pointer left where it
// was; fails like write_file.
int32_t write_file_at(OsHandle handle, uint64_t offset, const void* buffer, uint32_t count, uint32_t* done);
bool writes_bound_to_system(const OsCallTable& calls);

uint32_t os_last_error();
void set_os_last_error(uint32_t error);

}  // namespace filekeeper
