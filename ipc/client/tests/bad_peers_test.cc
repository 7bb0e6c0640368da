// Peers that break the dialogue: replies cut, of the wrong length, with
// lengths that disagree, servers that close during a wait, and WM_CLOSE
// posted to the client window from another thread.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>

#include "ipc/client/tests/client_fixture.h"
#include "platform/ui/windows/window.h"

namespace ipctest {
namespace {

struct Outcome {
  int32_t result;
  COBCI_RESULT pair;
  int32_t received;
  bool still_open;
  bool past_buffer_untouched;
};

class BadPeers : public ClientFixture {
 protected:
  // Opens, receives (or sends) once against the step, and tells whether
  // the connection is still open afterwards.
  Outcome one_exchange(const Step& step, bool receive);
};

Outcome BadPeers::one_exchange(const Step& step, bool receive) {
  ScriptedServer server({step});
  Outcome outcome{};
  define(server.port());
  // A lambda returning void, because ASSERT_EQ leaves by a plain return, which a function
  // returning Outcome does not allow. If the open fails, the outcome stays zeroed.
  auto body = [&] {
    COBCI_RESULT result;
    int32_t handle = 0;
    ASSERT_EQ(open_server(result, "SRV1", handle), 0);
    char buffer[64];
    // The receive is told of 8 bytes out of 64; the other 56 keep their '#' unless something
    // writes past the declared length.
    std::memset(buffer, '#', sizeof buffer);
    COBCI_PARAM block = param(receive ? 8 : 4, 0, 1, 0);
    outcome.result = receive ? COBCI_READ(&outcome.pair, &handle, ld_field("AB").c_str(), &block, buffer)
                             : COBCI_WRITE(&outcome.pair, &handle, ld_field("AB").c_str(), &block, "DATA");
    // COBCI_READ hands back the received length in `priority`; a send has none, hence -1.
    outcome.received = receive ? block.priority : -1;
    outcome.past_buffer_untouched = std::string(buffer + 8, sizeof buffer - 8) == std::string(sizeof buffer - 8, '#');
    // A probe for the connection: wait kind 9 is refused with COBCI_BAD_WAIT_KIND while the handle
    // is known, and with COBCI_NO_CONNECTION once it is closed. The script holds no reply for it.
    COBCI_PARAM bad_kind = param(1, 0, 9, 0);
    COBCI_WRITE(&result, &handle, ld_field("AB").c_str(), &bad_kind, "X");
    outcome.still_open = result.detail == COBCI_BAD_WAIT_KIND;
  };
  in_program(body);
  return outcome;
}

// Two groups of outcome: a well-formed reply passes its class and detail on, even 4/1030, and
// leaves the connection open; a reply of wrong shape or cut by a close gives COBCI_CLASS_CLIENT
// and closes it. For five bytes AllLength 44 is accepted and 48 refused. Twelve bytes for a buffer
// of 8 are cut to 8 under class 1, but under class 0 are a length error with 0 received.
TEST_F(BadPeers, RepliesOfTheWrongShapeFailWithoutTouchingMemoryBeyondTheBuffers) {
  struct Case {
    const char* what;
    Step step;
    bool receive;
    int32_t error_class;
    int32_t detail;
    int32_t received;
    bool still_open;
  } cases[] = {
      {"reply in 3-byte pieces", {status_reply(0, 0), 3}, false, 0, 0, -1, true},
      {"server class passed on", {status_reply(4, 1030)}, false, 4, 1030, -1, true},
      {"24-byte send reply", {status_reply(0, 0, 24) + "PAD!"}, false, COBCI_CLASS_CLIENT, COBCI_REPLY_LENGTH, -1, false},
      {"negative AllLength", {status_reply(0, 0, -20)}, false, COBCI_CLASS_CLIENT, COBCI_REPLY_LENGTH, -1, false},
      {"cut header, then closed", {status_reply(0, 0).substr(0, 10), 0, false, true}, false, COBCI_CLASS_CLIENT,
       COBCI_SERVER_DISCONNECTED, -1, false},
      {"server closes during the wait", {"", 0, true}, false, COBCI_CLASS_CLIENT, COBCI_SERVER_DISCONNECTED, -1,
       false},
      {"5-byte message, AllLength 44", {data_reply(0, "12345")}, true, 0, 0, 5, true},
      {"8-byte message, AllLength 48", {data_reply(0, "12345678")}, true, 0, 0, 8, true},
      {"message longer than the buffer, class 1", {data_reply(1, "1234567890AB")}, true, 1, 0, 8, true},
      {"class 0 longer than the buffer", {data_reply(0, "1234567890AB")}, true, COBCI_CLASS_CLIENT,
       COBCI_REPLY_LENGTH, 0, false},
      {"no message, class 2", {status_reply(2, 600)}, true, 2, 600, 0, true},
      {"AllLength disagrees", {data_reply(0, "12345", -1, 48)}, true, COBCI_CLASS_CLIENT, COBCI_REPLY_LENGTH, 0, false},
      {"negative MesLength", {data_reply(0, "", -4, 36)}, true, COBCI_CLASS_CLIENT, COBCI_REPLY_LENGTH, 0, false},
      {"MesLength beyond what arrived", {data_reply(0, "", 40000, 40040).substr(0, 40), 0, false, true}, true, COBCI_CLASS_CLIENT,
       COBCI_SERVER_DISCONNECTED, 0, false},
  };
  for (const auto& c : cases) {
    Outcome outcome = one_exchange(c.step, c.receive);
    EXPECT_EQ(outcome.result, c.error_class == 0 ? 0 : -1) << c.what;
    EXPECT_EQ(outcome.pair.error_class, c.error_class) << c.what;
    EXPECT_EQ(outcome.pair.detail, c.detail) << c.what;
    if (c.receive) {
      EXPECT_EQ(outcome.received, c.received) << c.what;
    }
    EXPECT_EQ(outcome.still_open, c.still_open) << c.what;
    EXPECT_TRUE(outcome.past_buffer_untouched) << c.what;
  }
}

// Replies of a send and a receive with bytes of their headers changed at
// random, the server hanging up after each: every outcome is a known pair,
// and the sanitizers see no access outside the buffers.
TEST_F(BadPeers, MutatedRepliesEndInKnownOutcomes) {
  // A fixed seed makes each run change the same bytes, so the round number in a failure message is
  // enough to find the case again.
  std::mt19937 random(124);
  const std::string originals[] = {status_reply(0, 0), data_reply(0, "MUTATED MESSAGE")};
  std::set<std::pair<int32_t, int32_t>> seen;
  for (int round = 0; round < 120; ++round) {
    bool receive = round % 2 == 1;
    std::string reply = originals[receive ? 1 : 0];
    for (int change = 0; change < 3; ++change) {
      // Changes stay within the first 20 bytes, where header fields are, and may hit the same byte
      // twice.
      size_t at = random() % std::min<size_t>(reply.size(), 20);
      reply[at] = static_cast<char>(random() % 4 == 0 ? 0xFF : random());
    }
    // About a quarter of the replies are also cut, down to anything from no bytes to one short of
    // the whole.
    if (random() % 4 == 0) reply.resize(random() % reply.size());
    // The hang-up matters: a changed length that promises more than was sent would otherwise leave
    // the client waiting for the rest.
    Outcome outcome = one_exchange({reply, 0, false, true}, receive);
    seen.insert({outcome.pair.error_class, outcome.pair.detail});
    EXPECT_EQ(outcome.result, outcome.pair.error_class == 0 ? 0 : -1) << round;
    if (receive) {
      EXPECT_TRUE(outcome.received >= 0 && outcome.received <= 8) << round;
    }
    EXPECT_TRUE(outcome.past_buffer_untouched) << round;
  }
  // Classes other than the client's come from the changed reply and can hold random values, so
  // only the client's own class has its details checked.
  for (auto [error_class, detail] : seen) {
    bool client_side = error_class == COBCI_CLASS_CLIENT;
    if (client_side) {
      EXPECT_TRUE(detail == COBCI_REPLY_LENGTH || detail == COBCI_SERVER_DISCONNECTED) << detail;
    }
  }
}

TEST_F(BadPeers, WmCloseFromAnotherThreadEndsTheWaitAndTheConnections) {
  // The server takes the request and never answers.
  ScriptedServer server({{"", 0, false}});
  define(server.port());
  in_program([&] {
    COBCI_RESULT result;
    int32_t first = 0, second = 0;
    ASSERT_EQ(open_server(result, "SRV1", first), 0);
    std::ofstream(definition_, std::ios::app) << "[SRV2]\n@HOSTNM=127.0.0.1\n@SERVICENM=ipctest\n[SRV2.LD]\nAB=X\n";
    ASSERT_EQ(open_server(result, "SRV2", second), 0);
    auto windows = platform::ui::windows_of_class(u"COBCI_CLI");
    ASSERT_EQ(windows.size(), 1u) << "one client window for the thread";
    // Waits for the request to reach the server, so that WM_CLOSE lands while COBCI_WRITE is under
    // way and not before the send.
    std::thread closer([&] {
      while (server.requests().empty()) std::this_thread::yield();
      platform::ui::post_message(windows[0], platform::ui::kCloseMessage, 0, 0);
    });
    COBCI_PARAM send = param(4, 0, 1, 0);
    // The wait dispatches WM_CLOSE on this thread: WndProcRcv releases both connections and posts
    // quit code 0, which wait_for reports as COBCI_CLIENT_TERMINATED.
    EXPECT_EQ(COBCI_WRITE(&result, &first, ld_field("AB").c_str(), &send, "DATA"), -1);
    closer.join();
    EXPECT_EQ(result.error_class, COBCI_CLASS_CLIENT);
    EXPECT_EQ(result.detail, COBCI_CLIENT_TERMINATED);
    EXPECT_TRUE(platform::ui::windows_of_class(u"COBCI_CLI").empty());
    EXPECT_EQ(COBCI_CLOSE(&result, &second), -1) << "WM_CLOSE closed every connection of the thread";
    EXPECT_EQ(result.detail, COBCI_NO_CONNECTION);
  });
}

// Waits that end for a reason of the client's own: a quit message with a
// code, or a socket notice for another connection of the thread (message
// 1024, FD_READ). Both give 15/4095 and close the connection that waited.
TEST_F(BadPeers, AQuitWithACodeOrANoticeOfAnotherSocketEndsTheWaitWithAnInternalError) {
  // The server takes each request and never answers.
  ScriptedServer server({{"", 0, false}, {"", 0, false}});
  define(server.port());
  std::ofstream(definition_, std::ios::app) << "[SRV2]\n@HOSTNM=127.0.0.1\n@SERVICENM=ipctest\n[SRV2.LD]\nAB=X\n";
  for (bool quit : {true, false}) {
    SCOPED_TRACE(quit ? "a quit with code 7" : "a notice of the other connection");
    in_program([&] {
      COBCI_RESULT result;
      int32_t waiting = 0, other = 0;
      ASSERT_EQ(open_server(result, "SRV1", waiting), 0);
      ASSERT_EQ(open_server(result, "SRV2", other), 0);
      auto windows = platform::ui::windows_of_class(u"COBCI_CLI");
      ASSERT_EQ(windows.size(), 1u);
      // The server is shared by both rounds, so the notifier waits for the count to move on from
      // this one, not for the first request.
      size_t before = server.requests().size();
      std::thread notifier;
      if (quit) {
        // Posted ahead of the send, on the thread that will wait, so it is in the queue when the
        // wait begins. Code 7 instead of 0 is what makes it COBCI_INTERNAL.
        platform::ui::post_quit_message(7);
      } else {
        notifier = std::thread([&] {
          while (server.requests().size() == before) std::this_thread::yield();
          // The low half 1 is the read event and the high half 0 means no error. The handle is the
          // other connection's socket, which differs from current_socket, so the window procedure
          // sets kOtherSocket.
          platform::ui::post_message(windows[0], 1024, static_cast<uintptr_t>(other), 1);
        });
      }
      COBCI_PARAM send = param(4, 0, 1, 0);
      EXPECT_EQ(COBCI_WRITE(&result, &waiting, ld_field("AB").c_str(), &send, "DATA"), -1);
      if (notifier.joinable()) notifier.join();
      EXPECT_EQ(result.error_class, COBCI_CLASS_CLIENT);
      EXPECT_EQ(result.detail, COBCI_INTERNAL);
      // The same probe as in one_exchange, used here to tell the closed connection from the one
      // left open.
      COBCI_PARAM refused = param(1, 0, 9, 0);
      EXPECT_EQ(COBCI_WRITE(&result, &waiting, ld_field("AB").c_str(), &refused, "X"), -1);
      EXPECT_EQ(result.detail, COBCI_NO_CONNECTION) << "the waiting connection was closed";
      EXPECT_EQ(COBCI_WRITE(&result, &other, ld_field("AB").c_str(), &refused, "X"), -1);
      EXPECT_EQ(result.detail, COBCI_BAD_WAIT_KIND) << "the other one stays open";
    });
  }
}

}  // namespace
}  // namespace ipctest
