// The runtime's answers to the object requests, in a debuggee made of the
// input: byte 0 chooses the request, the next bytes are the request block
// as the runtime leaves it after the run (status, lengths, names, pointers
// of any value), the rest is the debuggee's memory. Every answer gives one
// of the request's results, or ends the call with an internal error,
// never a crash or a read past the block.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "debugger/engine/fuzz/fuzz_debuggee.h"
#include "debugger/engine/fuzz/fuzz_front_end.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/program_model/runtime_requests/runtime_requests.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace {

using namespace debugengine;


void expect(int result, std::initializer_list<int> allowed) {
  if (std::find(allowed.begin(), allowed.end(), result) == allowed.end()) std::abort();
}

int ask(uint8_t which, const object_reference& first, const object_reference& second) {
  name_record* item = svc_make_name(6, 0, "MEMBER", kKeptPool);
  uint16_t kind = 0, found = 0, detail = 0, equal = 0, conforms = 0;
  uint64_t address = 0;
  switch (which % 7) {
    case 0: {
      name_record* name = nullptr;
      const int result = rtq_object_class_name(first, kKeptPool, &name, &kind);
      expect(result, {0, 1, 2, 10, 100});
      if (result == 0) (void)std::strlen(svc_name_to_cstr(name, 0));
      return result;
    }
    case 1: {
      const int result = rtq_object_data(first, item, &address);
      expect(result, {0, 1, 2, 3, 10, 100});
      return result;
    }
    case 2: {
      const int result = rtq_factory_data(first, item, &found);
      expect(result, {0, 1, 2, 10, 100});
      return result;
    }
    case 3: {
      object_reference made{};
      const int result = rtq_object_step(fuzzing::kImageAddress, which >> 7, &made, &detail);
      expect(result, {0, 1, 2, 10, 100});
      return result;
    }
    case 4: {
      const int result = rtq_set_object(fuzzing::kImageAddress, fuzzing::kImageAddress + 64, (which >> 6) & 2, item);
      expect(result, {0, 1, 2, 3, 10, 100});
      return result;
    }
    case 5: {
      const int result = rtq_compare_objects(first, second, &equal);
      expect(result, {0, 1, 2, 3, 10, 100});
      return result;
    }
    default: {
      const uint32_t indicator = 0;
      const int result = rtq_check_class(first, (which & 0x80) != 0 ? &indicator : nullptr, which & 1,
                                         (which >> 1) & 1, 0, 0, item, &conforms);
      expect(result, {0, 1, 3, 10, 100});
      return result;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 + 2 * sizeof(object_reference)) return 0;
  const uint8_t which = data[0];
  object_reference first{}, second{};
  std::memcpy(&first, data + 1, sizeof first);
  std::memcpy(&second, data + 1 + sizeof first, sizeof second);
  const size_t head = 1 + 2 * sizeof first;
  const size_t answer = std::min(size - head, sizeof(DEBUG_REQUEST));
  fuzzing::reset_debuggee(data + head + answer, size - head - answer, data + head, answer);

  regstr registers{};
  ::dbginf target{};
  target.regs = &registers;
  owned_session_block session = fuzzing::fuzz_session();
  ses_debuggee().dbginf = &target;
  ses_run().flags = 1;
  ses_debuggee().request_entry = 0x7000;
  ERR* err = nullptr;
  run_in_entry_frame(session.get(), &err, [&] { return static_cast<int16_t>(ask(which, first, second)); });
  // The request block was made once and the runtime asked once.
  if (fuzzing::debuggee.procedure_runs > 1) std::abort();
  fuzzing::release_input();
  return 0;
}
