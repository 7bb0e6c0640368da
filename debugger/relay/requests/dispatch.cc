// The dispatch table: request codes 0-61, each the slot of one handler.
#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/requests/query_requests.h"
#include "debugger/relay/requests/request_frame.h"
#include "debugger/relay/requests/start_requests.h"
#include "debugger/relay/requests/subcommand_requests.h"
#include "debugger/relay/requests/utility_requests.h"
#include "debugger/relay/session/engine_entries.h"

namespace dbgrelay {

request_handler handler_of(uint32_t code) {
  if (code == kRequestAttach) return engine().attc != nullptr ? serve_attach : nullptr;
  if (code == kRequestStart) return engine().strt != nullptr ? serve_start : nullptr;
  if (code < kRequestFirstQuery) return subcommand_handler(code);
  if (code == kRequestUtilityEntry1) return serve_utility_entry1;
  if (code == kRequestUtilityEntry3) return serve_utility_entry3;
  return query_handler(code);
}

}  // namespace dbgrelay

DBGRELAY_EXPORT int16_t KernelServerMain(uint32_t request_code, uint32_t request_packet, uint32_t reply_packet) {
  const dbgrelay::request_handler handler =
      request_code < dbgrelay::kRequestSlots ? dbgrelay::handler_of(request_code) : nullptr;
  if (handler == nullptr) return static_cast<int16_t>(0xFFFF);
  return static_cast<int16_t>(handler(request_packet, reply_packet, true));
}
