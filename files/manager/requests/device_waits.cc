// A port's waits (for its output queue to drain, for bytes to read) let go
// of the file manager's mutex, so that other threads' file operations go on
// meanwhile; the request being served is kept aside and put back after,
// because those operations use the process's current message and file.
#include "files/manager/filekeeper.h"
#include "files/manager/os/devices.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/message_internal.h"

namespace filekeeper {
namespace {

void around_device_wait(const std::function<void()>& wait) {
  CurrentFile file = current_file();
  OsFile* os_file = current_os_file();
  uint8_t function = current_request_function();
  std::vector<uint8_t> message = save_message_state();
  bool released = UnlockMuObject(nullptr);
  wait();
  if (released) LockMuObject(-1, nullptr);
  current_file() = file;
  set_current_os_file(os_file);
  set_current_request_function(function);
  restore_message_state(message);
}

const bool installed_at_load = [] {
  set_device_wait_around(around_device_wait);
  return true;
}();

}  // namespace
}  // namespace filekeeper
