#include "forms/platform/call_faults.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/os/settings/settings.h"

namespace printplatform {
namespace {

// Reached from the library's attach and detach too, so built on first use
// (and destroyed after the detach).
struct FaultCounts {
  std::mutex mutex;
  std::string seen_list;
  std::map<std::string, long, std::less<>> used;  // attempts failed so far, by member
};
FaultCounts& counts() {
  static FaultCounts all;
  return all;
}

// The text after "exapi:<member>" in the list, or nothing.
bool find_entry(std::string_view list, std::string_view member, std::string_view& rest) {
  const std::string key = "exapi:" + std::string(member);
  while (!list.empty()) {
    const size_t comma = list.find(',');
    std::string_view entry = list.substr(0, comma);
    if (entry.substr(0, key.size()) == key && (entry.size() == key.size() || entry[key.size()] == '=')) {
      rest = entry.substr(key.size());
      return true;
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

bool call_fault(const char* member, uint32_t* error) {
  const char* list = platform::os::fault_list();
  if (list == nullptr || std::string_view(list).find("exapi:") == std::string_view::npos) return false;
  std::string_view rest;
  if (!find_entry(list, member, rest)) return false;
  *error = 8;
  if (rest.empty()) return true;
  const std::string spec(rest.substr(1));
  char* end = nullptr;
  const long count = std::strtol(spec.c_str(), &end, 10);
  if (*end == '/') *error = static_cast<uint32_t>(std::strtoul(end + 1, nullptr, 10));
  FaultCounts& state = counts();
  std::lock_guard<std::mutex> hold(state.mutex);
  if (state.seen_list != list) {
    state.seen_list = list;
    state.used.clear();
  }
  long& so_far = state.used[member];
  if (so_far >= count) return false;
  ++so_far;
  return true;
}

}  // namespace printplatform
