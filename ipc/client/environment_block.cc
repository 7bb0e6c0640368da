// Memory comes from procfs (meminfo; the process's own size for the
// virtual columns), and one "Hard Drive" line stands for each mounted local
// file system (one whose source is a device), measured with statvfs.
#include "ipc/client/environment_block.h"

#include <sys/resource.h>
#include <sys/statvfs.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "ipc/client/trace_clock.h"
#include "platform/os/logs/log_file.h"
#include "platform/os/time/local_time.h"

namespace ipcclient {
namespace {

constexpr size_t kBlockBytes = 8192;
// A 64-bit process's user address space when no limit is set: 128 TiB.
constexpr uint64_t kUserAddressSpace = uint64_t{1} << 47;

std::mutex facts_lock;
std::optional<NetworkFacts> network_facts;

std::map<std::string, uint64_t> kilobyte_fields(const char* path) {
  std::map<std::string, uint64_t> fields;
  std::ifstream in(path);
  std::string name;
  uint64_t value;
  std::string rest;
  while (in >> name >> value) {
    std::getline(in, rest);
    if (!name.empty() && name.back() == ':') name.pop_back();
    fields[name] = value;
  }
  return fields;
}

void append(std::string& block, const char* format, auto... values) {
  char line[512];
  int n = std::snprintf(line, sizeof line, format, values...);
  if (n > 0) block.append(line, std::min<size_t>(static_cast<size_t>(n), sizeof line - 1));
}

void append_memory(std::string& block) {
  auto memory = kilobyte_fields("/proc/meminfo");
  auto own = kilobyte_fields("/proc/self/status");
  uint64_t total = memory["MemTotal"], free = memory["MemAvailable"];
  uint64_t load = total == 0 ? 0 : (total - std::min(free, total)) * 100 / total;
  rlimit limit{};
  uint64_t virtual_total = kUserAddressSpace >> 10;
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) virtual_total = limit.rlim_cur >> 10;
  uint64_t virtual_used = std::min(own["VmSize"], virtual_total);
  append(block, "Total memory(KB),%" PRIu64 "\n", total);
  append(block, "Free memory(KB),%" PRIu64 "\n", free);
  append(block, "Using memory(%%),%" PRIu64 "\n", load);
  append(block, "Total Paging file(KB),%" PRIu64 "\n", memory["SwapTotal"]);
  append(block, "Free Paging file(KB),%" PRIu64 "\n", memory["SwapFree"]);
  append(block, "Total Virtual(KB),%" PRIu64 "\n", virtual_total);
  append(block, "Avail Virtual(KB),%" PRIu64 "\n", virtual_total - virtual_used);
}

void append_file_systems(std::string& block) {
  std::ifstream mounts("/proc/self/mounts");
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream words(line);
    std::string source, folder;
    if (!(words >> source >> folder) || source.rfind("/dev/", 0) != 0) continue;
    struct statvfs sizes;
    if (statvfs(folder.c_str(), &sizes) != 0) continue;
    uint64_t unit = sizes.f_frsize;
    append(block, "Hard Drive,%s,Free(KB):%" PRIu64 ",user(KB):%" PRIu64 ",Total(KB):%" PRIu64 "\n", folder.c_str(),
           sizes.f_bfree * unit / 1024, sizes.f_bavail * unit / 1024, sizes.f_blocks * unit / 1024);
  }
}

}  // namespace

void set_network_facts(std::optional<NetworkFacts> facts) {
  std::lock_guard guard(facts_lock);
  network_facts = std::move(facts);
}

std::string environment_block() {
  std::string block;
  append(block, "<%s>\n", stamp_of(platform::os::local_time_now()).c_str());
  block += "/* Environment Datas -----------------------------------------------------------*/\n";
  append(block, "Computer name,%s\n", platform::os::computer_name().c_str());
  {
    std::lock_guard guard(facts_lock);
    if (network_facts) {
      const auto* a = reinterpret_cast<const unsigned char*>(&network_facts->address);
      append(block, "Winsock version,%d.%d\n", network_facts->version & 0xFF, network_facts->version >> 8);
      append(block, "Host name,%s\n", network_facts->host_name.c_str());
      append(block, "IP Addres,%d.%d.%d.%d\n", a[0], a[1], a[2], a[3]);
    } else {
      block += "Winsock version,not initialized\nHost name,not initialized\nIP Addres,not initialized\n";
    }
  }
  append(block, "IPCPROG fullpath,%s\n", platform::os::executable_path().c_str());
  append_memory(block);
  append_file_systems(block);
  block += "/* Environment Datas End -------------------------------------------------------*/\n";
  block += "<Count>,<DateTime>,<Func>,<Proc>,<Status>,<EtcMess>,<ThID>,<Line>\n";
  if (block.size() > kBlockBytes) block.resize(kBlockBytes);
  return block;
}

}  // namespace ipcclient
