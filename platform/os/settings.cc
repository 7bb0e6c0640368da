#include "platform/os/settings.h"

#include <cstdlib>

namespace platform::os {

std::optional<std::string> environment_value(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> setting(std::string_view suffix) {
  std::string name = "COBPLAT_";
  name.append(suffix);
  return environment_value(name.c_str());
}

bool fault_injected(std::string_view point) {
  auto faults = setting("FAULT");
  if (!faults) return false;
  std::string_view list = *faults;
  while (!list.empty()) {
    auto comma = list.find(',');
    if (list.substr(0, comma) == point) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace platform::os
