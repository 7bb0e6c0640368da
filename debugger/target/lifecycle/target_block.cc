#include "debugger/target/lifecycle/target_block.h"

#include "debugger/target/common/calling_thread.h"
#include "debugger/target/common/target_memory.h"
#include "debugger/target/events/event_queue.h"
#include "debugger/target/events/tracees.h"
#include "debugger/target/threads/thread_list.h"
#include "debugger/target/index/module_index.h"
#include "debugger/target/memory/temporary_breakpoints.h"
#include "debugger/target/modules/lmntxt_chain.h"
#include "debugger/target/queries/name_arrays.h"
#include "debugger/target/system/debuggee_process.h"
#include "outside/dbgalloc/dbgalloc.h"

namespace dbgtarget {

namespace {

// The debuggees the calling thread drives: dbgalloc's clean-up releases the
// thread's blocks, so it runs only once the thread's last one has ended.
thread_local uint32_t sessions_on_thread = 0;

}  // namespace

void tgt_clean_up_memory() {
  if (sessions_on_thread == 0) dbgalloc_clean_up();
}

dbginf* tgt_new_target(uint32_t process_id) {
  auto* info = allocate_record<dbginf>();
  auto* state = info == nullptr ? nullptr : allocate_record<tgtstate>();
  if (state == nullptr) {
    release(info);
    return nullptr;
  }
  info->state = state;
  info->process_id = state->process_id = process_id;
  state->procedure_mode = -1;
  state->tracer_thread = calling_thread();
  state->alive = process_id == 0 ? 0 : 1;
  state->long_wait_ms = 10000;
  state->terminal = -1;
  state->memory_fd = process_id == 0 ? -1 : open_debuggee_memory(process_id);
  if (process_id != 0 && state->memory_fd < 0) {
    release(state);
    release(info);
    return nullptr;
  }
  ++sessions_on_thread;
  return info;
}

void tgt_free_target(dbginf* info) {
  if (info == nullptr) return;
  if (tgtstate* state = info->state; state != nullptr) {
    eng_del_allbrkpt(state);
    tgt_free_temps(state);
    while (debuggee_block* block = state->blocks) {
      state->blocks = block->next;
      release(block);
    }
    tgt_free_queue(state);
    tgt_free_tracees(state);
    tgt_free_modules(state);
    release(state->program_directory);
    release(state->terminal_modes);
    close_debuggee_memory(state->memory_fd);
    release(state);
  }
  tgt_free_threads(info);
  release(info->regs);
  free_lmntxt_array(info->lmntxtpp, info->loadno);
  free_name_arrays(info);
  release(info);
  if (sessions_on_thread > 0) --sessions_on_thread;
  tgt_clean_up_memory();
}

}  // namespace dbgtarget
