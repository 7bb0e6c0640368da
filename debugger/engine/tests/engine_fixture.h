// A session as the front end starts one, with the front end's procedures
// played here: an allocator that keeps what it hands out (and can refuse),
// a message procedure that records, and three conversions over a small
// made-up code: single bytes map to themselves except '#', which has no
// conversion; two bytes that begin with 0x81-0x9F are a double-byte
// character, converted by flipping bit 0x20 of both bytes; an escape is the
// mark 0x81 0xAC, four hex digits and ';' (7 bytes).
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/session/session_blocks.h"
#include "debugger/engine/entries/session/caller_procedures.h"

namespace debugengine::testing {

struct front_end {
  static inline std::vector<void*> handed_out;
  static inline bool refuses = false;
  static inline std::vector<std::pair<uint16_t, uintptr_t>> messages;

  static void* allocate(uint32_t size) {
    if (refuses) return nullptr;
    void* block = std::malloc(size);
    handed_out.push_back(block);
    return block;
  }
  static void message(uint16_t number, uintptr_t value) { messages.emplace_back(number, value); }
  static std::vector<uintptr_t> internal_errors() {
    std::vector<uintptr_t> codes;
    for (auto [number, value] : messages)
      if (number == 9999) codes.push_back(value);
    return codes;
  }

  static uint8_t single_byte(uint8_t byte, uint16_t, uint8_t invalid) { return byte == '#' ? invalid : byte; }
  static uint16_t double_byte(uint16_t stored) {
    uint8_t first = static_cast<uint8_t>(stored & 0xFF);
    return first >= 0x81 && first <= 0x9F ? stored ^ 0x2020 : 0;
  }
  static uint16_t escape(const uint8_t* at, uint32_t remaining, uint16_t none) {
    if (remaining < 7 || at[0] != 0x81 || at[1] != 0xAC || at[6] != ';') return none;
    return static_cast<uint16_t>(std::stoul(std::string(reinterpret_cast<const char*>(at) + 2, 4), nullptr, 16));
  }
};

// An ERR place's value that no entry writes: a refused call leaves it.
inline ERR* const kUntouched = reinterpret_cast<ERR*>(0x5A5A);

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    ses_enter(session_);
    ses_caller().alloc = front_end::allocate;
    ses_caller().message = front_end::message;
    ses_caller().conversions = {front_end::single_byte, front_end::double_byte, front_end::escape};
    front_end::refuses = false;
    front_end::messages.clear();
  }
  ~EngineTest() override {
    ses_enter(session_);
    svc_free_all_pools();
    set_chunk_source(nullptr);
    ses_free_block(session_);
    for (void* block : front_end::handed_out) std::free(block);
    front_end::handed_out.clear();
  }

  // Runs `work` as one API call; the call's result (0 when the work ends
  // normally) and its ERR.
  template <typename Work>
  int16_t call(Work&& work, ERR** err = nullptr) {
    return run_in_entry_frame(session_, err, [&] {
      work();
      return int16_t{0};
    });
  }

  // The internal error codes the front end was told of.
  std::vector<uintptr_t> internal_errors() const { return front_end::internal_errors(); }

  // A zeroed block made current, the handle the tests pass to the entries.
  dbq_session* const session_ = ses_make_block();
};

}  // namespace debugengine::testing
