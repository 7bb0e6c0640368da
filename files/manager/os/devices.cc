#include "files/manager/os/devices.h"

#include "files/manager/os/os_file.h"

namespace filekeeper {
namespace {

FmResultCode read_once(OsFile& file, uint8_t* buffer, uint32_t room, uint32_t& done) {
  done = 0;
  set_current_os_file(&file);
  if (!file.calls.read_file(file.handle, buffer, room, &done, nullptr)) return system_error_code(os_last_error());
  return kFmOk;
}

}  // namespace

FmResultCode os_device_write(OsFile& file, const void* buffer, uint16_t count) {
  uint32_t done = 0;
  set_current_os_file(&file);
  if (!file.calls.write_file(file.handle, buffer, count, &done, nullptr)) return system_error_code(os_last_error());
  if (done < count) return kFmShortWrite;
  file.flags |= kOsUnflushed;
  return kFmOk;
}

FmResultCode os_device_read(OsFile& file, void* buffer, uint16_t& count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  uint32_t room = count;
  count = 0;
  if (file.device_type == kDeviceTerminal) {
    uint32_t total = 0;
    while (total < room) {
      uint32_t done = 0;
      if (FmResultCode code = read_once(file, bytes + total, room - total, done); code != kFmOk) return code;
      if (done == 0) break;
      total += done;
    }
    count = static_cast<uint16_t>(total);
    return kFmOk;
  }
  uint32_t done = 0;
  FmResultCode code = read_once(file, bytes, room, done);
  count = static_cast<uint16_t>(done);
  return code;
}

}  // namespace filekeeper
