#include "debugger/target/memory/breakpoints.h"

#include "debugger/target/common/target_memory.h"
#include "debugger/target/memory/entry_checks.h"
#include "debugger/target/system/debuggee_process.h"

using namespace dbgtarget;

namespace dbgtarget {

namespace {


bpentry** bucket_of(tgtstate* state, uint64_t address) { return &state->breakpoints[address % kBreakpointBuckets]; }

// The link that holds the first entry whose address is not below `address`.
bpentry** link_at(tgtstate* state, uint64_t address) {
  bpentry** link = bucket_of(state, address);
  while (*link != nullptr && (*link)->address < address) link = &(*link)->next;
  return link;
}

void put_back(int memory_fd, const bpentry* entry) {
  write_debuggee(memory_fd, entry->address, &entry->saved_byte, 1);
}

void free_chain_where(tgtstate* state, bool (*doomed)(const bpentry*, const void*), const void* context,
                      bool restore) {
  for (bpentry*& head : state->breakpoints) {
    for (bpentry** link = &head; *link != nullptr;) {
      bpentry* entry = *link;
      if (!doomed(entry, context)) {
        link = &entry->next;
        continue;
      }
      if (restore) put_back(state->memory_fd, entry);
      *link = entry->next;
      release(entry);
    }
  }
}

}  // namespace

int32_t tgt_plant(dbginf* info, uint64_t address, lmentry* owner, int32_t* detail) {
  tgtstate* state = info->state;
  bpentry** link = link_at(state, address);
  if (*link != nullptr && (*link)->address == address) return kTgtAlreadyPlanted;
  addrinf where{};
  where.addrs = address;
  uint8_t saved = 0;
  if (dbqrdata(info, 0, &where, &saved, 1, detail) != 0) {
    *detail = 20300;
    return kTgtSystemCall;
  }
  // The entry is made before the byte is written, so that a plant that
  // cannot be recorded never leaves 0xCC behind.
  auto* entry = allocate_record<bpentry>();
  if (entry == nullptr) return kTgtNoMemory;
  if (dbqralte(info, 0, &where, &kBreakpointByte, 1, detail) != 0) {
    release(entry);
    *detail = 20301;
    return kTgtSystemCall;
  }
  *entry = {*link, owner, address, saved};
  *link = entry;
  return kTgtOk;
}

int32_t tgt_lift(dbginf* info, uint64_t address, int32_t* detail) {
  tgtstate* state = info->state;
  bpentry** link = link_at(state, address);
  bpentry* entry = *link;
  if (entry == nullptr || entry->address != address) return kTgtNoBreakpoint;
  if (write_debuggee(state->memory_fd, address, &entry->saved_byte, 1) != Transfer::done) {
    *detail = 20303;
    return kTgtSystemCall;
  }
  *link = entry->next;
  release(entry);
  return kTgtOk;
}

bool tgt_saved_byte(const tgtstate* state, uint64_t address, uint8_t* saved) {
  for (const bpentry* entry = state->breakpoints[address % kBreakpointBuckets]; entry != nullptr && entry->address <= address;
       entry = entry->next) {
    if (entry->address == address) {
      *saved = entry->saved_byte;
      return true;
    }
  }
  return false;
}

}  // namespace dbgtarget

extern "C" int32_t dbqrdbrk(dbginf* info, int32_t amode, addrinf* address, int32_t* detail) {
  if (!usable_debuggee(info) || address == nullptr || detail == nullptr || !known_amode(amode)) return kTgtBadArgument;
  uint64_t absolute = 0;
  if (int32_t result = absolute_address(info, amode, address, &absolute, detail); result != 0) return result;
  return tgt_lift(info, absolute, detail);
}

// Lifts every breakpoint of the debuggee that `state` belongs to, writing
// the saved bytes back while the process is there.
extern "C" void eng_del_allbrkpt(tgtstate* state) {
  if (state == nullptr) return;
  free_chain_where(state, [](const bpentry*, const void*) { return true; }, nullptr, state->memory_fd >= 0);
}

// Forgets the breakpoints of a module that is gone; its code is no longer
// there to restore.
extern "C" void eng_del_brkpt_loadinfo(tgtstate* state, lmentry* module) {
  if (state == nullptr || module == nullptr) return;
  free_chain_where(
      state, [](const bpentry* entry, const void* owner) { return entry->owner == owner; }, module, false);
}
