#include "debugger/engine/data/data_access.h"

#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/target/target_calls.h"

namespace debugengine {

int nam_read_item(uint64_t address, uint32_t length, prg_node*, void* buffer) {
  if (address == 0) svc_abort(15200);
  tgt_mem_request request{};
  request.address = address;
  request.size = length;
  request.buffer = buffer;
  switch (eng_read_target(&request)) {
    case 0: return 0;
    case 4: case 5: return 1;
    case 100: return 100;
    default: svc_abort(15201);
  }
}

int nam_read_word(uint64_t address, prg_node* program, uint64_t* value) {
  uint8_t bytes[8];
  const int read = nam_read_item(address, sizeof bytes, program, bytes);
  if (read != 0) return read;
  *value = 0;
  for (size_t i = sizeof bytes; i-- > 0;) *value = *value << 8 | bytes[i];
  return 0;
}

// Data access evaluates items in the debuggee; until it is built here no
// item has a value to give (its tests supply their own evaluation).
[[gnu::weak]] int cnv_compare_items(prg_node*, const uint8_t*, const void*, uint32_t*) {
  if (current_session()->data_access == nullptr) svc_abort(18475);
  return 1;
}

}  // namespace debugengine
