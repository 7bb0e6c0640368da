// The call-backs to the client over a socket pair whose other end a peer
// thread serves with the network layer: interrupt polls by the tick count,
// message notices, file location answers, and a client that has left.
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <thread>

#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/session/callbacks.h"
#include "debugger/relay/session/relay_session.h"
#include "debugger/relay/tests/relay_fixture.h"

namespace dbgrelay::testing {
namespace {

struct received {
  uint32_t code;
  std::vector<uint8_t> body;
};

uint32_t fake_tick = 0;
uint32_t fake_clock() { return fake_tick; }

// The client's side: answers each call-back with what `answer` gives for it,
// until the kernel server's side closes.
class client_peer {
 public:
  explicit client_peer(uint32_t socket, std::function<std::vector<uint8_t>(const received&)> answer)
      : thread_([this, socket, answer] {
          Socket_SetSocketHandleInfo(0, socket, nullptr);
          uint32_t in = 0, out = 0;
          Packet_Create(0, 0, &in);
          Packet_Create(0, 0, &out);
          for (;;) {
            uint32_t code = 0;
            // Shutting down the other end's write side makes this receive fail, which is how the
            // tests end the loop.
            if (Socket_Receive(socket, in, &code) != 0) break;
            uint8_t* body = nullptr;
            uint32_t size = 0;
            Packet_Map(in, &body);
            Packet_GetSize(in, &size);
            received got{code, std::vector<uint8_t>(body, body + size)};
            {
              // Recorded before the answer goes out, so once a call-back has returned its request
              // is already in the list and a test can read it without waiting for the thread.
              std::lock_guard guard(lock_);
              requests_.push_back(got);
            }
            const std::vector<uint8_t> reply = answer(got);
            Packet_Recycle(out);
            // An empty answer still goes out as a packet without a body, because the kernel
            // server's side waits for a reply to every call-back.
            if (!reply.empty()) Packet_Write(out, static_cast<uint32_t>(reply.size()), reply.data());
            if (Socket_Send(socket, out, code) != 0) break;
          }
          Packet_Destroy(in);
          Packet_Destroy(out);
        }) {}
  // Waits for the loop to end, so a test must shut down its side of the pair before the peer goes
  // out of scope.
  ~client_peer() { thread_.join(); }

  std::vector<received> requests() {
    std::lock_guard guard(lock_);
    return requests_;
  }

 private:
  std::mutex lock_;
  std::vector<received> requests_;
  // Declared last so that the lock and the list exist before the thread starts using them.
  std::thread thread_;
};

class CallbacksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    init_layer();
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair_), 0);
    ASSERT_EQ(Socket_SetSocketHandleInfo(0, static_cast<uint32_t>(pair_[0]), nullptr), 0);
    ASSERT_TRUE(create_callback_packets());
    session_state().callback_failure = 0;
    // Makes the first poll ask the client whatever `fake_tick` still holds from an earlier test.
    session_state().interrupt_asked = false;
    set_tick_source(fake_clock);
  }
  void TearDown() override {
    set_tick_source(nullptr);
    end_session_state();
    session_state().callback_failure = 0;
    Socket_Close(static_cast<uint32_t>(pair_[0]));
  }
  // The peer thread's end of the pair.
  uint32_t client_end() const { return static_cast<uint32_t>(pair_[1]); }

  int pair_[2] = {-1, -1};
};

std::vector<uint8_t> slot32(uint32_t value) { return body_builder().u32(value).bytes(); }

TEST_F(CallbacksTest, InterruptPollsAskAtMostOnceInTwoSeconds) {
  uint32_t answers = 0;
  {
    // Only the second query reaching the client gets a 1; polls answered locally do not advance
    // the count.
    client_peer peer(client_end(), [&](const received&) { return slot32(++answers == 2 ? 1 : 0); });
    fake_tick = 10000;
    EXPECT_EQ(interrupt_poll(), 0u);
    fake_tick = 11500;
    EXPECT_EQ(interrupt_poll(), 0u) << "1,500 ms later: not asked";
    fake_tick = 12000;
    EXPECT_EQ(interrupt_poll(), 0u) << "2,000 ms later: not asked";
    fake_tick = 12500;
    EXPECT_EQ(interrupt_poll(), 1u) << "2,500 ms after the query: asked, and the client says interrupt";
    // The tick count wraps: the difference is taken unsigned.
    fake_tick = 0xFFFFFF00u;
    // Far more than 2,000 past 12,500, so this is the third query, and it moves the stored tick to
    // just below the wrap.
    EXPECT_EQ(interrupt_poll(), 0u);
    fake_tick = 0x100;
    EXPECT_EQ(interrupt_poll(), 0u) << "512 ms later across the wrap";
    shutdown(pair_[0], SHUT_WR);
    const std::vector<received> asked = peer.requests();
    // Asked at 10,000, 12,500 and 0xFFFFFF00; the polls at 11,500, 12,000 and 0x100 sent nothing.
    ASSERT_EQ(asked.size(), 3u);
    for (const received& r : asked) {
      EXPECT_EQ(r.code, kCallbackInterrupt);
      EXPECT_TRUE(r.body.empty());
    }
  }
  // A failed call-back also makes a poll return 1, so this shows that the 1 above was the client's
  // answer.
  EXPECT_EQ(session_state().callback_failure, 0);
}

TEST_F(CallbacksTest, NoticesCarryTheirNumberAndInsert) {
  {
    client_peer peer(client_end(), [](const received&) { return std::vector<uint8_t>{}; });
    forward_message(1608, reinterpret_cast<uintptr_t>("/qdi/missing"));
    forward_message(9999, 16111);
    forward_message(4020, 0);
    shutdown(pair_[0], SHUT_WR);
    const std::vector<received> notices = peer.requests();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].code, kCallbackMessage);
    EXPECT_EQ(notices[0].body, body_builder().u16(1608).string("/qdi/missing").bytes());
    EXPECT_EQ(notices[1].body, body_builder().u16(9999).u32(16111).bytes());
    EXPECT_EQ(notices[2].body, body_builder().u16(4020).string("").bytes()) << "a null insert is an empty text";
  }
  EXPECT_EQ(session_state().callback_failure, 0);
}

TEST_F(CallbacksTest, FileLocationsAreTakenOnlyWhenTheClientGivesOne) {
  // 1,039 characters and the NUL make 1,040, the smallest size refused.
  const std::string too_long(kLocationBuffer - 1, 'd');
  std::vector<std::vector<uint8_t>> answers = {body_builder().u16(0).string("/opt/qdi").bytes(),
                                               body_builder().u16(7).bytes(),
                                               body_builder().u16(0).string(too_long).bytes()};
  size_t next = 0;
  // Declared after `answers` and `next`, so it is joined before they are destroyed.
  client_peer peer(client_end(), [&](const received&) { return answers[next++]; });
  char buffer[kLocationBuffer] = "/tried";
  EXPECT_EQ(query_file_location(buffer, "pass.qdi"), 0);
  EXPECT_STREQ(buffer, "/opt/qdi");
  EXPECT_EQ(query_file_location(buffer, "pass.qdi"), 7) << "the client's value, the buffer unchanged";
  EXPECT_STREQ(buffer, "/opt/qdi");
  EXPECT_NE(query_file_location(buffer, "pass.qdi"), 0) << "1,040 bytes with the NUL do not fit";
  EXPECT_STREQ(buffer, "/opt/qdi");
  // The engine's form: any answer but a location is a cancel.
  answers.push_back(body_builder().u16(3).bytes());
  // The peer was waiting in its receive while the vector grew, and it reads the new element only
  // for this call. The capacity of 4,096 passes the check, so the client's 3 arrives and becomes
  // -1.
  EXPECT_EQ(engine_prompt(buffer, 4096, "pass.qdi"), -1);
  shutdown(pair_[0], SHUT_WR);
  const std::vector<received> asked = peer.requests();
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].code, kCallbackFileLocation);
  EXPECT_EQ(asked[0].body, body_builder().string("pass.qdi").bytes());
  EXPECT_EQ(session_state().callback_failure, 0);
}

TEST_F(CallbacksTest, AClientThatLeftEndsTheEntryWithTheNetworkResult) {
  // No peer thread serves this end, so closing it is what makes the call-back fail.
  close(pair_[1]);
  fake_tick = 5000;
  EXPECT_EQ(interrupt_poll(), 1u) << "the entry is interrupted";
  const int32_t failure = session_state().callback_failure;
  // Which call notices the closed end is left open: a failed transfer on sending gives -3, while
  // receive results 1 and 2 give -2 and -3.
  EXPECT_TRUE(failure == -2 || failure == -3) << failure;
  // Nothing more goes out: notices are dropped, locations given up.
  forward_message(1608, reinterpret_cast<uintptr_t>("x"));
  char buffer[kLocationBuffer] = "kept";
  EXPECT_NE(query_file_location(buffer, "pass.qdi"), 0);
  EXPECT_STREQ(buffer, "kept");
  EXPECT_EQ(session_state().callback_failure, failure) << "the first failure is kept";
}

TEST_F(CallbacksTest, WithoutCallBackPacketsEachRoutineHasItsCode) {
  // With both numbers 0, `exchange` gives up before it looks at the socket, so each row sees the
  // code its own routine passes in.
  destroy_callback_packets();
  struct row {
    std::function<void()> call;
    uint32_t code;
  };
  char buffer[kLocationBuffer] = {};
  for (const row& r : {row{[] { interrupt_poll(); }, kInterruptNoPackets},
                       row{[] { forward_message(1, 0); }, kMessageNoPackets},
                       row{[&] { query_file_location(buffer, "f"); }, kLocationNoPackets}}) {
    // Without this reset the second routine would return at once and the first row's code would
    // remain.
    session_state().callback_failure = 0;
    session_state().interrupt_asked = false;
    r.call();
    EXPECT_EQ(session_state().callback_failure, relay_code(r.code));
  }
}

}  // namespace
}  // namespace dbgrelay::testing
