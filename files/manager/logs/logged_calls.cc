// The logging wrappers of the ten file calls. Each one records its arguments
// (phase 1), makes the call, records the result (phase 2) and gives back
// exactly what the plain call gave, its error included. Records are 32-bit
// little-endian words: the call kind, the record length, then the words of
// the call; pointers are logged as their low 32 bits.
#include <cstring>
#include <vector>

#include "files/manager/filekeeper.h"
#include "files/manager/logs/operation_log.h"
#include "files/manager/os/os_calls.h"
#include "files/manager/os/os_file.h"

namespace filekeeper {
namespace {

constexpr uint32_t kMaxLoggedData = 32768;
constexpr uint32_t kMaxLoggedName = 1024;

OperationLogWriter log_writer = nullptr;

enum CallKind : uint32_t {
  kCreateFileCall = 1, kCloseHandleCall, kReadFileCall, kWriteFileCall, kSetFilePointerCall,
  kLockFileCall, kUnlockFileCall, kLockFileExCall, kUnlockFileExCall, kFlushFileBuffersCall,
};

uint32_t word_of(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

class Record {
 public:
  Record(uint32_t kind) { words({kind, 0}); }
  Record& words(std::initializer_list<uint32_t> values) {
    for (uint32_t value : values) {
      for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    return *this;
  }
  Record& data(const void* source, uint32_t count) {
    auto* p = static_cast<const uint8_t*>(source);
    if (count != 0) bytes_.insert(bytes_.end(), p, p + count);
    return *this;
  }
  // The result, and the error when the call reported failure.
  Record& outcome(uint32_t result, bool failed) {
    words({result});
    if (failed) words({os_last_error()});
    return *this;
  }
  void write(uint32_t phase) {
    uint32_t length = static_cast<uint32_t>(bytes_.size());
    for (int i = 0; i < 4; ++i) bytes_[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    write_operation_log(bytes_.data(), kLogClassSystemCall, current_os_file(), phase, length);
  }

 private:
  std::vector<uint8_t> bytes_;
};

uint32_t logged_count(uint32_t count) { return count < kMaxLoggedData ? count : kMaxLoggedData; }

// Makes the call with the error of the logging kept out of the caller's
// sight: the error the call left is restored after the phase-2 record.
template <typename Call, typename After>
auto logged(Record before, Call&& call, After&& after) {
  before.write(1);
  auto result = call();
  uint32_t error = os_last_error();
  after(result).write(2);
  set_os_last_error(error);
  return result;
}

}  // namespace

void set_operation_log_writer(OperationLogWriter writer) { log_writer = writer; }

void write_operation_log(const uint8_t* record, uint32_t record_class, OsFile* file, uint32_t phase,
                         uint32_t length) {
  if (log_writer != nullptr) return log_writer(record, record_class, file, phase, length);
  if (file != nullptr && (file->log_flags & kLogSystemCalls)) {
    write_call_record(log_target_of(*file), record, length, phase);
  }
}

namespace {

uint32_t create_file_logged(const char* name, uint32_t access, uint32_t share, void* security,
                            uint32_t disposition, uint32_t attributes, uint32_t template_file) {
  uint32_t name_length = 0;
  while (name_length < kMaxLoggedName && name[name_length] != 0) ++name_length;
  Record before(kCreateFileCall);
  before.words({word_of(name), access, share, word_of(security), disposition, attributes, template_file})
      .data(name, name_length);
  return logged(
      before,
      [&] {
        return system_calls().create_file(name, access, share, security, disposition, attributes,
                                          template_file);
      },
      [](uint32_t handle) { return Record(kCreateFileCall).outcome(handle, handle == kInvalidOsHandle); });
}

int32_t close_handle_logged(uint32_t handle) {
  return logged(
      Record(kCloseHandleCall).words({handle}), [&] { return system_calls().close_handle(handle); },
      [](int32_t ok) { return Record(kCloseHandleCall).outcome(static_cast<uint32_t>(ok), ok == 0); });
}

int32_t read_file_logged(uint32_t handle, void* buffer, uint32_t count, uint32_t* done, void* overlapped) {
  Record before(kReadFileCall);
  before.words({handle, word_of(buffer), count, done ? *done : 0, word_of(overlapped)})
      .data(buffer, logged_count(count));
  return logged(
      before, [&] { return system_calls().read_file(handle, buffer, count, done, overlapped); },
      [&](int32_t ok) {
        Record after(kReadFileCall);
        if (ok == 0) return std::move(after.words({0, os_last_error()}));
        uint32_t read = done ? *done : 0;
        return std::move(after.words({1, read}).data(buffer, logged_count(read)));
      });
}

int32_t write_file_logged(uint32_t handle, const void* buffer, uint32_t count, uint32_t* done,
                          void* overlapped) {
  Record before(kWriteFileCall);
  before.words({handle, word_of(buffer), count, done ? *done : 0, word_of(overlapped)})
      .data(buffer, logged_count(count));
  return logged(
      before, [&] { return system_calls().write_file(handle, buffer, count, done, overlapped); },
      [&](int32_t ok) {
        return std::move(Record(kWriteFileCall)
                             .words({static_cast<uint32_t>(ok), ok != 0 ? (done ? *done : 0) : os_last_error()}));
      });
}

uint32_t set_file_pointer_logged(uint32_t handle, int32_t distance_low, int32_t* distance_high,
                                 uint32_t method) {
  Record before(kSetFilePointerCall);
  before.words({handle, static_cast<uint32_t>(distance_low), word_of(distance_high), method});
  if (distance_high != nullptr) before.words({static_cast<uint32_t>(*distance_high)});
  return logged(
      before, [&] { return system_calls().set_file_pointer(handle, distance_low, distance_high, method); },
      [](uint32_t position) {
        return Record(kSetFilePointerCall).outcome(position, position == kInvalidSetFilePointer);
      });
}

int32_t lock_file_logged(uint32_t kind, uint32_t handle, uint32_t offset_low, uint32_t offset_high,
                         uint32_t length_low, uint32_t length_high) {
  Record before(kind);
  before.words({handle, offset_low, offset_high, length_low, length_high});
  return logged(
      before,
      [&] {
        return kind == kLockFileCall
                   ? system_calls().lock_file(handle, offset_low, offset_high, length_low, length_high)
                   : system_calls().unlock_file(handle, offset_low, offset_high, length_low, length_high);
      },
      [&](int32_t ok) { return Record(kind).outcome(static_cast<uint32_t>(ok), ok == 0); });
}

int32_t lock_file_ex_logged(uint32_t handle, uint32_t flags, uint32_t reserved, uint32_t length_low,
                            uint32_t length_high, OsOverlapped* overlapped) {
  Record before(kLockFileExCall);
  before.words({handle, flags, reserved, length_low, length_high, overlapped->offset_low,
                overlapped->offset_high});
  return logged(
      before,
      [&] { return system_calls().lock_file_ex(handle, flags, reserved, length_low, length_high, overlapped); },
      [](int32_t ok) { return Record(kLockFileExCall).outcome(static_cast<uint32_t>(ok), ok == 0); });
}

int32_t unlock_file_ex_logged(uint32_t handle, uint32_t reserved, uint32_t length_low, uint32_t length_high,
                              OsOverlapped* overlapped) {
  Record before(kUnlockFileExCall);
  before.words({handle, reserved, length_low, length_high, overlapped->offset_low, overlapped->offset_high});
  return logged(
      before,
      [&] { return system_calls().unlock_file_ex(handle, reserved, length_low, length_high, overlapped); },
      [](int32_t ok) { return Record(kUnlockFileExCall).outcome(static_cast<uint32_t>(ok), ok == 0); });
}

int32_t flush_file_buffers_logged(uint32_t handle) {
  return logged(
      Record(kFlushFileBuffersCall).words({handle}), [&] { return system_calls().flush_file_buffers(handle); },
      [](int32_t ok) { return Record(kFlushFileBuffersCall).outcome(static_cast<uint32_t>(ok), ok == 0); });
}

int32_t lock_file_plain(uint32_t h, uint32_t ol, uint32_t oh, uint32_t ll, uint32_t lh) {
  return lock_file_logged(kLockFileCall, h, ol, oh, ll, lh);
}
int32_t unlock_file_plain(uint32_t h, uint32_t ol, uint32_t oh, uint32_t ll, uint32_t lh) {
  return lock_file_logged(kUnlockFileCall, h, ol, oh, ll, lh);
}

constexpr OsCallTable kLoggedCalls = {
    create_file_logged,  close_handle_logged,     read_file_logged,    write_file_logged,
    lock_file_plain,     unlock_file_plain,       set_file_pointer_logged,
    lock_file_ex_logged, unlock_file_ex_logged,   flush_file_buffers_logged};

}  // namespace

const OsCallTable& logged_calls() { return kLoggedCalls; }

}  // namespace filekeeper

using namespace filekeeper;

uint32_t _Karnell_CreateFile(const char* name, uint32_t access, uint32_t share, void* security,
                             uint32_t disposition, uint32_t attributes, uint32_t template_file) {
  return create_file_logged(name, access, share, security, disposition, attributes, template_file);
}
int32_t _Karnell_CloseHandle(uint32_t handle) { return close_handle_logged(handle); }
int32_t _Karnell_ReadFile(uint32_t handle, void* buffer, uint32_t count, uint32_t* done, void* overlapped) {
  return read_file_logged(handle, buffer, count, done, overlapped);
}
int32_t _Karnell_WriteFile(uint32_t handle, const void* buffer, uint32_t count, uint32_t* done,
                           void* overlapped) {
  return write_file_logged(handle, buffer, count, done, overlapped);
}
uint32_t _Karnell_SetFilePointer(uint32_t handle, int32_t distance_low, int32_t* distance_high,
                                 uint32_t method) {
  return set_file_pointer_logged(handle, distance_low, distance_high, method);
}
int32_t _Karnell_LockFile(uint32_t handle, uint32_t offset_low, uint32_t offset_high, uint32_t length_low,
                          uint32_t length_high) {
  return lock_file_plain(handle, offset_low, offset_high, length_low, length_high);
}
int32_t _Karnell_UnlockFile(uint32_t handle, uint32_t offset_low, uint32_t offset_high, uint32_t length_low,
                            uint32_t length_high) {
  return unlock_file_plain(handle, offset_low, offset_high, length_low, length_high);
}
int32_t _Karnell_LockFileEx(uint32_t handle, uint32_t flags, uint32_t reserved, uint32_t length_low,
                            uint32_t length_high, void* overlapped) {
  return lock_file_ex_logged(handle, flags, reserved, length_low, length_high,
                             static_cast<OsOverlapped*>(overlapped));
}
int32_t _Karnell_UnlockFileEx(uint32_t handle, uint32_t reserved, uint32_t length_low, uint32_t length_high,
                              void* overlapped) {
  return unlock_file_ex_logged(handle, reserved, length_low, length_high,
                               static_cast<OsOverlapped*>(overlapped));
}
int32_t _Karnell_FlushFileBuffers(uint32_t handle) { return flush_file_buffers_logged(handle); }
