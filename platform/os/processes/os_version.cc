#include "platform/os/processes/os_version.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/os/settings/settings.h"
#include "platform/os/errors/system_error.h"

namespace platform::os {

std::optional<OsVersion> os_version() {
  if (fault_injected("os_version")) {
    set_last_error(ENOSYS);
    return std::nullopt;
  }
  OsVersion version{6, 1, 7601, true, "Service Pack 1"};
  if (auto text = setting("OS_VERSION")) {
    std::string value = *text;
    if (value.rfind("9x:", 0) == 0) {
      version.nt_family = false;
      value.erase(0, 3);
    }
    unsigned major = 0, minor = 0, build = 0;
    if (std::sscanf(value.c_str(), "%u.%u.%u", &major, &minor, &build) >= 1) {
      version.major = major;
      version.minor = minor;
      version.build = build;
      // A service-pack text may follow the numbers after one blank.
      const size_t blank = value.find(' ');
      version.service_pack = blank == std::string::npos ? std::string() : value.substr(blank + 1);
    }
  }
  return version;
}

}  // namespace platform::os
