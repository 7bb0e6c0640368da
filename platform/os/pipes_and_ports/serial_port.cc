/*
 * Finds the device behind a port name, reads mode strings and puts the line settings they describe
 * on an open handle. The path from port_device_path goes to open_port; a mode string, such as one
 * port_profile_value finds, goes through parse_line_settings to apply_line_settings. That last
 * step relies on the ranges the parser has checked. Nothing is kept between calls: the environment
 * and the profile are read anew each time.
 */
#include "platform/os/pipes_and_ports/serial_port.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

#include "platform/os/files/file.h"
#include "platform/os/settings/settings.h"
#include "platform/os/files/common_folders.h"

namespace platform::os {
namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

std::optional<uint32_t> number_of(std::string_view text) {
  // Nine digits at most keep the sum within 32 bits: 999999999 fits, while ten digits might not.
  if (text.empty() || text.size() > 9) return std::nullopt;
  uint32_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<uint32_t>(c - '0');
  }
  return n;
}

// Old mode strings give the first digits of the rate only.
uint32_t full_rate(uint32_t rate) {
  // "96" becomes 9600, while a rate written in full is not in this list and passes unchanged.
  switch (rate) {
    case 11: return 110;
    case 15: return 150;
    case 30: return 300;
    case 60: return 600;
    case 12: return 1200;
    case 24: return 2400;
    case 48: return 4800;
    case 96: return 9600;
    case 19: return 19200;
    default: return rate;
  }
}

// B0 stands for "no such rate" here, and valid() refuses a line on it. A rate added to this table
// must also join the list in baud_of, or it could be set but would read back as 0.
speed_t speed_of(uint32_t baud) {
  static constexpr std::pair<uint32_t, speed_t> kSpeeds[] = {
      {110, B110},     {150, B150},     {300, B300},       {600, B600},       {1200, B1200},
      {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},   {38400, B38400},
      {57600, B57600}, {115200, B115200}, {230400, B230400},
  };
  for (auto [rate, speed] : kSpeeds) {
    if (rate == baud) return speed;
  }
  return B0;
}

uint32_t baud_of(speed_t speed) {
  for (uint32_t rate : {110u, 150u, 300u, 600u, 1200u, 2400u, 4800u, 9600u, 19200u, 38400u, 57600u, 115200u, 230400u}) {
    if (speed_of(rate) == speed) return rate;
  }
  return 0;
}

// Both mode forms end in this check. apply_line_settings indexes a table by the data bits, so the
// range 5 to 8 must hold.
bool valid(const LineSettings& s) {
  bool parity = s.parity == 'n' || s.parity == 'e' || s.parity == 'o' || s.parity == 'm' || s.parity == 's';
  return speed_of(s.baud) != B0 && parity && s.data_bits >= 5 && s.data_bits <= 8 && (s.stop_bits == 1 || s.stop_bits == 2);
}

// Words may come in any order, and a repeated key takes its last value. Keys left out keep the
// defaults, but the default rate of 0 is not valid, so "parity=e data=7" without a baud word is
// refused.
std::optional<LineSettings> keyword_form(std::string_view text) {
  LineSettings s;
  std::string words(text);
  for (char& c : words) {
    if (c == '\t') c = ' ';
  }
  size_t at = 0;
  bool any = false;
  while (at < words.size()) {
    size_t end = words.find(' ', at);
    std::string word = words.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? words.size() : end + 1;
    // Two blanks in a row give an empty word, which is passed over.
    if (word.empty()) continue;
    size_t equal = word.find('=');
    if (equal == std::string::npos) return std::nullopt;
    std::string key = upper(word.substr(0, equal));
    std::string value = word.substr(equal + 1);
    auto number = number_of(value);
    if (key == "BAUD" && number) {
      s.baud = full_rate(*number);
    } else if (key == "PARITY" && value.size() == 1) {
      s.parity = static_cast<char>(std::tolower(static_cast<unsigned char>(value[0])));
    } else if (key == "DATA" && number) {
      s.data_bits = static_cast<uint8_t>(*number);
    } else if (key == "STOP" && (value == "1" || value == "2" || value == "1.5")) {
      s.stop_bits = value == "1" ? 1 : 2;
    } else if (key != "XON" && key != "ODSR" && key != "OCTS" && key != "DTR" && key != "RTS" && key != "IDSR" &&
               key != "TO") {
      // A known key with an unusable value ends here too: "baud=fast" has no number and matches no
      // branch above. The handshake keys are accepted with whatever value they carry and change
      // nothing in the settings.
      return std::nullopt;
    }
    any = true;
  }
  if (!any || !valid(s)) return std::nullopt;
  return s;
}

std::string profile_path() {
  if (auto path = environment_value("COBPLAT_PROFILE")) return *path;
  // Without a home folder the profile is looked for below the current directory.
  return home_folder().value_or(".") + "/.config/cobrt/win.ini";
}

}  // namespace

std::optional<std::string> port_device_path(std::string_view port) {
  std::string name = upper(port);
  if (name.empty()) return std::nullopt;
  // The environment is asked before the name is examined, so it can serve names other than COM and
  // LPT and can redirect those as well.
  if (auto configured = environment_value(("COBPLAT_PORT_" + name).c_str())) return *configured;
  for (auto [prefix, device] : {std::pair{"COM", "/dev/ttyS"}, std::pair{"LPT", "/dev/lp"}}) {
    if (name.rfind(prefix, 0) != 0) continue;
    auto number = number_of(std::string_view(name).substr(3));
    // COM2 gives /dev/ttyS1. COM0 has no device before the first one and is no port, nor is
    // "COM2:", whose colon is not a digit.
    if (number && *number >= 1) return device + std::to_string(*number - 1);
  }
  return std::nullopt;
}

// The first matching key wins. A profile that cannot be opened yields no lines and so no value.
// Keys are compared whole without regard to case, so "COM2:" in the file is found only when the
// colon is asked for too.
std::optional<std::string> port_profile_value(std::string_view key) {
  std::ifstream in(profile_path());
  std::string wanted = upper(key);
  bool in_ports = false;
  for (std::string line; std::getline(in, line);) {
    std::string text = trimmed(line);
    if (text.empty() || text[0] == ';') continue;
    if (text.front() == '[') {
      in_ports = upper(text) == "[PORTS]";
      continue;
    }
    // Only the first equal sign divides the line, so a value in keyword form, "baud=9600
    // parity=n", comes back complete.
    size_t equal = text.find('=');
    if (!in_ports || equal == std::string::npos) continue;
    if (upper(trimmed(text.substr(0, equal))) == wanted) return trimmed(text.substr(equal + 1));
  }
  return std::nullopt;
}

std::optional<LineSettings> parse_line_settings(std::string_view mode) {
  std::string text = trimmed(mode);
  // A leading port name ("COM2:") belongs to the device, not to the line.
  if (size_t colon = text.find(':'); colon != std::string::npos) text = trimmed(text.substr(colon + 1));
  // An equal sign anywhere chooses the keyword form; the comma form has none.
  if (text.find('=') != std::string::npos) return keyword_form(text);
  std::vector<std::string> fields;
  // Empty fields are kept so that positions hold: "9600,,7" gives three fields, and the empty
  // parity stays at its default, n.
  for (size_t at = 0;;) {
    size_t comma = text.find(',', at);
    fields.push_back(trimmed(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  // A fifth field is allowed but not read, as LineSettings holds no flow control;
  // apply_line_settings takes that as its own argument.
  if (fields.empty() || fields.size() > 5) return std::nullopt;
  LineSettings s;
  auto rate = number_of(fields[0]);
  if (!rate) return std::nullopt;
  s.baud = full_rate(*rate);
  if (fields.size() > 1 && !fields[1].empty()) {
    if (fields[1].size() != 1) return std::nullopt;
    s.parity = static_cast<char>(std::tolower(static_cast<unsigned char>(fields[1][0])));
  }
  if (fields.size() > 2 && !fields[2].empty()) {
    auto bits = number_of(fields[2]);
    if (!bits) return std::nullopt;
    s.data_bits = static_cast<uint8_t>(*bits);
  }
  if (fields.size() > 3 && !fields[3].empty()) {
    if (fields[3] != "1" && fields[3] != "2" && fields[3] != "1.5") return std::nullopt;
    s.stop_bits = fields[3] == "1" ? 1 : 2;
  }
  if (!valid(s)) return std::nullopt;
  return s;
}

int32_t open_port(const std::string& path) {
  return file_open(path, kAccessReadWrite, kShareNone, Disposition::kOpenExisting);
}

bool port_line_readable(int32_t handle) {
  termios state{};
  // The call fails on a handle that is no terminal device, such as a plain file or a pipe.
  return tcgetattr(handle, &state) == 0;
}

bool apply_line_settings(int32_t handle, const LineSettings& settings, FlowControl flow) {
  termios state{};
  if (tcgetattr(handle, &state) != 0) return false;
  // This must come before the settings below: it forces eight bits without parity and would
  // overwrite them.
  cfmakeraw(&state);
  cfsetispeed(&state, speed_of(settings.baud));
  cfsetospeed(&state, speed_of(settings.baud));
  // The size is a field of several bits, so it is cleared first; seven bits merged into the eight
  // set above would still read as eight.
  state.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  // The line works without a carrier signal, and its receiver is switched on.
  state.c_cflag |= CLOCAL | CREAD;
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // The settings must have 5 to 8 data bits: 7 picks index 2, CS7.
  state.c_cflag |= kSizes[settings.data_bits - 5];
  if (settings.parity != 'n') state.c_cflag |= PARENB;
  if (settings.parity == 'o' || settings.parity == 'm') state.c_cflag |= PARODD;
  // CMSPAR turns odd parity into mark and even parity into space, which is why mark also sets
  // PARODD above.
  if (settings.parity == 'm' || settings.parity == 's') state.c_cflag |= CMSPAR;
  if (settings.stop_bits == 2) state.c_cflag |= CSTOPB;
  // Raw mode leaves IXOFF and IXANY alone, so an earlier user's flow control would otherwise
  // remain.
  state.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (flow == FlowControl::kSoftware) {
    state.c_iflag |= IXON | IXOFF;
    state.c_cc[VSTART] = 0x11;
    state.c_cc[VSTOP] = 0x13;
  }
  if (flow == FlowControl::kHardware) state.c_cflag |= CRTSCTS;
  // A blocking read waits for at least one byte, with no timer.
  state.c_cc[VMIN] = 1;
  state.c_cc[VTIME] = 0;
  return tcsetattr(handle, TCSANOW, &state) == 0;
}

std::optional<LineSettings> current_line_settings(int32_t handle, FlowControl* flow) {
  termios state{};
  if (tcgetattr(handle, &state) != 0) return std::nullopt;
  LineSettings s;
  // A speed outside the table is reported as 0, which parse_line_settings would not accept.
  s.baud = baud_of(cfgetospeed(&state));
  static constexpr std::pair<tcflag_t, uint8_t> kSizes[] = {{CS5, 5}, {CS6, 6}, {CS7, 7}, {CS8, 8}};
  for (auto [size, bits] : kSizes) {
    // The whole size field is compared, since CS5 may be zero and could not be tested as a bit.
    if ((state.c_cflag & CSIZE) == size) s.data_bits = bits;
  }
  bool odd = state.c_cflag & PARODD, mark_space = state.c_cflag & CMSPAR;
  s.parity = !(state.c_cflag & PARENB) ? 'n' : mark_space ? (odd ? 'm' : 's') : odd ? 'o' : 'e';
  s.stop_bits = (state.c_cflag & CSTOPB) ? 2 : 1;
  // Software flow control needs both directions on, and it is reported ahead of hardware when both
  // kinds are set.
  if (flow != nullptr) {
    *flow = (state.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF) ? FlowControl::kSoftware
            : (state.c_cflag & CRTSCTS)                     ? FlowControl::kHardware
                                                            : FlowControl::kNone;
  }
  return s;
}

uint32_t port_output_queued(int32_t handle) {
  int queued = 0;
  // A device without this query also gives 0, so 0 alone does not prove that everything went out.
  if (ioctl(handle, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
  return static_cast<uint32_t>(queued);
}

bool port_wait_readable(int32_t handle, uint32_t milliseconds) {
  pollfd entry{handle, POLLIN, 0};
  int ready = poll(&entry, 1, static_cast<int>(milliseconds));
  // A hang-up counts as readable, because a read then returns at once. A time-out or a failed poll
  // gives false.
  return ready > 0 && (entry.revents & (POLLIN | POLLHUP)) != 0;
}

}  // namespace platform::os
