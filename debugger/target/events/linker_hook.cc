/*
 * Tracks shared objects through one breakpoint byte kept in the tgtstate rather than in the
 * breakpoint table. Planting finds the address in the linker's r_debug record and saves the byte
 * it replaces; lifting puts that byte back. A hit first moves the thread out of the hooked
 * routine, then compares the link map with the module list in both directions and queues the
 * differences as events. The module list itself is not changed here.
 */
#include "debugger/target/events/linker_hook.h"

#include <link.h>

#include <cstddef>

#include "debugger/target/common/target_memory.h"
#include "debugger/target/events/event_queue.h"
#include "debugger/target/memory/breakpoints.h"
#include "debugger/target/modules/link_map.h"
#include "debugger/target/system/debuggee_process.h"
#include "debugger/target/threads/registers.h"

namespace dbgtarget {

namespace {


// A module without a file name does not count as present, so its link map entry still queues a
// load.
bool module_at(const tgtstate* state, uint64_t load_base) {
  for (const lmentry* module = state->modules; module != nullptr; module = module->next)
    if (module->load_base == load_base && module->file_name != nullptr) return true;
  return false;
}

bool in_link_map(const LinkEntry* entries, uint32_t count, uint64_t load_base) {
  for (uint32_t i = 0; i < count; ++i)
    if (entries[i].link.l_addr == load_base) return true;
  return false;
}

}  // namespace

void tgt_plant_linker_hook(dbginf* info) {
  tgtstate* state = info->state;
  uint64_t hook = 0;
  if (state->debug_address == 0 || !read_value(state->memory_fd, state->debug_address + offsetof(r_debug, r_brk), hook) ||
      hook == 0)
    return;
  uint8_t saved = 0;
  if (!read_value(state->memory_fd, hook, saved)) return;
  // The state is set only after the write succeeded, so a nonzero linker_hook always comes with
  // the byte it replaced.
  if (write_debuggee(state->memory_fd, hook, &kBreakpointByte, 1) != Transfer::done) return;
  state->linker_hook = hook;
  state->linker_hook_byte = saved;
}

void tgt_lift_linker_hook(tgtstate* state) {
  // The address doubles as the planted flag: a second lift writes nothing.
  if (state->linker_hook == 0) return;
  write_debuggee(state->memory_fd, state->linker_hook, &state->linker_hook_byte, 1);
  state->linker_hook = 0;
}

bool tgt_is_linker_hook(const tgtstate* state, uint64_t address) {
  // The zero test keeps address 0 from matching while no hook is planted.
  return state->linker_hook != 0 && address == state->linker_hook;
}

int32_t tgt_linker_hook_hit(dbginf* info, thrdinf* thread, int32_t* detail) {
  tgtstate* state = info->state;
  // The routine only returns: its return is done here, so the breakpoint
  // never has to be stepped over.
  uint64_t stack = 0, back = 0;
  // Does what a ret would: with rsp 0x7000 and 0x401234 stored there, the thread continues at
  // 0x401234 with rsp 0x7008. The breakpoint byte stays in place throughout.
  if (!tgt_get_register(thread, kRegRsp, &stack) || !read_value(state->memory_fd, stack, back) ||
      !tgt_set_register(thread, kRegRsp, stack + 8) || !tgt_set_ip(thread, back)) {
    *detail = 20449;
    return kTgtSystemCall;
  }
  int32_t link_state = 0;
  // While the linker is still adding or deleting, the list may be half changed, so nothing is
  // compared; the thread has already been moved on.
  if (!read_value(state->memory_fd, state->debug_address + offsetof(r_debug, r_state), link_state) ||
      link_state != r_debug::RT_CONSISTENT)
    return kTgtOk;
  uint32_t count = 0;
  LinkEntry* entries = tgt_link_map_entries(state, &count);
  if (entries == nullptr) return kTgtNoMemory;
  int32_t result = kTgtOk;
  debug_event event{};
  event.thread_id = thread->dwSysThreadId;
  // With modules A and B known and A and C in the link map, this loop queues the load of C and the
  // next one the unload of B.
  for (uint32_t i = 0; i < count; ++i) {
    if (module_at(state, entries[i].link.l_addr)) continue;
    event.code = kDebugLoadModule;
    event.address = entries[i].link.l_addr;
    event.link_entry = entries[i].at;
    // A failed queueing is remembered but does not end the loop, so the remaining changes still
    // get their chance.
    if (tgt_queue_event(state, event, 0) != 0) result = kTgtNoMemory;
  }
  // Modules no longer in the link map went away (the program stays).
  for (const lmentry* module = state->modules; module != nullptr; module = module->next) {
    if (module->file_name == nullptr || module->load_base == state->main_image_base ||
        in_link_map(entries, count, module->load_base))
      continue;
    event.code = kDebugUnloadModule;
    event.address = module->load_base;
    // The record is shared with the load loop, whose last entry address must not remain in an
    // unload.
    event.link_entry = 0;
    if (tgt_queue_event(state, event, 0) != 0) result = kTgtNoMemory;
  }
  release(entries);
  return result;
}

bool tgt_link_entry_path(const tgtstate* state, uint64_t link_entry, char* path, uint32_t size) {
  RemoteLinkMap link{};
  return read_value(state->memory_fd, link_entry, link) && tgt_link_name_path(state, link.l_name, path, size);
}

}  // namespace dbgtarget
