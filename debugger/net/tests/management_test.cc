// Connection set-up and the serving loop: host addresses and default
// ports, the environment exchange against a Python peer, the management
// requests the loop answers, and request 1283 from a client.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "debugger/net/tests/net_fixtures.h"

namespace {

using namespace dbgnet_testing;

class Management : public testing::Test {
 protected:
  void SetUp() override { init_layer(); }
};

// A server on `port`, opened once the port is free: the debugger's default
// ports lie in the system's range of ports for outgoing connections, so
// another program's connection may hold one for a moment, and a port
// chosen free may be taken by another test before the server opens it.
// The server listens on every address it finds; one that another program
// holds on one family only would leave that family's clients to the other
// program, so the port counts as free when both loopback addresses are.
bool loopback_port_free(uint16_t port) {
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  v4.sin_port = htons(port);
  v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(port);
  v6.sin6_addr = in6addr_loopback;
  const std::pair<const sockaddr*, socklen_t> addresses[] = {{reinterpret_cast<const sockaddr*>(&v4), sizeof v4},
                                                             {reinterpret_cast<const sockaddr*>(&v6), sizeof v6}};
  for (const auto& [address, length] : addresses) {
    const int s = socket(address->sa_family, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const bool bound = bind(s, address, length) == 0;
    close(s);
    if (!bound) return false;
  }
  return true;
}

std::unique_ptr<listening_server> listening_when_free(uint16_t port) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (;;) {
    if (loopback_port_free(port) || std::chrono::steady_clock::now() > deadline) {
      auto server = std::make_unique<listening_server>(port);
      if (server->result() == 0 || std::chrono::steady_clock::now() > deadline) return server;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A server on a port that serves `connections` connections, one after the
// other, each with the serving loop, on a thread of its own. It opens its
// port first (waiting until it is free) and serves from `start` on, so that
// several servers opened one after the other all wait for their first peer
// from the moment the clients begin, not from their own opening.
class serving_thread {
 public:
  serving_thread(uint16_t port, int connections) : server_(listening_when_free(port)), connections_(connections) {}
  ~serving_thread() { join(); }
  void start() {
    thread_ = std::thread([this] {
      for (int i = 0; i < connections_ && server_->result() == 0; ++i) {
        uint32_t socket = server_->accept();
        if (socket == UINT32_MAX) return;
        results_.push_back(Manage_RemoteCall(nullptr, socket));
        // After a 1283 the connection is the worker's: only this side's handle goes.
        if (results_.back() == 0) Socket_Close(socket);
      }
    });
  }
  // The loop's result for each connection served.
  const std::vector<int16_t>& join() {
    if (thread_.joinable()) thread_.join();
    return results_;
  }
  int16_t opened() const { return server_->result(); }

 private:
  std::unique_ptr<listening_server> server_;
  int connections_;
  std::vector<int16_t> results_;
  std::thread thread_;
};

TEST_F(Management, HostAddressesChooseHostAndPort) {
  const uint16_t free_port = static_cast<uint16_t>(testing_support::free_loopback_port());
  const std::string p = std::to_string(free_port);
  struct Case {
    std::string host_address;
    uint16_t version;
    int16_t result;
  } cases[] = {
      {"127.0.0.1:" + p, 0x1000, 0},
      {" \t 127.0.0.1:" + p, 0x1000, 0},   // leading blanks and tabs
      {"[::1]:" + p, 0x1000, 0},
      {"[::1]", 0x1000, 0},               // bracketed, no port: 59999
      {"::1", 0x1000, 0},                 // bare IPv6: 59999
      {"127.0.0.1", 0x1101, 0},           // 59999
      {"127.0.0.1", 0x1100, 0},           // 59999
      {"127.0.0.1", 0x0100, 0},           // 59998
      {"127.0.0.1:65535", 0x1000, 0},
      {"127.0.0.1:80", 0x1000, 17},       // below 1024, never connected
      {"127.0.0.1:1023", 0x1000, 17},
      {"[::1]:70000", 0x1000, 17},
      {"localhost:", 0x1000, 16},         // the whole text is the host
      {"[::1]:", 0x1000, 16},
      {"no-such-host.invalid:2000", 0x1000, 16},
  };
  serving_thread on_free(free_port, 3), on_59999(59999, 4), on_59998(59998, 1), on_65535(65535, 1);
  for (auto* server : {&on_free, &on_59999, &on_59998, &on_65535}) ASSERT_EQ(server->opened(), 0);
  for (auto* server : {&on_free, &on_59999, &on_59998, &on_65535}) server->start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host_address);
    uint32_t socket = 0;
    uint16_t platform = 9, code_type = 9;
    EXPECT_EQ(Manage_InitClientIn(kModeWord, c.version, c.host_address.c_str(), &socket, &platform, &code_type),
              c.result);
    if (c.result == 0) {
      EXPECT_EQ(platform, 0);
      EXPECT_EQ(code_type, 0);  // a peer of platform 0 reports none
      EXPECT_EQ(Manage_CreateServerIn(socket, 0, nullptr, nullptr), 0);
    }
  }
  // Each loop ends when its client closes the connection.
  EXPECT_EQ(on_free.join(), std::vector<int16_t>(3, 33));
  EXPECT_EQ(on_59999.join(), std::vector<int16_t>(4, 33));
  EXPECT_EQ(on_59998.join(), std::vector<int16_t>(1, 33));
  EXPECT_EQ(on_65535.join(), std::vector<int16_t>(1, 33));
}

TEST_F(Management, TheEnvironmentExchangeReportsThePeersAnswers) {
  struct Case {
    const char* name;
    const char* platform_reply;  // status, platform, byte order
    const char* code_type_reply;
    int16_t result;
    uint16_t platform, code_type;
  } cases[] = {
      {"platform 2, code type 1", "x000002000000", "x0100", 0, 2, 1},
      {"platform 1 reports no code type", "x000001000000", "x0100", 0, 1, 0},
      {"status 5", "x050000000000", "x0100", -1, 0, 0},
      {"a short reply", "x0000", "x0100", 1, 0, 0},
  };
  // Each case once through a connection of the call's own, once over a
  // socket connected before (as a started process takes one over).
  for (const Case& c : cases) {
    for (bool attached : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (attached ? ", attached" : ""));
      python_peer peer(std::string("listen 127.0.0.1 recv send:<:1:0x1000:1281:") + c.platform_reply +
                       " recv send:<:1:0x1000:1282:" + c.code_type_reply + " hold");
      const std::string port = peer.line().substr(5);
      uint32_t socket = 0;
      uint16_t platform = 0, code_type = 0;
      if (attached) {
        // On a thread of its own, whose socket list holds this socket alone.
        std::thread([&] {
          ASSERT_EQ(Socket_OpenClient("127.0.0.1", static_cast<uint16_t>(std::stoi(port)), &socket), 0);
          char* peer_text = nullptr;
          EXPECT_EQ(Manage_InitAttachedClientIn(kModeWord, kVersionWord, socket, &platform, &code_type, &peer_text),
                    c.result);
          uint32_t first = 0;
          if (c.result == 0) {
            EXPECT_STREQ(peer_text, "127.0.0.1");
            return;
          }
          EXPECT_EQ(peer_text, nullptr) << "the record went with the socket";
          EXPECT_EQ(fcntl(static_cast<int>(socket), F_GETFD), -1) << "the socket was closed";
          EXPECT_EQ(Socket_GetSocketHandle(&first), 1) << "neither record of the socket is left";
        }).join();
      } else {
        EXPECT_EQ(Manage_InitClientIn(kModeWord, kVersionWord, ("127.0.0.1:" + port).c_str(), &socket, &platform,
                                      &code_type),
                  c.result);
      }
      // The requests as the peer read them: 1281 with platform 0 and byte order 0.
      std::string lines = c.result == 0 ? "reply 1281 0 4 0 00000000 @@\nreply 1282 0 2 2 0200 @@\n"
                                        : "reply 1281 0 4 0 00000000 @@\n";
      if (c.result == 0) {
        EXPECT_EQ(platform, c.platform);
        EXPECT_EQ(code_type, c.code_type);
        uint16_t value = 0;
        EXPECT_EQ(Socket_GetPlatform(1, &value), 0);
        EXPECT_EQ(value, c.platform);
        Manage_CreateServerIn(socket, 0, nullptr, nullptr);
      }
      EXPECT_EQ(peer.rest(), lines + "eof\n");
    }
  }
}

int16_t answer_with_code(uint32_t code, uint32_t, uint32_t reply) {
  const std::string text = "handled " + std::to_string(code);
  return Packet_Write(reply, static_cast<uint32_t>(text.size()), text.data());
}

struct LoopCase {
  const char* name;
  remote_request_handler handler;
  std::string steps;     // the peer's requests
  std::string replies;   // the peer's lines
  int16_t result;
};

TEST_F(Management, TheServingLoopAnswersEveryRequest) {
  const std::string handled_30 = "reply 30 0 10 851 68616e646c6564203330 @@\n";
  const LoopCase cases[] = {
      {"requests without a handler",
       nullptr,
       "send:<:1:0x1000:30:4 recv send:<:1:0x1000:1280:3 recv send:<:1:0x1000:1285:0 recv close",
       "reply 30 0 0 0 - @@\nreply 1280 0 0 0 - @@\nreply 1285 0 0 0 - @@\n", 33},
      {"requests with a handler", answer_with_code, "send:<:1:0x1000:30:0 recv close", handled_30, 33},
      {"a 2-byte 1283 and the exchange of a big-endian client", answer_with_code,
       "send:<:1:0x1000:1283:x0400 recv send:>:1:0x1000:1281:x00020001 recv send:>:1:0x1000:1282:x0004 recv "
       "send:<:1:0x1000:30:0 recv close",
       "reply 1283 0 0 0 - @@\nreply 1281 0 6 0 000000000000 @@\nreply 1282 0 2 2 0200 @@\n" + handled_30, 33},
      {"a 1283 whose worker cannot start", answer_with_code,
       "send:<:1:0x1000:1283:x04000000636d6400 recv hold", "reply 1283 0 2 64 4000 @@\n", 0},
      {"a tool look-up", nullptr, "send:<:1:0x1000:1284:x03534f465400 recv close", "reply 1284 0 2 1 0100 @@\n",
       33},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    Manage_Regfunc(c.handler);
    listening_server server;
    ASSERT_EQ(server.result(), 0);
    python_peer peer("connect 127.0.0.1 " + std::to_string(server.port()) + " " + c.steps);
    uint32_t socket = server.accept();
    EXPECT_EQ(Manage_RemoteCall(nullptr, socket), c.result);
    if (c.result == 0) Socket_Close(socket);  // the loop left the connection to the worker
    EXPECT_EQ(peer.rest(), c.replies + (c.result == 0 ? "eof\n" : ""));
  }
  uint16_t value = 0;
  EXPECT_EQ(Socket_GetPlatform(1, &value), 0);
  EXPECT_EQ(value, 2);  // the big-endian client's platform, read in its order
  EXPECT_EQ(Socket_GetCodeType(1, &value), 0);
  EXPECT_EQ(value, 4);
  Manage_Regfunc(nullptr);
}

// Bodies cut at every byte: a 1283 without its whole command line gets an
// empty reply and the loop serves on; one whose folder is cut gets status 1,
// a whole one naming no worker 64, and starts nothing; a cut 1284 looks up
// no tool (1).
TEST_F(Management, CutStartAndToolBodiesStartAndFindNothing) {
  auto hex = [](const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
    return out;
  };
  const std::string command("nothing -!T%u\0", 14), folder("/tmp\0", 5);
  const std::string start = std::string("\x0e\0\0\0", 4) + command + std::string("\x05\0\0\0", 4) + folder;
  for (size_t cut = 0; cut <= start.size(); ++cut) {
    SCOPED_TRACE(cut);
    listening_server server;
    python_peer peer("connect 127.0.0.1 " + std::to_string(server.port()) + " send:<:1:0x1000:1283:x" +
                     hex(start.substr(0, cut)) + " recv close");
    uint32_t socket = server.accept();
    const bool whole_command = cut >= 4 + command.size();
    EXPECT_EQ(Manage_RemoteCall(nullptr, socket), whole_command ? 0 : 33);
    if (whole_command) Socket_Close(socket);
    const bool whole_folder = cut == start.size() || cut == 4 + command.size();
    EXPECT_EQ(peer.rest(), !whole_command ? "reply 1283 0 0 0 - @@\n"
                           : whole_folder ? "reply 1283 0 2 64 4000 @@\n"
                                          : "reply 1283 0 2 1 0100 @@\n");
  }
  const std::string look_up = std::string("\3", 1) + "SOFTWARE\\Karnell" + std::string(1, '\0');
  std::string steps, replies;
  for (size_t cut = 0; cut < look_up.size(); ++cut) {
    steps += " send:<:1:0x1000:1284:x" + hex(look_up.substr(0, cut)) + " recv";
    replies += "reply 1284 0 2 1 0100 @@\n";
  }
  listening_server server;
  python_peer peer("connect 127.0.0.1 " + std::to_string(server.port()) + steps + " close");
  EXPECT_EQ(Manage_RemoteCall(nullptr, server.accept()), 33);
  EXPECT_EQ(peer.rest(), replies);
}

TEST_F(Management, AClientsStartRequestIsAnsweredWithTheStartStatus) {
  const uint16_t port = static_cast<uint16_t>(testing_support::free_loopback_port());
  serving_thread server(port, 1);
  ASSERT_EQ(server.opened(), 0);
  server.start();
  uint32_t socket = 0;
  ASSERT_EQ(Manage_InitClientIn(kModeWord, kVersionWord, ("127.0.0.1:" + std::to_string(port)).c_str(), &socket,
                                nullptr, nullptr),
            0);
  EXPECT_EQ(Manage_CreateServerIn(socket, 1, nullptr, nullptr), 64);
  // The worker beside the layer takes the connection over in its folder,
  // and the client exchanges the environment with it.
  EXPECT_EQ(Manage_CreateServerIn(socket, 1, "dbgworker -!T%u", "/tmp"), 0);
  EXPECT_EQ(server.join(), std::vector<int16_t>{0});  // the loop ends after a 1283
  EXPECT_EQ(Socket_Close(socket), 0);
}

}  // namespace
