#include "debugger/target/memory/temporary_breakpoints.h"

#include <elf.h>

#include <cstring>
#include <new>
#include <unordered_set>

#include "debugger/target/common/target_memory.h"
#include "debugger/target/events/event_loop.h"
#include "debugger/target/exports/remote_exports.h"
#include "debugger/target/memory/breakpoints.h"
#include "debugger/target/system/debuggee_process.h"
#include "debugger/target/threads/registers.h"

// The addresses of the planted temporaries: a module's exports may name
// very many addresses (or one many times), and a walk of the list for each
// would make the planting quadratic.
struct tmpbp_index {
  std::unordered_set<uint64_t> addresses;
};

namespace dbgtarget {

namespace {


tmpbp** link_of(tgtstate* state, uint64_t address) {
  tmpbp** link = &state->temporaries;
  while (*link != nullptr && (*link)->address != address) link = &(*link)->next;
  return link;
}

bool has_code(int fd, uint64_t image_address, const Elf64_Ehdr& header) {
  for (uint32_t i = 0; i < header.e_phnum && i < 256; ++i) {
    Elf64_Phdr segment;
    if (read_debuggee(fd, image_address + header.e_phoff + i * sizeof segment, &segment, sizeof segment) !=
        Transfer::done)
      return false;
    if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0 && segment.p_memsz != 0) return true;
  }
  return false;
}

bool planted_at(const tgtstate* state, uint64_t address) {
  return state->temporary_index != nullptr && state->temporary_index->addresses.count(address) != 0;
}

// Takes the entry out of the list and the index and frees it.
void unlink(tgtstate* state, tmpbp** link) {
  tmpbp* entry = *link;
  if (state->temporary_index != nullptr) state->temporary_index->addresses.erase(entry->address);
  *link = entry->next;
  release(entry);
}

void unlink_and_restore(tgtstate* state, tmpbp** link) {
  write_debuggee(state->memory_fd, (*link)->address, &(*link)->saved_byte, 1);
  unlink(state, link);
}

// Records the address in the index; false when memory is short.
bool index_address(tgtstate* state, uint64_t address) {
  try {
    if (state->temporary_index == nullptr) state->temporary_index = new tmpbp_index;
    state->temporary_index->addresses.insert(address);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

int32_t tgt_plant_temporary(tgtstate* state, uint64_t module_base, uint64_t address) {
  if (planted_at(state, address)) return kTgtOk;
  uint8_t saved = 0;
  if (read_debuggee(state->memory_fd, address, &saved, 1) != Transfer::done) return kTgtOk;
  auto* entry = allocate_record<tmpbp>();
  if (entry == nullptr) return kTgtNoMemory;
  if (!index_address(state, address)) {
    release(entry);
    return kTgtNoMemory;
  }
  if (write_debuggee(state->memory_fd, address, &kBreakpointByte, 1) != Transfer::done) {
    state->temporary_index->addresses.erase(address);
    release(entry);
    return kTgtOk;
  }
  *entry = {state->temporaries, module_base, address, saved};
  state->temporaries = entry;
  return kTgtOk;
}

int32_t tgt_plant_at_exports(tgtstate* state, uint64_t module_base, uint64_t image_address, int32_t* detail) {
  struct Planting {
    tgtstate* state;
    uint64_t module_base;
    int32_t result;
  } planting{state, module_base, kTgtOk};
  int32_t walked = tgt_visit_remote_exports(
      state, image_address,
      [](void* context, const char*, uint64_t address, bool function) {
        auto* at = static_cast<Planting*>(context);
        if (function) at->result = tgt_plant_temporary(at->state, at->module_base, address);
        return at->result != kTgtOk;
      },
      &planting, detail);
  if (planting.result != kTgtOk) return planting.result;
  return walked == kExportsDone ? kTgtOk : walked;
}

int32_t tgt_plant_entry(tgtstate* state, uint64_t module_base, uint64_t image_address) {
  Elf64_Ehdr header;
  if (read_debuggee(state->memory_fd, image_address, &header, sizeof header) != Transfer::done ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || !has_code(state->memory_fd, image_address, header))
    return kTgtOk;
  if (header.e_entry != 0) return tgt_plant_temporary(state, module_base, module_base + header.e_entry);
  int32_t detail = 0;
  int32_t planted = tgt_plant_at_exports(state, module_base, image_address, &detail);
  return planted == kTgtNoMemory ? planted : kTgtOk;
}

int32_t tgt_lift_temp(tgtstate* state, thrdinf* thread, uint64_t address, uint64_t* module_base, int32_t* detail) {
  tmpbp** link = link_of(state, address);
  tmpbp* entry = *link;
  if (entry == nullptr) return kNoBreakpointThere;
  if (write_debuggee(state->memory_fd, address, &entry->saved_byte, 1) != Transfer::done) {
    *detail = 22921;
    return kTgtSystemCall;
  }
  *module_base = entry->module_base;
  unlink(state, link);
  if (!tgt_set_ip(thread, address)) {
    *detail = 22923;
    return kTgtSystemCall;
  }
  return kTgtOk;
}

void tgt_lift_temps_of(tgtstate* state, uint64_t module_base) {
  for (tmpbp** link = &state->temporaries; *link != nullptr;) {
    if ((*link)->module_base == module_base)
      unlink_and_restore(state, link);
    else
      link = &(*link)->next;
  }
}

void tgt_lift_all_temps(tgtstate* state) {
  while (state->temporaries != nullptr) unlink_and_restore(state, &state->temporaries);
}

void tgt_free_temps(tgtstate* state) {
  while (state->temporaries != nullptr) unlink(state, &state->temporaries);
  delete state->temporary_index;
  state->temporary_index = nullptr;
}

}  // namespace dbgtarget
