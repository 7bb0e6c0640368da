// What the platform layer remembers about each open file handle: the access
// the caller asked for (the descriptor may allow more, so that exclusive
// byte-range locks can be taken) and the handle's own byte-range locks.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/os/files/file.h"

namespace platform::os {

struct OwnLock {
  uint64_t offset;  // folded below 2^63
  uint64_t length;
  bool exclusive;
};

struct HandleRecord {
  uint32_t access = 0;
  bool readable = false;   // the descriptor allows reading
  bool writable = false;   // the descriptor allows writing
  std::vector<OwnLock> locks;
};

// Runs `use` on the handle's record under the table's mutex; false when the
// handle is unknown (errno EBADF).
template <typename Use>
bool with_handle(FileHandle handle, Use&& use);

void remember_handle(FileHandle handle, const HandleRecord& record);
void forget_handle(FileHandle handle);

std::mutex& handle_table_mutex();
HandleRecord* find_handle(FileHandle handle);

template <typename Use>
bool with_handle(FileHandle handle, Use&& use) {
  std::lock_guard<std::mutex> guard(handle_table_mutex());
  HandleRecord* record = find_handle(handle);
  if (record == nullptr) return false;
  use(*record);
  return true;
}

}  // namespace platform::os
