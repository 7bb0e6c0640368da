/*
 * Result data in the debuggee are read out, then given back by running the procedure on a PRI
 * head. The head must be written to the session's block before the run, which is told just that
 * block's address; the block has to exist already.
 */
#include "debugger/engine/entries/queries/procedure_requests.h"

#include "debugger/engine/debugengine.h"
#include "debugger/engine/program_model/runtime_requests/runtime_requests.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/program_model/target/debuggee_state.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

void write_buffer(const void* bytes, uint32_t size) {
  tgt_mem_request request{nullptr, nullptr, 0, ses_debuggee().pcob_block, size, const_cast<void*>(bytes)};
  if (eng_write_target(&request) != 0) svc_abort(11960);
}

int run_on(uint32_t thread) {
  // Whatever nonzero code the run gives becomes kRequestsImpossible.
  return eng_run_procedure_on_thread(ses_debuggee().alt_debug_entry, thread, ses_debuggee().pcob_block) == 0
             ? 0
             : kRequestsImpossible;
}

}  // namespace

void rtq_fetch_result(uint64_t address, void* buffer, uint32_t size, uint32_t thread) {
  tgt_mem_request request{nullptr, nullptr, 0, address, size, buffer};
  if (eng_read_target(&request) != 0) svc_abort(11962);
  // Must follow the read: once released, the data belong to the procedure again.
  rtq_release_result(address, size, thread);
}

int rtq_release_result(uint64_t address, uint32_t size, uint32_t thread) {
  const PRI release{sizeof(PRI), size, 0, 0, address};
  write_buffer(&release, sizeof release);
  return run_on(thread);
}

}  // namespace debugengine
