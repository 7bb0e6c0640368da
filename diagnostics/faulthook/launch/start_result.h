// The result of a tool start and the detail text its message carries.
#pragma once

#include <cstddef>
#include <cstdint>

namespace faulthook {

enum StartResult : int32_t {
  kAttached = 0,
  kSettingRefused = 1,
  kLogonFailed = 2,
  kSystemCallFailed = 3,
  kServiceNotRunning = 4,
  kServiceBusy = 5,
  kToolEnded = 6,
  kNoSignal = 7,
  kRemoteLookupFailed = 8,
  kRemoteRefused = 9,
  kNetworkError = 10,
};

inline constexpr size_t kDetailBytes = 5200;

// A detail buffer, filled without allocating (the signal handler fills one).
struct Detail {
  char text[kDetailBytes] = {};
  size_t used = 0;
  void clear() {
    used = 0;
    text[0] = '\0';
  }
  void append(const char* part);
  void append_hex(uint32_t value);
};

// "API=<function>, CODE=<error in hexadecimal>" after `prefix`.
void api_detail(Detail& detail, const char* prefix, const char* function, uint32_t code);

}  // namespace faulthook
