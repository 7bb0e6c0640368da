// Which connections the real server serves: clients that come back to back,
// each ending its connection at once, and loopback clients by the user who
// owns their socket.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "debugger/server/tests/server_fixtures.h"
#include "testing/scoped_env.h"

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
  // Room for every connection of the test at once: on a loaded machine the
  // threads of connections already closed may not have ended yet, and the
  // server's limit of clients served at once is not what this checks.
  testing_support::ScopedEnv room("@ZEV_REMOTEDEBUG_MAXCLIENTS", "128");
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

// One exchange from a process of another user (`name`): whether it was served.
bool exchanged_as(const char* name, uint16_t port) {
  const passwd* user = getpwnam(name);
  if (user == nullptr) return false;
  const uid_t uid = user->pw_uid;
  const gid_t gid = user->pw_gid;
  pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0) _exit(2);
    _exit(exchanged_once(port) ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << status;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

constexpr const char* kOtherUser = "cobrt-test";

TEST(ServedClients, ALoopbackClientOfAnotherUserIsServedOnlyWhenItsGroupIsNamed) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's client needs the superuser to start it";
  {
    running_server server({"-f"});
    const uint16_t port = server.listening_port();
    EXPECT_TRUE(exchanged_once(port));
    EXPECT_FALSE(exchanged_as(kOtherUser, port));
    EXPECT_TRUE(exchanged_once(port));
  }
  {
    // Behind a host list that admits this machine the owner still counts.
    running_server server({"-f", "-h", "127.0.0.1"});
    const uint16_t port = server.listening_port();
    EXPECT_FALSE(exchanged_as(kOtherUser, port));
    EXPECT_TRUE(exchanged_once(port));
  }
  {
    testing_support::ScopedEnv groups("@ZEV_REMOTEDEBUG_GROUPS", "nogroup, cobrt-test");
    running_server server({"-f"});
    EXPECT_TRUE(exchanged_as(kOtherUser, server.listening_port()));
  }
  {
    testing_support::ScopedEnv groups("@ZEV_REMOTEDEBUG_GROUPS", "no-such-group-here");
    running_server server({"-f"});
    EXPECT_EQ(server.rest(), "The group was not found.'no-such-group-here'.\n");
    int status = server.wait_for_end();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  }
}

}  // namespace
