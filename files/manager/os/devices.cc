/*
 * Opens serial ports and moves bytes to and from devices through the file's own call table.
 * os_open_port stores the descriptor and the device type in the file, and the read and write
 * functions later choose their path by that type. Port waits go through wait_until, which polls
 * the termination flag and runs inside the hook in wait_around if one is set. The file is made
 * current before each call through the table.
 */
#include "files/manager/os/devices.h"

#include <cstring>
#include <string>

#include "files/manager/library/termination.h"
#include "platform/os/pipes_and_ports/serial_port.h"
#include "platform/os/time/tick_clock.h"

namespace filekeeper {
namespace os = platform::os;
namespace {

// The most asked of a port in one read: a request for 200 bytes takes at least three reads, of 80,
// 80 and 40.
constexpr uint32_t kPortChunk = 80;
constexpr uint32_t kPollSlice = 100;   // ms between looks at the termination flag
constexpr uint32_t kClockTick = 16;    // ms: one tick of the system clock
constexpr uint32_t kMostProfileText = 80;

// Shared by all files; null means that waits run directly. A hook must run the wait it is given
// before it returns, because the wait refers to local variables of wait_until, and a wait that
// never ran would count as ready.
DeviceWaitAround wait_around = nullptr;

// Waits until `ready` holds, the mutex let go meanwhile; false when the
// termination flag ended the wait.
bool wait_until(const std::function<bool()>& ready) {
  bool terminated = false;
  auto wait = [&] {
    // The condition is tested before the flag, so a device that is ready wins over a pending
    // termination. The loop has no pause of its own: `ready` must wait a little itself, or this
    // spins.
    while (!ready()) {
      if (termination_requested()) {
        terminated = true;
        return;
      }
    }
  };
  if (wait_around != nullptr) {
    wait_around(wait);
  } else {
    wait();
  }
  return !terminated;
}

FmResultCode read_once(OsFile& file, uint8_t* buffer, uint32_t room, uint32_t& done) {
  done = 0;
  // The table's functions get only the handle, so the file has to be announced before the call.
  set_current_os_file(&file);
  if (!file.calls.read_file(file.handle, buffer, room, &done, nullptr)) return system_error_code(os_last_error());
  return kFmOk;
}

int32_t fd_of(const OsFile& file) { return static_cast<int32_t>(file.handle); }

// Reads until the room is full, the line hangs up or a chunk starts with CR or LF. On failure
// `total` still counts the bytes of earlier chunks.
FmResultCode read_port(OsFile& file, uint8_t* bytes, uint32_t room, uint32_t& total) {
  total = 0;
  while (total < room) {
    int32_t fd = fd_of(file);
    // The first look does not wait, so input already there is read without going through the hook.
    if (!os::port_wait_readable(fd, 0) && !wait_until([fd] { return os::port_wait_readable(fd, kPollSlice); })) {
      return kFmSystemErrorClass;
    }
    uint32_t done = 0;
    uint32_t chunk = room - total < kPortChunk ? room - total : kPortChunk;
    // A failed read during termination is reported as the termination, not as a fault of the line.
    if (read_once(file, bytes + total, chunk, done) != kFmOk) {
      if (termination_requested()) return kFmSystemErrorClass;
      // The line's error state cannot be cleared here: the line failed.
      return kFmPortErrorClass;
    }
    if (done == 0) break;  // the line hung up
    // Tested before `total` moves on, while it still points at the chunk's first byte. The line
    // end itself is counted: chunks "AB" and "\r" give 3 bytes.
    bool line_start = bytes[total] == '\r' || bytes[total] == '\n';
    total += done;
    if (line_start) break;
  }
  return kFmOk;
}

// The mode string of a port's profile value: the port name, a colon and
// the value up to its fifth comma-separated field, which goes to `fifth`.
std::string mode_text(const std::string& port, std::string value, std::string& fifth) {
  int commas = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    // For port COM1, "9600,n,8,1,x" is cut at its fourth comma: the text becomes "COM1:9600,n,8,1"
    // and `fifth` becomes "x". With fewer commas the value stays whole and `fifth` is not touched.
    if (value[i] == ',' && ++commas == 4) {
      fifth = value.substr(i + 1);
      value.erase(i);
      break;
    }
  }
  std::string text = port + ":" + value;
  if (text.size() > kMostProfileText) text.resize(kMostProfileText);
  return text;
}

}  // namespace

void set_device_wait_around(DeviceWaitAround around) { wait_around = around; }

FmResultCode os_open_port(OsFile& file, uint32_t& device_flags) {
  std::string port(file.working_name.data());
  // One closing colon is dropped, so "COM1:" and "COM1" open the same port; the profile lookup
  // puts it back.
  if (!port.empty() && port.back() == ':') port.pop_back();
  auto path = os::port_device_path(port);
  if (!path) return kFmPortRefused;
  int32_t fd = os::open_port(*path);
  if (fd < 0) return kFmPortRefused;
  os::FlowControl flow = os::FlowControl::kNone;
  // The current settings are read first because they are the fallback when the profile has no
  // entry or one that does not parse. If they cannot be read, the port is opened without being
  // configured.
  if (auto current = os::current_line_settings(fd, &flow)) {
    std::string fifth;
    auto value = os::port_profile_value(port + ":");
    auto settings = value ? os::parse_line_settings(mode_text(port, *value, fifth)) : std::nullopt;
    if (settings) {
      // A profile entry decides the flow control alone: without a fifth field starting with x or p
      // it is switched off, whatever the line used before.
      flow = !fifth.empty() && (fifth[0] == 'x' || fifth[0] == 'X')   ? os::FlowControl::kSoftware
             : !fifth.empty() && (fifth[0] == 'p' || fifth[0] == 'P') ? os::FlowControl::kHardware
                                                                      : os::FlowControl::kNone;
    }
    // Without a profile entry the line keeps its settings, as raw bytes.
    os::apply_line_settings(fd, settings ? *settings : *current, flow);
  }
  // The file is changed only from here on, so a refused port leaves it as it was.
  file.handle = static_cast<OsHandle>(fd);
  file.state |= kOsOpen;
  file.device_type = kDevicePort;
  device_flags |= 0x01;
  return kFmOk;
}

FmResultCode os_device_write(OsFile& file, const void* buffer, uint16_t count) {
  if (file.device_type == kDevicePort) {
    int32_t fd = fd_of(file);
    // Earlier output must have left the port before more is written. Between looks it sleeps one
    // tick, and a termination ends the wait with nothing written.
    bool drained = wait_until([fd] {
      if (os::port_output_queued(fd) == 0) return true;
      os::sleep_ms(kClockTick);
      return false;
    });
    if (!drained) return kFmSystemErrorClass;
  }
  uint32_t done = 0;
  set_current_os_file(&file);
  if (!file.calls.write_file(file.handle, buffer, count, &done, nullptr)) {
    return file.device_type == kDevicePort ? kFmPortErrorClass : system_error_code(os_last_error());
  }
  // A write taken only in part is reported, not continued.
  if (done < count) return kFmShortWrite;
  file.flags |= kOsUnflushed;
  return kFmOk;
}

// `count` holds the room on entry and the bytes read on return, also when an error follows some
// successful reads.
FmResultCode os_device_read(OsFile& file, void* buffer, uint16_t& count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  uint32_t room = count;
  count = 0;
  uint32_t total = 0;
  FmResultCode code = kFmOk;
  if (file.device_type == kDevicePort) {
    code = read_port(file, bytes, room, total);
  } else if (file.device_type == kDeviceTerminal) {
    // A terminal is read until the room is full or a read brings nothing; other devices that are
    // not ports get a single read.
    while (total < room) {
      uint32_t done = 0;
      if ((code = read_once(file, bytes + total, room - total, done)) != kFmOk || done == 0) break;
      total += done;
    }
  } else {
    code = read_once(file, bytes, room, total);
  }
  // The cast loses nothing, since the room came from a 16-bit count.
  count = static_cast<uint16_t>(total);
  return code;
}

}  // namespace filekeeper
