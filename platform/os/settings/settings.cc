#include "platform/os/settings/settings.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/os/processes/environment.h"

extern char** environ;

namespace platform::os {

std::optional<std::string> environment_value(const char* name) {
  const char* value = std::getenv(name);
  if (std::string shell(shell_spelling(name)); value == nullptr && !shell.empty()) value = std::getenv(shell.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> setting(std::string_view suffix) {
  std::string name = "COBPLAT_";
  name.append(suffix);
  return environment_value(name.c_str());
}

const char* fault_list() {
  constexpr std::string_view kEntry = "COBPLAT_FAULT=";
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* text = *entry;
    // Each byte is looked at only when the ones before it matched, so a
    // shorter entry is never read beyond its end.
    if (text[0] == 'C' && text[1] == 'O' && text[2] == 'B' && text[3] == 'P' &&
        std::strncmp(text + 4, kEntry.data() + 4, kEntry.size() - 4) == 0) {
      return text + kEntry.size();
    }
  }
  return nullptr;
}

namespace {

// The entry of COBPLAT_FAULT that names `point` (with its "=..." part), if
// any. Fault points sit on paths as hot as a block write or a mutex take,
// so the list is read where it lies and nothing is built unless it names
// the point.
std::optional<std::string> fault_entry(std::string_view point) {
  const char* faults = fault_list();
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
