// The transport seen from one process: the byte order of a received head,
// sends on a closed connection, close-on-exec, the error record and the
// peer text per thread, records closed by another thread, free ports.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "debugger/net/tests/net_fixtures.h"

namespace {

using namespace dbgnet_testing;

class Transport : public testing::Test {
 protected:
  void SetUp() override { init_layer(); }
};

struct socket_pair {
  int ours = -1, theirs = -1;
  socket_pair() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    ours = fds[0];
    theirs = fds[1];
  }
  ~socket_pair() {
    if (theirs >= 0) close(theirs);
  }
};

TEST_F(Transport, ManageReadReversesValuesOfAPeerOfTheOtherByteOrder) {
  socket_pair pair;
  // Mode 1, code 5, version 0x1000, byte order 1, length 00 00 00 02, body 01 02.
  const unsigned char frame[] = {0, 0, 0, 1, 0, 0, 0, 5, 0x10, 0, 1, 0, 0, 0, 0, 2, 1, 2, '@', '@'};
  ASSERT_EQ(write(pair.theirs, frame, sizeof frame), static_cast<ssize_t>(sizeof frame));
  uint32_t received = 0, code = 0;
  ASSERT_EQ(Packet_Create(0, 0, &received), 0);
  ASSERT_EQ(Socket_Receive(static_cast<uint32_t>(pair.ours), received, &code), 0);
  EXPECT_EQ(code, 5u);
  uint16_t value = 0;
  EXPECT_EQ(Manage_Read(received, 2, &value), 0);
  EXPECT_EQ(value, 0x0102);
  EXPECT_EQ(Manage_Read(received, 2, &value), 1);  // nothing left

  uint32_t written = 0;
  ASSERT_EQ(Packet_Create(0, 0, &written), 0);
  const uint16_t own = 0x0102;
  ASSERT_EQ(Packet_Write(written, 2, &own), 0);
  Packet_SetSeek(written, 0, 0);
  EXPECT_EQ(Manage_Read(written, 2, &value), 0);
  EXPECT_EQ(value, 0x0102);
  Packet_Destroy(received);
  Packet_Destroy(written);
  EXPECT_EQ(Socket_Close(static_cast<uint32_t>(pair.ours)), 0);
}

TEST_F(Transport, ASendOnAClosedConnectionFailsAndTheProcessGoesOn) {
  socket_pair pair;
  close(pair.theirs);
  pair.theirs = -1;
  uint32_t packet = 0;
  ASSERT_EQ(Packet_Create(0, 0, &packet), 0);
  ASSERT_EQ(Packet_Write(packet, 5, "hello"), 0);
  EXPECT_EQ(Socket_Send(static_cast<uint32_t>(pair.ours), packet, 30), 2);
  uint32_t code = 0;
  char* call = nullptr;
  GetERRInfo(&code, &call, nullptr, nullptr);
  EXPECT_EQ(code, static_cast<uint32_t>(EPIPE));
  EXPECT_STREQ(call, "send");
  Packet_Destroy(packet);
}

TEST_F(Transport, ConnectionsAreNotInheritedByStartedPrograms) {
  listening_server server;
  ASSERT_EQ(server.result(), 0);
  uint32_t client = 0;
  ASSERT_EQ(Socket_OpenClient("127.0.0.1", server.port(), &client), 0);
  uint32_t accepted = server.accept();
  for (uint32_t s : {server.set()->sockets[0], client, accepted})
    EXPECT_TRUE(fcntl(static_cast<int>(s), F_GETFD) & FD_CLOEXEC) << s;
  EXPECT_EQ(Socket_Close(client), 0);
  EXPECT_EQ(Socket_Close(accepted), 0);
}

TEST_F(Transport, ARefusedConnectIsRecordedForGetErrInfo) {
  const uint16_t nobody = static_cast<uint16_t>(testing_support::free_loopback_port());
  uint32_t socket = 0;
  EXPECT_EQ(Socket_OpenClient("127.0.0.1", nobody, &socket), 2);
  uint32_t code = 0;
  char *call = nullptr, *function = nullptr, *text = nullptr;
  ASSERT_EQ(GetERRInfo(&code, &call, &function, &text), 0);
  EXPECT_EQ(code, static_cast<uint32_t>(ECONNREFUSED));
  EXPECT_STREQ(call, "connect");
  EXPECT_STREQ(function, "Socket_OpenClient");
  EXPECT_STREQ(text, strerror(ECONNREFUSED));
}

TEST_F(Transport, HostsAndDirectionsThatCannotBeUsedAreRefusedAtOnce) {
  uint32_t socket = 0;
  for (const char* host : {"", "[::1]:", "name]:"}) EXPECT_EQ(Socket_OpenClient(host, 2000, &socket), 16) << host;
  EXPECT_EQ(Socket_OpenClient(nullptr, 2000, &socket), 16);
  EXPECT_EQ(Socket_OpenClient("no-such-host.invalid", 2000, &socket), 16);
  EXPECT_EQ(Socket_Shutdown(0, 3), 2);
}

// What a thread read from the error record stays as it read it while
// another thread records a new failure.
TEST_F(Transport, EachThreadReadsItsOwnCopyOfTheErrorRecord) {
  uint32_t socket = 0;
  ASSERT_EQ(Socket_OpenClient("127.0.0.1", static_cast<uint16_t>(testing_support::free_loopback_port()), &socket), 2);
  char *call = nullptr, *text = nullptr;
  ASSERT_EQ(GetERRInfo(nullptr, &call, nullptr, &text), 0);
  const std::string text_before = text;
  std::thread([] { EXPECT_EQ(Socket_Shutdown(UINT32_MAX, 2), 1); }).join();
  EXPECT_STREQ(call, "connect");
  EXPECT_EQ(text, text_before);
  ASSERT_EQ(GetERRInfo(nullptr, &call, nullptr, nullptr), 0);
  EXPECT_STREQ(call, "shutdown");
}

TEST_F(Transport, EachThreadReadsItsOwnPeerText) {
  listening_server server;
  ASSERT_EQ(server.result(), 0);
  uint32_t v4 = 0, v6 = 0;
  ASSERT_EQ(Socket_OpenClient("127.0.0.1", server.port(), &v4), 0);
  ASSERT_EQ(Socket_OpenClient("::1", server.port(), &v6), 0);
  char* mine = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(Socket_GetPeerName(v4, &length, &mine), 0);
  std::thread([&] {
    char* theirs = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(Socket_GetPeerName(v6, &n, &theirs), 0);
    EXPECT_STREQ(theirs, "::1");
  }).join();
  EXPECT_STREQ(mine, "127.0.0.1");
  EXPECT_EQ(length, 9u);
  for (int i = 0; i < 2; ++i) Socket_Close(server.accept());
  Socket_Close(v4);
  Socket_Close(v6);
}

// A server's connection thread closes what the accepting thread registered:
// the record leaves the accepting thread's list.
TEST_F(Transport, ClosingFromAnotherThreadRemovesTheAcceptingThreadsRecord) {
  listening_server server;
  ASSERT_EQ(server.result(), 0);
  uint32_t client = 0;
  ASSERT_EQ(Socket_OpenClient("127.0.0.1", server.port(), &client), 0);
  std::promise<uint32_t> accepted;
  std::promise<void> closed;
  std::future<void> closed_seen = closed.get_future();
  std::thread acceptor([&] {
    uint32_t s = server.accept();
    uint32_t first = 0;
    EXPECT_EQ(Socket_GetSocketHandle(&first), 0);
    EXPECT_EQ(first, s);
    accepted.set_value(s);
    closed_seen.wait();
    EXPECT_EQ(Socket_GetSocketHandle(&first), 1);  // no record left
  });
  EXPECT_EQ(Socket_Close(accepted.get_future().get()), 0);
  closed.set_value();
  acceptor.join();
  Socket_Close(client);
}

TEST_F(Transport, GetPortTakesTheFirstFreePortFrom50000) {
  server_socket_set* taken = nullptr;
  int16_t took = Socket_OpenServer(50000, &taken);  // or it is taken already
  server_socket_set* probe = nullptr;
  const bool next_free = Socket_OpenServer(50001, &probe) == 0;
  if (next_free) {
    Socket_ServerClose(probe);
    Socket_ServerFree(probe);
  }
  server_socket_set* set = nullptr;
  uint16_t port = 0;
  ASSERT_EQ(Socket_GetPort(&port, &set), 0);
  // Other test programs take ports from 50000 too, at the same time: a port
  // (or one address family of it) this test did not hold may be taken or
  // given back between two steps, so only a port held on both families is
  // known to be skipped.
  EXPECT_GE(port, 50000);
  const bool held_whole = took == 0 && taken->count >= 2;
  if (held_whole) {
    EXPECT_GT(port, 50000);
  }
  if (held_whole && next_free && port != 50001) {
    server_socket_set* again = nullptr;
    EXPECT_NE(Socket_OpenServer(50001, &again), 0) << "port 50001 was free and skipped";
    if (again) {
      Socket_ServerClose(again);
      Socket_ServerFree(again);
    }
  }
  uint32_t client = 0;
  EXPECT_EQ(Socket_OpenClient("127.0.0.1", port, &client), 0);
  Socket_Close(client);
  Socket_ServerClose(set);
  Socket_ServerFree(set);
  if (took == 0) {
    Socket_ServerClose(taken);
    Socket_ServerFree(taken);
  }
}

// A port another program holds on IPv4 alone is not free: a server on its
// IPv6 address only would be out of reach of IPv4 clients.
TEST_F(Transport, GetPortSkipsAPortHeldOnOneFamily) {
  server_socket_set* first = nullptr;
  uint16_t port = 0;
  ASSERT_EQ(Socket_GetPort(&port, &first), 0);
  Socket_ServerClose(first);
  Socket_ServerFree(first);
  int held = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(held, 0);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_port = htons(port);
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(held, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 || listen(held, 1) != 0) {
    close(held);
    GTEST_SKIP() << "another program took port " << port << " in between";
  }
  server_socket_set* set = nullptr;
  uint16_t next = 0;
  ASSERT_EQ(Socket_GetPort(&next, &set), 0);
  EXPECT_NE(next, port);
  uint32_t client = 0;
  EXPECT_EQ(Socket_OpenClient("127.0.0.1", next, &client), 0);
  Socket_Close(client);
  Socket_ServerClose(set);
  Socket_ServerFree(set);
  close(held);
}

// The resolver's answer for this machine's name, as Python's socket module
// gets it: its address when it is one IPv4 address, else the name.
TEST_F(Transport, TheHostAddressIsTheNamesOneIpv4AddressElseTheName) {
  const std::string expected = testing_support::command_output(
      "python3 -c \"import socket\n"
      "name = socket.gethostname()\n"
      "try:\n"
      "    found = socket.getaddrinfo(name, 0, 0, socket.SOCK_STREAM)\n"
      "except OSError:\n"
      "    found = []\n"
      "one = len(found) == 1 and found[0][0] == socket.AF_INET\n"
      "print(found[0][4][0] if one else name, end='')\"");
  char text[1025];
  ASSERT_EQ(Socket_GetHostIPAddress(text), 0);
  EXPECT_EQ(std::string(text), expected);
}

TEST(LayerBeforeInit, PacketsAndTheErrorRecordAnswerAsUninitialized) {
  EXPECT_EQ(testing_support::command_output(testing_support::built("bin/dbgnet_frame_probe") + " uninitialized"),
            "create -1 read 30 destroy 30 errinfo 1 platform 1\n");
}

}  // namespace
