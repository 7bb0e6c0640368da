// The socket wrapper's promises: close-on-exec descriptors, no SIGPIPE, one
// listener per family on a port, a bounded wait, bracketed IPv6 hosts.
#include "platform/net/stream_socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/net/address_lookup.h"
#include "testing/local_processes.h"

namespace {

using namespace platform::net;

// Builds a listener, a client and the accepted server end on a free loopback port, all in one
// thread. This works because the system completes the connect from the listener's backlog, before
// accept_connection is called. The pair owns the three descriptors, and -1 marks one that is not
// open.
struct connected_pair {
  int listener = -1, client = -1, server = -1;
  explicit connected_pair(const std::string& host) {
    uint16_t port = static_cast<uint16_t>(testing_support::free_loopback_port());
    LookupResult listen_at = lookup_host(host, port);
    EXPECT_EQ(listen_at.error, 0);
    // at(0) throws when the lookup found nothing, which ends the test before an address that isn't
    // there is used.
    listener = open_stream_socket(listen_at.addresses.at(0));
    EXPECT_TRUE(listen_on(listener, listen_at.addresses[0], 4));
    client = open_stream_socket(listen_at.addresses[0]);
    EXPECT_TRUE(connect_to(client, listen_at.addresses[0]));
    server = accept_connection(listener);
  }
  ~connected_pair() {
    for (int s : {listener, client, server})
      if (s >= 0) close_socket(s);
  }
};

bool close_on_exec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

TEST(StreamSocket, EverySocketIsCloseOnExec) {
  // Run for IPv4 and IPv6, as listen_on takes an extra step for the latter.
  for (const char* host : {"127.0.0.1", "[::1]"}) {
    connected_pair pair(host);
    EXPECT_TRUE(close_on_exec(pair.listener)) << host;
    EXPECT_TRUE(close_on_exec(pair.client)) << host;
    EXPECT_TRUE(close_on_exec(pair.server)) << host;
  }
}

TEST(StreamSocket, SendingToAClosedPeerFailsWithoutASignal) {
  connected_pair pair("127.0.0.1");
  close_socket(pair.server);
  // Keeps the destructor from closing the number a second time, when it might already belong to
  // another descriptor.
  pair.server = -1;
  // The first send may still be taken; the peer's reset fails a later one.
  long sent = 0;
  for (int i = 0; i < 100 && sent >= 0; ++i) sent = send_some(pair.client, "x", 1);
  EXPECT_EQ(sent, -1);
  // errno is still that of the last send, the one that ended the loop.
  EXPECT_TRUE(errno == EPIPE || errno == ECONNRESET) << errno;
}

// Without IPV6_V6ONLY the IPv6 listener on the wildcard address would take the IPv4 side of the
// port too, and one of the two binds would fail.
TEST(StreamSocket, EachFamilyHasItsOwnListenerOnAPort) {
  uint16_t port = static_cast<uint16_t>(testing_support::free_loopback_port());
  LookupResult local = lookup_listening(port);
  ASSERT_EQ(local.error, 0);
  std::vector<int> listening;
  for (const StreamAddress& address : local.addresses) {
    int s = open_stream_socket(address);
    EXPECT_TRUE(listen_on(s, address, 1)) << numeric_text(address);
    listening.push_back(s);
  }
  EXPECT_GE(listening.size(), 2u);  // IPv4 and IPv6 on one port
  for (int s : listening) close_socket(s);
}

TEST(StreamSocket, ABoundedReceiveEndsWhenTheTimeRunsOut) {
  connected_pair pair("127.0.0.1");
  char byte;
  // Nothing has been sent yet, so the 50 ms must run out.
  long got = receive_some_before(pair.server, &byte, 1, std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
  EXPECT_EQ(got, -1);
  EXPECT_EQ(errno, ETIMEDOUT);
  ASSERT_EQ(send_some(pair.client, "y", 1), 1);
  // The 30 seconds are only an upper limit: the call returns as soon as the byte arrives, so a
  // slow machine does not fail the test.
  got = receive_some_before(pair.server, &byte, 1, std::chrono::steady_clock::now() + std::chrono::seconds(30));
  EXPECT_EQ(got, 1);
  EXPECT_EQ(byte, 'y');
}

TEST(AddressLookup, ABracketedHostNamesTheAddressInside) {
  LookupResult found = lookup_host("[::1]", 80);
  ASSERT_EQ(found.error, 0);
  EXPECT_EQ(numeric_text(found.addresses.at(0)), "::1");
  // The .invalid ending is reserved and never names a real host.
  EXPECT_NE(lookup_host("no-such-host.invalid", 80).error, 0);
}

}  // namespace
