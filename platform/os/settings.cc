#include "platform/os/settings.h"

#include <cerrno>
#include <charconv>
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

namespace {

// The entry of COBPLAT_FAULT that names `point` (with its "=..." part), if
// any. Fault points sit on paths as hot as a block write or a mutex take,
// so the list is read where it lies and nothing is built unless it names
// the point.
std::optional<std::string> fault_entry(std::string_view point) {
  const char* faults = std::getenv("COBPLAT_FAULT");
  if (faults == nullptr) return std::nullopt;
  std::string_view list = faults;
  while (!list.empty()) {
    auto comma = list.find(',');
    std::string_view entry = list.substr(0, comma);
    if (entry.substr(0, entry.find('=')) == point) return std::string(entry);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return std::nullopt;
}

}  // namespace

bool fault_injected(std::string_view point) {
  auto entry = fault_entry(point);
  return entry && *entry == point;
}

std::optional<int> fault_error(std::string_view point) {
  auto entry = fault_entry(point);
  if (!entry) return std::nullopt;
  auto equals = entry->find('=');
  if (equals == std::string::npos) return EIO;
  int error = EIO;
  std::from_chars(entry->data() + equals + 1, entry->data() + entry->size(), error);
  return error;
}

}  // namespace platform::os
