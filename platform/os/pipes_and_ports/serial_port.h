// Serial and parallel ports used as files. A port is named as the system
// names it ("COM2", without the colon); `COBPLAT_PORT_<NAME>` names the
// device that serves it (for example COBPLAT_PORT_COM2=/dev/ttyUSB0),
// else COMn is /dev/ttyS<n-1> and LPTn /dev/lp<n-1>. Line settings come
// from the "ports" section of the profile file (`COBPLAT_PROFILE`, default
// $HOME/.config/cobrt/win.ini) in the mode-string form: "9600,n,8,1",
// optionally with a fifth field for flow control ('x' XON/XOFF, 'p'
// hardware).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

enum class FlowControl { kNone, kSoftware, kHardware };

struct LineSettings {
  uint32_t baud = 0;
  char parity = 'n';      // n, e, o, m, s
  uint8_t data_bits = 8;  // 5 to 8
  uint8_t stop_bits = 1;  // 1, or 2 (1.5 is taken as 2)
};

// The device path of a port name, or nothing for a name that is no port.
std::optional<std::string> port_device_path(std::string_view port);
// The value of `key` in the section "ports" of the profile file.
std::optional<std::string> port_profile_value(std::string_view key);
// A mode string ("COM2:9600,n,8,1" or "9600,n,8,1", or the keyword form
// "baud=9600 parity=n data=8 stop=1") read as line settings; nothing when
// it does not describe a line.
std::optional<LineSettings> parse_line_settings(std::string_view mode);

// Opens a port for reading and writing as a file handle of this layer (it
// never becomes the process's controlling terminal); -1 (with last_error
// set) when it cannot be opened.
int32_t open_port(const std::string& path);
// Whether the handle is a port whose line settings can be read.
bool port_line_readable(int32_t handle);
// Sets the line to raw bytes with the settings and flow control given;
// false when the system refuses them.
bool apply_line_settings(int32_t handle, const LineSettings& settings, FlowControl flow);
// The line's settings as they stand, for tests and diagnosis.
std::optional<LineSettings> current_line_settings(int32_t handle, FlowControl* flow = nullptr);
// Bytes written to the port that have not gone out yet (0 when unknown).
uint32_t port_output_queued(int32_t handle);
// Waits up to `milliseconds` for bytes to read; true when there are some.
bool port_wait_readable(int32_t handle, uint32_t milliseconds);

}  // namespace platform::os
