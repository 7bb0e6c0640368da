// Runs of the outside runtime procedure RTALDBGI on a copy of the caller's
// parameter block, kept in the debuggee while the size stays the same.
// Results the procedure leaves in the debuggee are read and given back by
// DBQ_PCOB (entries/queries/procedure_requests.h).
#include "debugger/engine/program_model/runtime_requests/request_exchange.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/program_model/target/debuggee_state.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

constexpr uint16_t kPcobRefused = 11963;
constexpr uint16_t kPcobOther = 11964;
constexpr uint16_t kPcobWrite = 11960;
constexpr uint16_t kPcobRead = 11961;

int transfer(bool write, uint64_t address, void* bytes, uint32_t size) {
  tgt_mem_request request{nullptr, nullptr, 0, address, size, bytes};
  return write ? eng_write_target(&request) : eng_read_target(&request);
}

}  // namespace

int rtq_pcob_block(uint32_t size) {
  debuggee_state& debuggee = ses_debuggee();
  if (debuggee.pcob_block != 0 && debuggee.pcob_size == size) return 0;
  if (debuggee.pcob_block != 0) {
    eng_free_target(debuggee.pcob_block);
    debuggee.pcob_block = 0;
    debuggee.pcob_size = 0;
  }
  uint64_t block = 0;
  if (int made = rtq_target_block(size, kPcobRefused, kPcobOther, &block); made != 0) return made;
  debuggee.pcob_block = block;
  debuggee.pcob_size = size;
  return 0;
}

int rtq_run_procedure(void* block, uint32_t size, uint32_t thread) {
  debuggee_state& debuggee = ses_debuggee();
  if (block == nullptr || size == 0) svc_abort(kPcobWrite);
  if (!rtq_requests_possible() || debuggee.alt_debug_entry == 0) return kRequestsImpossible;
  if (int made = rtq_pcob_block(size); made != 0) return made;
  if (transfer(true, debuggee.pcob_block, block, size) != 0) svc_abort(kPcobWrite);
  if (eng_run_procedure_on_thread(debuggee.alt_debug_entry, thread, debuggee.pcob_block) != 0)
    return kRequestsImpossible;
  if (transfer(false, debuggee.pcob_block, block, size) != 0) svc_abort(kPcobRead);
  return 0;
}

}  // namespace debugengine
