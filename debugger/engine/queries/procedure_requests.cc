#include "debugger/engine/queries/procedure_requests.h"

#include "debugger/engine/debugengine.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/session/entry_frame.h"
#include "debugger/engine/target/target_calls.h"

namespace debugengine {
namespace {

constexpr uint16_t kReasonNotNow = 7;

void write_buffer(const void* bytes, uint32_t size) {
  tgt_mem_request request{nullptr, nullptr, 0, current_session()->pcob_block, size, const_cast<void*>(bytes)};
  if (eng_write_target(&request) != 0) svc_abort(11960);
}

int run_on(uint32_t thread) {
  const dbq_session* session = current_session();
  return eng_run_procedure_on_thread(session->alt_debug_entry, thread, session->pcob_block) == 0 ? 0
                                                                                                 : kProcedureNotNow;
}

// A buffer of exactly `size` bytes in the debuggee: 0, 10, 100.
int pcob_block(uint32_t size) {
  dbq_session* session = current_session();
  if (session->pcob_block != 0 && session->pcob_size == size) return 0;
  if (session->pcob_block != 0) {
    eng_free_target(session->pcob_block);
    session->pcob_block = 0;
    session->pcob_size = 0;
  }
  uint16_t reason = 0;
  const uint64_t address = eng_alloc_target(size, &reason);
  if (address == 0) return reason == kReasonNotNow ? kProcedureNotNow : 100;
  session->pcob_block = address;
  session->pcob_size = size;
  return 0;
}

}  // namespace

int rtq_run_procedure(void* block, uint32_t size, uint32_t thread) {
  if (const int made = pcob_block(size); made != 0) return made;
  write_buffer(block, size);
  if (run_on(thread) != 0) return kProcedureNotNow;
  tgt_mem_request request{nullptr, nullptr, 0, current_session()->pcob_block, size, block};
  if (eng_read_target(&request) != 0) svc_abort(11961);
  return 0;
}

void rtq_fetch_result(uint64_t address, void* buffer, uint32_t size, uint32_t thread) {
  tgt_mem_request request{nullptr, nullptr, 0, address, size, buffer};
  if (eng_read_target(&request) != 0) svc_abort(11962);
  rtq_release_result(address, size, thread);
}

int rtq_release_result(uint64_t address, uint32_t size, uint32_t thread) {
  const PRI release{sizeof(PRI), size, 0, 0, address};
  write_buffer(&release, sizeof release);
  return run_on(thread);
}

}  // namespace debugengine
