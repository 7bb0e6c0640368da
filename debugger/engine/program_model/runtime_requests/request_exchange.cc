// The request block: made once per session in the debuggee, written with
// each request, run through the runtime's request entry and read back.
#include "debugger/engine/program_model/runtime_requests/request_exchange.h"

#include <cstring>

#include "debugger/engine/operands/syntax/codepage_texts.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/program_model/runtime_notices/debuggee_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/target/debuggee_state.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

constexpr uint8_t kModulesLoaded = 9;
constexpr uint16_t kTargetNoMemory = 0;
constexpr uint16_t kTargetNotNow = 7;
constexpr uint16_t kBlockRefused = 11958;
constexpr uint16_t kBlockOther = 11959;
constexpr uint16_t kNotInDebugMode = 99;

bool write_target(uint64_t address, const void* bytes, uint32_t size) {
  // The same request struct serves reads and writes, so its buffer pointer is not const.
  tgt_mem_request request{nullptr, nullptr, 0, address, size, const_cast<void*>(bytes)};
  return eng_write_target(&request) == 0;
}

// The name in UTF-8 into pool 0: 0 or 100.
int utf8_name(const name_record* name, char** text, uint32_t* length) {
  // The ANSI text is a temporary freed below; on success the UTF-8 text belongs to the caller,
  // which has to free it.
  char* ansi = svc_name_to_cstr(name, 0);
  if (ansi == nullptr) return kEngineShortOfMemory;
  const int converted = svc_convert_codepage(kAnsiToUtf8, ansi, text, nullptr);
  svc_free(ansi);
  if (converted != 0) return kEngineShortOfMemory;
  *length = static_cast<uint32_t>(std::strlen(*text));
  return 0;
}

}  // namespace

bool rtq_requests_possible() {
  run_state& run = ses_run();
  if ((run.flags & 1) == 0) return false;
  return run.evt == nullptr || run.evt->type != kModulesLoaded;
}

int rtq_target_block(uint32_t size, uint16_t refused, uint16_t other, uint64_t* address) {
  // Starts as kTargetNoMemory, so a failure that leaves the reason unset is answered with 100.
  uint16_t reason = 0;
  *address = eng_alloc_target(size, &reason);
  if (*address != 0) return 0;
  switch (reason) {
    case kTargetNoMemory: return kEngineShortOfMemory;
    case kTargetNotNow: return kRequestsImpossible;
    case 4:
    // Relies on svc_abort not returning; otherwise control would fall into the default case.
    case 6: svc_abort(refused);
    default: svc_abort(other);
  }
}

int rtq_prepare() {
  // Asked on every request, even when the block exists, because the answer changes with the run
  // state. After a failed allocation request_block stays 0, so the next request tries again.
  if (!rtq_requests_possible()) return kRequestsImpossible;
  if (ses_debuggee().request_block != 0) return 0;
  return rtq_target_block(kRequestBlockSize, kBlockRefused, kBlockOther, &ses_debuggee().request_block);
}

// Needs a successful rtq_prepare before it, since the block's address is used unchecked. `request`
// is both input and output: after the run it holds what the debuggee's block contains.
int rtq_exchange(DEBUG_REQUEST& request, const name_record* name, const request_errors& errors) {
  const uint64_t block = ses_debuggee().request_block;
  if (ses_debuggee().request_entry == 0) return kRequestsImpossible;
  request.status = 0;
  char* text = nullptr;
  uint32_t length = 0;
  if (name != nullptr) {
    if (int converted = utf8_name(name, &text, &length); converted != 0) return converted;
    // The text goes right behind the fixed part, inside the block.
    if (length > kRequestBlockSize - sizeof request) {
      svc_free(text);
      svc_abort(errors.write);
    }
    // A debuggee address, not one in the engine. It has to be set before the block is written, and
    // the text needs no terminator because its length goes along.
    request.name = reinterpret_cast<const char*>(static_cast<uintptr_t>(block + sizeof request));
    request.name_length = static_cast<uint16_t>(length);
  }
  const bool written =
      write_target(block, &request, sizeof request) && (length == 0 || write_target(block + sizeof request, text, length));
  // Freed before the check, as svc_abort does not come back.
  if (text != nullptr) svc_free(text);
  if (!written) svc_abort(errors.write);
  if (eng_run_procedure(block) != 0) return kRequestsImpossible;
  // Only the fixed part is read back; the name text behind it is not.
  if (!rtq_read_debuggee(block, &request, sizeof request)) svc_abort(errors.read);
  // Status 99 is turned into 10 here, so callers never have to tell it from their own statuses.
  return request.status == kNotInDebugMode ? kRequestsImpossible : 0;
}

}  // namespace debugengine
