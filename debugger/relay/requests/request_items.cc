#include "debugger/relay/requests/request_items.h"

#include <cstring>

#include "debugger/relay/session/allocation_chain.h"
#include "debugger/relay/session/callbacks.h"
#include "debugger/relay/session/relay_session.h"

namespace dbgrelay {

char** read_text_list(wire_reader& in) {
  const uint32_t words = in.slot16();
  const uint8_t* pointers = in.block(uint64_t{words} * 4);
  auto* list = static_cast<char**>(chain_alloc((uint64_t{words} + 1) * sizeof(char*)));
  uint32_t taken = 0;
  for (uint32_t i = 0; i < words; ++i) {
    uint32_t word;
    std::memcpy(&word, pointers + 4 * i, sizeof word);
    if (word == 0) break;
    list[taken++] = in.string();
  }
  list[taken] = nullptr;
  return list;
}

::ctlinf* take_hooks_block(const uint8_t* block) {
  relay_session& state = session_state();
  std::memcpy(state.hooks_copy, block, kHooksBlock);
  uint32_t wait_mode, poll;
  std::memcpy(&wait_mode, state.hooks_copy + 48, sizeof wait_mode);
  std::memcpy(&poll, state.hooks_copy + 60, sizeof poll);
  state.control = {};
  state.control.run_mode = static_cast<uint16_t>(wait_mode);
  state.control.poll = poll != 0 ? interrupt_poll : nullptr;
  return &state.control;
}

}  // namespace dbgrelay
