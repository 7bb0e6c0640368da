/*
 * Replaces the resolver address in each flagged hook slot with the code address its resolver
 * answers when run on the given thread.
 */
#include "debugger/target/exports/forwarders.h"

#include "debugger/target/procedures/procedure_run.h"
#include "debugger/target/queries/section_search.h"

namespace dbgtarget {

void tgt_resolve_forwarders(dbginf* info, thrdinf* thread) {
  tgtstate* state = info->state;
  if (thread == nullptr || thread->handle == 0) return;
  for (hookent& hook : state->hooks) {
    if (hook.forwarder == 0 || hook.address == 0 || hook.owner == nullptr) continue;
    proginf resolver{hook.address, 0, 0, nullptr};
    int32_t detail = 0;
    if (tgt_run_procedure(info, thread, &resolver, &detail) != kTgtOk) continue;
    lmentry* module = nullptr;
    int32_t section = -1;
    if (tgt_find_section(state->modules, resolver.funccd, &module, &section, &detail) != 0 || section != kSectText)
      continue;
    // Address and flag change together, and only after the answer proved to lie in a text section,
    // because dbqrfadr hands out unflagged slots.
    hook.address = resolver.funccd;
    hook.forwarder = 0;
  }
}

}  // namespace dbgtarget
