// The dynamic linker's link map in the debuggee: one entry per module it
// loaded, with the module's load base and file name. Reached through the
// r_debug that DT_DEBUG of the program's dynamic section names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "debugger/target/system/debuggee_process.h"

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// The link map entry as the dynamic linker lays out its public part.
struct RemoteLinkMap {
  uint64_t l_addr;
  uint64_t l_name;
  uint64_t l_ld;
  uint64_t l_next;
  uint64_t l_prev;
};

template <typename T>
bool read_value(int fd, uint64_t address, T& value) {
  return read_debuggee(fd, address, &value, sizeof value) == Transfer::done;
}

// A NUL-terminated text of the debuggee, cut to `size` bytes.
bool read_text(int fd, uint64_t address, char* text, size_t size);

// The file of a module named at `name` in the link map: an absolute name
// as it is, a relative one (a library loaded by a relative path) joined
// to the debuggee's current directory, which it is relative to. false for
// a name without "/" (the kernel's vDSO, which has no file), the
// program's own empty one, or one that cannot be read or does not fit.
bool tgt_link_name_path(const tgtstate* state, uint64_t name, char* path, size_t size);

// The entries of the link map that name a module file (at most 4096, a
// longer or looping chain is cut there): their addresses in the debuggee
// and their contents, in link map order, as an array from dbgalloc that
// the caller releases; null when no memory, `count` then 0.
struct LinkEntry {
  uint64_t at;
  RemoteLinkMap link;
};
LinkEntry* tgt_link_map_entries(const tgtstate* state, uint32_t* count);

}  // namespace dbgtarget
