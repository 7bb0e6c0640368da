// Which connections the real server serves: clients that come back to back,
// each ending its connection at once.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "debugger/server/tests/server_fixtures.h"

namespace {

using dbgserver_testing::running_server;

// One environment exchange (request 1281) on a connection of its own,
// closed as soon as the reply is in: whether the whole reply came.
bool exchanged_once(uint16_t port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool served = false;
  if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
    // Mode word 1, code 1281, version 0x1000, little-endian, a 4-byte body.
    const uint8_t request[] = {1, 0, 0, 0, 0x01, 0x05, 0, 0, 0x00, 0x10, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, '@', '@'};
    if (send(s, request, sizeof request, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof request)) {
      uint8_t reply[16 + 6 + 2];
      size_t got = 0;
      while (got < sizeof reply) {
        ssize_t n = recv(s, reply + got, sizeof reply - got, 0);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      served = got == sizeof reply && reply[4] == 0x01 && reply[5] == 0x05 && reply[12] == 6;
    }
  }
  close(s);
  return served;
}

TEST(ServedClients, ClientsThatComeBackToBackAreAllServed) {
  running_server server({"-f"});
  const uint16_t port = server.listening_port();
  ASSERT_NE(port, 0);
  server.line();  // "Press Ctrl+C To End"
  // Four clients at a time, each connecting again as soon as its last
  // connection is closed: a connection thread that closed its number after
  // the transport had closed it ended the next client's connection.
  constexpr int kRounds = 25;
  std::vector<int> served(4, 0);
  std::vector<std::thread> clients;
  for (int& count : served)
    clients.emplace_back([&count, port] {
      for (int round = 0; round < kRounds; ++round) count += exchanged_once(port) ? 1 : 0;
    });
  for (std::thread& client : clients) client.join();
  for (int count : served) EXPECT_EQ(count, kRounds);
  EXPECT_FALSE(server.ended());
}

}  // namespace
