// Memory comes from the machine's counts (the process's own size and limit
// for the virtual columns), and one "Hard Drive" line stands for each
// mounted local file system (one whose source is a device).
#include "ipc/client/environment_block.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <mutex>

#include "ipc/client/trace_clock.h"
#include "platform/os/files/file_system_sizes.h"
#include "platform/os/logs/log_file.h"
#include "platform/os/memory/memory_sizes.h"
#include "platform/os/time/local_time.h"

namespace ipcclient {
namespace {

constexpr size_t kBlockBytes = 8192;

// Guards network_facts, which set_network_facts writes and environment_block reads; both take the
// lock for the whole access.
std::mutex facts_lock;
std::optional<NetworkFacts> network_facts;

// snprintf returns the length the full text would have had, so the count is held to the 511
// characters that line can contain. A text of 600 characters adds its first 511 and loses its
// newline; a formatting error adds nothing.
void append(std::string& block, const char* format, auto... values) {
  char line[512];
  int n = std::snprintf(line, sizeof line, format, values...);
  if (n > 0) block.append(line, std::min<size_t>(static_cast<size_t>(n), sizeof line - 1));
}

void append_memory(std::string& block) {
  platform::os::SystemMemory memory = platform::os::system_memory();
  uint64_t total = memory.total_kb, free = memory.available_kb;
  // With 1000 KB in total and 250 free this gives 750 * 100 / 1000 = 75. Free is held to the total
  // because the unsigned difference would otherwise wrap, and a total of 0 must not become a
  // divisor.
  uint64_t load = total == 0 ? 0 : (total - std::min(free, total)) * 100 / total;
  uint64_t virtual_total = platform::os::address_space_kb();
  // Held to the limit so that the "Avail Virtual" difference below cannot wrap under 0.
  uint64_t virtual_used = std::min(platform::os::process_virtual_kb(), virtual_total);
  append(block, "Total memory(KB),%" PRIu64 "\n", total);
  append(block, "Free memory(KB),%" PRIu64 "\n", free);
  append(block, "Using memory(%%),%" PRIu64 "\n", load);
  append(block, "Total Paging file(KB),%" PRIu64 "\n", memory.swap_total_kb);
  append(block, "Free Paging file(KB),%" PRIu64 "\n", memory.swap_free_kb);
  append(block, "Total Virtual(KB),%" PRIu64 "\n", virtual_total);
  append(block, "Avail Virtual(KB),%" PRIu64 "\n", virtual_total - virtual_used);
}

void append_file_systems(std::string& block) {
  for (const std::string& folder : platform::os::local_file_system_folders()) {
    auto sizes = platform::os::file_system_sizes(folder);
    // A file system whose sizes cannot be read gets no line; the others still do.
    if (!sizes) continue;
    append(block, "Hard Drive,%s,Free(KB):%" PRIu64 ",user(KB):%" PRIu64 ",Total(KB):%" PRIu64 "\n", folder.c_str(),
           sizes->free_kb, sizes->user_kb, sizes->total_kb);
  }
}

}  // namespace

// Replaces the earlier facts as a whole. Blocks built before the call, or after one with nothing,
// carry the "not initialized" lines.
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
    // The lock ends with this inner scope, so the memory and file system queries run without it.
    std::lock_guard guard(facts_lock);
    if (network_facts) {
      // The address is in network order, so its bytes in memory are already the dotted parts from
      // left to right. A version of 0x0102 prints as 2.1.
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
  // The cut takes the end of the text, so a long list of file systems costs the closing line and
  // the column heading first.
  if (block.size() > kBlockBytes) block.resize(kBlockBytes);
  return block;
}

}  // namespace ipcclient
