/*
 * Carries the debugger's state across an exec in two steps joined by exec_pending. The first saves
 * the old module names, drops everything tied to the old image and plants a breakpoint at the new
 * entry point. When that point is reached, the second rebuilds the module list and plants the
 * linker hook again. The names have to be copied before the modules are freed, since the unload
 * event is made from them.
 */
#include "debugger/target/events/program_replaced.h"

#include "debugger/target/events/linker_hook.h"
#include "debugger/target/exports/forwarders.h"
#include "debugger/target/index/module_index.h"
#include "debugger/target/memory/temporary_breakpoints.h"
#include "debugger/target/modules/lmntxt_chain.h"
#include "debugger/target/modules/module_registration.h"
#include "debugger/target/start/program_entry.h"
#include "debugger/target/system/debuggee_process.h"

namespace dbgtarget {

namespace {

// The old image's module names, as the engine's unload event lists them.
bool old_module_names(const tgtstate* state, lmntxt** chain) {
  // Unnamed modules are left out. On false the chain may be partly filled, and the caller frees
  // it.
  for (const lmentry* module = state->modules; module != nullptr; module = module->next)
    if (module->file_name != nullptr && !push_lmntxt(chain, module->file_name, nullptr, nullptr)) return false;
  return true;
}

}  // namespace

int32_t tgt_program_replaced(dbginf* info, int32_t* detail) {
  tgtstate* state = info->state;
  lmntxt* chain = nullptr;
  // The name list is built before any state changes, so running out of memory here leaves the old
  // records as they were.
  if (!old_module_names(state, &chain)) {
    free_lmntxt_chain(chain);
    return kTgtNoMemory;
  }
  const uint32_t count = count_lmntxt(chain);
  // With no names a null array is correct, hence the count in the failure test below.
  lmntxt** entries = count == 0 ? nullptr : lmntxt_array(&chain);
  if (count != 0 && entries == nullptr) {
    free_lmntxt_chain(chain);
    return kTgtNoMemory;
  }
  // The mem file named the old image's memory; without it nothing of the
  // old breakpoints is written into the new program.
  close_debuggee_memory(state->memory_fd);
  state->memory_fd = -1;
  eng_del_allbrkpt(state);
  tgt_free_temps(state);
  tgt_free_modules(state);
  // Cleared directly, because tgt_lift_linker_hook would write the old image's byte to memory.
  state->linker_hook = 0;
  state->linker_hook_byte = 0;
  state->debug_address = 0;
  state->main_image_base = 0;
  for (hookent& hook : state->hooks) hook = hookent{};
  state->memory_fd = open_debuggee_memory(state->process_id);
  int32_t planted = state->memory_fd < 0 ? kTgtNoMemory : tgt_plant_program_entry(state, detail);
  // Set only when planting worked; otherwise tgt_is_exec_entry matches no address.
  state->exec_pending = planted == kTgtOk ? 1 : 0;
  // info owns its name array, so the previous one is freed before being replaced, even when
  // planting failed.
  free_lmntxt_array(info->lmntxtpp, info->loadno);
  info->lmntxtpp = entries;
  info->loadno = count;
  if (count != 0) info->brk.type = kEventModuleUnloaded;
  return planted;
}

bool tgt_is_exec_entry(const tgtstate* state, uint64_t address) {
  return state->exec_pending != 0 && address == state->start_point;
}

int32_t tgt_program_entry_reached(dbginf* info, thrdinf* thread) {
  tgtstate* state = info->state;
  // Cleared first, so a later stop at the same address is not taken for the exec's entry again.
  state->exec_pending = 0;
  if (tgt_register_loaded_modules(info) != 0) return kTgtNoMemory;
  tgt_resolve_forwarders(info, thread);
  tgt_plant_linker_hook(info);
  info->brk.type = kEventModuleLoaded;
  return kTgtOk;
}

}  // namespace dbgtarget
