// Runs of the outside runtime procedure RTALDBGI on a copy of the caller's
// parameter block, kept in the debuggee while the size stays the same, and
// results the runtime leaves in the debuggee's memory.
#include "debugger/engine/runtime_requests/request_exchange.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/target/target_calls.h"

namespace debugengine {
namespace {

constexpr uint16_t kPcobRefused = 11963;
constexpr uint16_t kPcobOther = 11964;
constexpr uint16_t kPcobWrite = 11960;
constexpr uint16_t kPcobRead = 11961;
constexpr uint16_t kFetchRead = 11962;

int transfer(bool write, uint64_t address, void* bytes, uint32_t size) {
  tgt_mem_request request{nullptr, nullptr, 0, address, size, bytes};
  return write ? eng_write_target(&request) : eng_read_target(&request);
}

}  // namespace

int rtq_pcob_block(uint32_t size) {
  dbq_session* session = current_session();
  if (session->pcob_block != 0 && session->pcob_size == size) return 0;
  if (session->pcob_block != 0) {
    eng_free_target(session->pcob_block);
    session->pcob_block = 0;
    session->pcob_size = 0;
  }
  uint64_t block = 0;
  if (int made = rtq_target_block(size, kPcobRefused, kPcobOther, &block); made != 0) return made;
  session->pcob_block = block;
  session->pcob_size = size;
  return 0;
}

int rtq_run_procedure(void* block, uint32_t size, uint32_t thread) {
  if (block == nullptr || size == 0) svc_abort(kPcobWrite);
  if (!rtq_requests_possible() || current_session()->alt_debug_entry == 0) return kRequestsImpossible;
  if (int made = rtq_pcob_block(size); made != 0) return made;
  dbq_session* session = current_session();
  if (transfer(true, session->pcob_block, block, size) != 0) svc_abort(kPcobWrite);
  if (eng_run_procedure_on_thread(session->alt_debug_entry, thread, session->pcob_block) != 0)
    return kRequestsImpossible;
  if (transfer(false, session->pcob_block, block, size) != 0) svc_abort(kPcobRead);
  return 0;
}

void rtq_fetch_result(uint64_t address, void* buffer, uint32_t size) {
  if (address == 0 || buffer == nullptr || transfer(false, address, buffer, size) != 0) svc_abort(kFetchRead);
  eng_free_target(address);
}

}  // namespace debugengine
