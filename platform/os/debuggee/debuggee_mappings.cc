#include "platform/os/debuggee/debuggee_mappings.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "platform/os/debuggee/procfs_path.h"

namespace platform::os {

bool debuggee_mapping_of(uint32_t process_id, uint64_t address, DebuggeeMapping& mapping) {
  char name[64];
  procfs_path(name, sizeof name, process_id, "maps");
  FILE* maps = std::fopen(name, "re");
  if (maps == nullptr) return false;
  // Lines begin "start-end " in hex and run in address order; a path may
  // make one longer than any buffer, so a line is read whole.
  char* line = nullptr;
  size_t room = 0;
  bool found = false;
  while (!found && getline(&line, &room, maps) != -1) {
    uint64_t start = 0, end = 0;
    if (std::sscanf(line, "%" SCNx64 "-%" SCNx64, &start, &end) != 2) continue;
    if (start > address) break;
    if (address < end) {
      mapping = {start, end};
      found = true;
    }
  }
  std::free(line);
  std::fclose(maps);
  return found;
}

}  // namespace platform::os
