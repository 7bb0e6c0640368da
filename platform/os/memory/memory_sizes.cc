#include "platform/os/memory/memory_sizes.h"

#include <sys/resource.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace platform::os {
namespace {

constexpr uint64_t kUserAddressSpace = uint64_t{1} << 47;

// The "Name: value kB" lines of a procfs file; lines whose value is not a
// number ("Name:\tprogram", "State:\tR (running)") are passed over, never
// the end of the reading.
std::map<std::string, uint64_t> kilobyte_fields(const char* path) {
  std::map<std::string, uint64_t> fields;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name;
    uint64_t value;
    if (!(words >> name >> value)) continue;
    if (!name.empty() && name.back() == ':') name.pop_back();
    fields[name] = value;
  }
  return fields;
}

}  // namespace

SystemMemory system_memory() {
  auto memory = kilobyte_fields("/proc/meminfo");
  return {memory["MemTotal"], memory["MemAvailable"], memory["SwapTotal"], memory["SwapFree"]};
}

uint64_t address_space_kb() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return limit.rlim_cur >> 10;
  return kUserAddressSpace >> 10;
}

uint64_t process_virtual_kb() { return kilobyte_fields("/proc/self/status")["VmSize"]; }

}  // namespace platform::os
