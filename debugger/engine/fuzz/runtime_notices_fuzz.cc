// The runtime's notifications read out of a debuggee made of the input:
// the first 16 bytes are the hook's two arguments (the record's address in
// rdi, a value in rsi), the rest is the debuggee's memory at its fixed
// address. Whatever the record, its pointers and texts hold, decoding
// gives a notification or none, and what it made copies and frees whole;
// the answer-awaited flag is cleared only inside the record's head.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "debugger/engine/fuzz/fuzz_debuggee.h"
#include "debugger/engine/fuzz/fuzz_front_end.h"
#include "debugger/engine/program_model/runtime_notices/notice_records.h"
#include "debugger/engine/program_model/runtime_notices/runtime_notices.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace {

using namespace debugengine;


// The copies a stop event gets of what the notification left, and the
// releases of the held records, as the stop handler makes them.
void copy_and_free(uint16_t kind, void* data) {
  if (data == nullptr) return;
  switch (kind) {
    case 5: {
      auto* chain = static_cast<rtq_message*>(data);
      evt_messages* copy = rtq_copy_messages(chain, kKeptPool);
      if (copy == nullptr || copy->count == 0) std::abort();
      for (uint16_t i = 0; i < copy->count; ++i)
        if (copy->messages[i].text != nullptr) (void)std::strlen(copy->messages[i].text);
      rtq_free_messages(chain);
      return;
    }
    case 6: (void)std::strlen(static_cast<char*>(data)); return;
    case 7: rtq_free_block(rtq_copy_block(data, kKeptPool)); rtq_free_block(data); return;
    case 8: {
      auto* record = static_cast<rtq_exception*>(data);
      if (record->kind != kExceptionWithCode && record->kind != kExceptionObject) std::abort();
      rtq_free_exception(rtq_copy_exception(record, kKeptPool));
      rtq_free_exception(record);
      return;
    }
    default: std::abort();  // only messages, texts, reports and exceptions carry data
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  uint64_t rdi = 0, rsi = 0;
  std::memcpy(&rdi, data, 8);
  std::memcpy(&rsi, data + 8, 8);
  fuzzing::reset_debuggee(data + 16, size - 16, nullptr, 0);
  fuzzing::debuggee.registers[kRegRdi] = rdi;
  fuzzing::debuggee.registers[kRegRsi] = rsi;
  const std::vector<uint8_t> before = fuzzing::debuggee.image;

  regstr registers{};
  ::dbginf target{};
  target.regs = &registers;
  owned_session_block session = fuzzing::fuzz_session();
  ses_debuggee().dbginf = &target;
  ERR* err = nullptr;
  run_in_entry_frame(session.get(), &err, [&] {
    uint64_t value = 0;
    void* notice = nullptr;
    const uint16_t kind = rtq_decode_notification(1, &value, &notice);
    if (kind > 8) std::abort();
    copy_and_free(kind, notice);
    return int16_t{0};
  });
  // Only the two bytes of the awaited flag behind the record's code may
  // have changed in the debuggee.
  const std::vector<uint8_t>& after = fuzzing::debuggee.image;
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i] != before[i] && !(rdi >= fuzzing::kImageAddress && i + fuzzing::kImageAddress - rdi - 2 < 2))
      std::abort();
  fuzzing::release_input();
  return 0;
}
