// The fixture of the kernel server's request tests: a stub engine in
// place of the engine, an open session, requests served through
// KernelServerMain, and the bodies the tests expect.
#pragma once

#include <initializer_list>
#include <vector>

#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/session/relay_session.h"
#include "debugger/relay/tests/relay_fixture.h"
#include "debugger/relay/tests/stub_engine.h"

namespace dbgrelay::testing {

inline auto* const kOpenSession = reinterpret_cast<eng::dbq_session*>(0x1000);

// What a request got: the handler's result and the reply body. (The test
// files name it `answer` in their own namespace, beside the stub's answer.)
struct request_answer {
  uint16_t result;
  std::vector<uint8_t> body;
};

// The network layer is ready before the fixture's packets are made.
struct layer_ready {
  layer_ready() { init_layer(); }
};

class RequestsTest : public ::testing::Test, layer_ready {
 protected:
  void SetUp() override {
    stub = stub_state{};
    entries_ = stub_entries();
    set_engine_entries(&entries_);
    session_state().handle = kOpenSession;
  }
  void TearDown() override {
    end_session_state();
    set_engine_entries(nullptr);
    release_allocations();
  }

  request_answer request(uint32_t code, const std::vector<uint8_t>& body) {
    request_.set(body);
    reply_.set({});
    const auto result = static_cast<uint16_t>(KernelServerMain(code, request_.number(), reply_.number()));
    return {result, reply_.bytes()};
  }

  engine_entries entries_;
  test_packet request_, reply_;
};

inline std::vector<uint8_t> slots(std::initializer_list<uint32_t> values) {
  body_builder body;
  for (uint32_t value : values) body.u32(value);
  return body.bytes();
}

// `body` followed by a list of 16-bit IDs (count slot, image).
inline std::vector<uint8_t> with_ids(std::vector<uint8_t> body, std::vector<uint16_t> ids) {
  std::vector<uint16_t> image{static_cast<uint16_t>(ids.size())};
  image.insert(image.end(), ids.begin(), ids.end());
  const std::vector<uint8_t> list =
      body_builder().u16(image[0]).block(image.data(), image.size() * 2).bytes();
  body.insert(body.end(), list.begin(), list.end());
  return body;
}

}  // namespace dbgrelay::testing
