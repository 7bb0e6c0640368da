// The operating-system version as the run-time classifies it. The port always
// reports the NT family, major version 6; COBPLAT_OS_VERSION ("major.minor[.build]",
// or "9x:major.minor[.build]" for the other family, optionally followed by a
// blank and a service-pack text) lets tests present another system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::os {

struct OsVersion {
  uint32_t major;
  uint32_t minor;
  uint32_t build;
  bool nt_family;
  std::string service_pack;
};

// Nothing when the query fails (last_error() set).
std::optional<OsVersion> os_version();

}  // namespace platform::os
