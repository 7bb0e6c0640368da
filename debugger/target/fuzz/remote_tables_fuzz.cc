// Tables read from the debuggee's memory: a module's exports, found from
// its ELF header through its program headers, its dynamic section and its
// hash tables (the export search and the temporary breakpoints on the
// exports), and the dynamic linker's link map. Each input is one module as
// it lies in memory: its address (8 bytes, little-endian), then its bytes,
// laid at that address into a memory file that stands for the debuggee's
// memory (the mem file takes addresses as offsets). Damaged or hostile
// tables end the search, never a fault.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "debugger/target/dbgtarget.h"
#include "debugger/target/common/target_memory.h"
#include "debugger/target/exports/remote_exports.h"
#include "debugger/target/lifecycle/target_block.h"
#include "debugger/target/memory/temporary_breakpoints.h"
#include "debugger/target/modules/link_map.h"

using namespace dbgtarget;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int memory = memfd_create("debuggee_memory", MFD_CLOEXEC);
  if (memory < 0 || size < 8) return 0;
  uint64_t address = 0;
  std::memcpy(&address, data, sizeof address);
  // Below 64 GiB: inputs placed where the seeds' own pointers lead made
  // single runs take seconds (long table walks, one read each), which a
  // loaded machine stretched past the test's limit; tables that point
  // higher up still do so through their own values.
  address &= 0x0000000FFFFFF000ull;
  if (ftruncate(memory, 0) != 0 || pwrite(memory, data + 8, size - 8, static_cast<off_t>(address)) < 0) return 0;
  dbginf* info = tgt_new_target(0);
  if (info == nullptr) return 0;
  tgtstate* state = info->state;
  state->memory_fd = memory;
  uint64_t found = 0;
  int32_t detail = 0;
  tgt_find_remote_export(state, address, "plugin_entry", &found, &detail);
  tgt_plant_at_exports(state, address, address, &detail);
  tgt_lift_all_temps(state);
  // The same bytes read as the linker's r_debug and its chain.
  state->debug_address = address + ((size - 8) / 2 & ~uint64_t{7});
  uint32_t count = 0;
  release(tgt_link_map_entries(state, &count));
  state->memory_fd = -1;  // the memory file is the harness's
  tgt_free_target(info);
  return 0;
}
