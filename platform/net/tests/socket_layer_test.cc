// The socket layer's sockets: service names through the system and the
// services file setting, dotted addresses, a connect that goes on and the
// wait that sees it end, and the wrapper's promises (close-on-exec, no
// SIGPIPE) kept by the non-blocking sockets too.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>

#include <fstream>

#include "platform/net/address_lookup.h"
#include "platform/net/service_names.h"
#include "platform/net/socket_layer_errors.h"
#include "platform/net/socket_readiness.h"
#include "platform/net/stream_socket.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace platform::net {
namespace {

// Neither name in the file is expected in the system's database, so finding them shows that the
// lookup went on to the file.
TEST(StreamSockets, ServicesComeFromTheSystemThenFromTheSettingsFile) {
  testing_support::TempDir dir;
  // The first entry has an alias and a trailing comment, so one line tests the main name, the
  // alias and the cutting at '#'.
  std::ofstream(dir.file("services")) << "# test services\ncobci 47001/tcp ipcalias # the client's\n"
                                      << "udponly 47002/udp\n";
  testing_support::ScopedEnv file("COBPLAT_SERVICES_FILE", dir.file("services").c_str());
  uint32_t error = 0;
  EXPECT_EQ(service_port("cobci", "tcp", &error), 47001);
  EXPECT_EQ(service_port("ipcalias", "tcp", &error), 47001);
  // The name is in the file but for udp, so the protocol has to rule it out.
  EXPECT_EQ(service_port("udponly", "tcp", &error), std::nullopt);
  EXPECT_EQ(error, kSocketTypeNotFound);
  // On a machine without /etc/services the system may not know ssh, and the check then passes
  // either way.
  EXPECT_TRUE(service_port("ssh", "tcp", &error).has_value() || !std::ifstream("/etc/services").good());
  EXPECT_TRUE(dotted_address("127.0.0.1").has_value());
  EXPECT_FALSE(dotted_address("127.0.0.256").has_value());
}

// Port 0 lets the system choose a free port; closing its listener leaves a port where a connect
// should be refused.
TEST(StreamSockets, AConnectRefusedIsReportedWithTheSocketLayersNumber) {
  uint32_t error = 0;
  auto listener = listen_on_port(0, true, &error);
  ASSERT_TRUE(listener.has_value());
  uint16_t port = socket_port(*listener);
  close_socket(*listener);  // nothing listens there now
  auto socket = create_stream_socket(AF_INET, SOCK_STREAM, 0, &error);
  ASSERT_TRUE(socket.has_value());
  StreamAddress address = ipv4_stream_address(*dotted_address("127.0.0.1"), port);
  uint32_t started = start_connect(*socket, address.bytes.data(), address.bytes.size());
  // A loopback connect may be refused at once or go on first, so both paths have to end in the
  // same number.
  if (started == kSocketWouldBlock) {
    SocketReadiness seen;
    // Only writability is asked for, and -1 leaves the second descriptor unwatched. A refused
    // connect shows up as an error event, which wait_socket_or reports as writable.
    ASSERT_TRUE(wait_socket_or(*socket, false, true, -1, seen));
    EXPECT_TRUE(seen.writable);
    started = connect_outcome(*socket);
  }
  EXPECT_EQ(started, kSocketRefused);
  close_socket(*socket);
}

// Runs both ends in one thread: the connect must be started before the accept, because
// accept_nonblocking waits until a connection is there.
TEST(StreamSockets, NonBlockingSocketsAreCloseOnExecAndASendToAClosedPeerRaisesNoSignal) {
  uint32_t error = 0;
  auto listener = listen_on_port(0, true, &error);
  ASSERT_TRUE(listener.has_value());
  auto client = create_stream_socket(AF_INET, SOCK_STREAM, 0, &error);
  ASSERT_TRUE(client.has_value());
  StreamAddress address = ipv4_stream_address(*dotted_address("127.0.0.1"), socket_port(*listener));
  uint32_t started = start_connect(*client, address.bytes.data(), address.bytes.size());
  auto server = accept_nonblocking(*listener);
  ASSERT_TRUE(server.has_value());
  if (started == kSocketWouldBlock) {
    SocketReadiness seen;
    ASSERT_TRUE(wait_socket_or(*client, false, true, -1, seen));
    // Writable alone does not mean connected, so the outcome is asked for before the sockets are
    // used.
    started = connect_outcome(*client);
  }
  ASSERT_EQ(started, 0u);
  for (int s : {*listener, *client, *server}) EXPECT_NE(fcntl(s, F_GETFD) & FD_CLOEXEC, 0) << s;
  // The listener is left out here because listen_on_port makes it blocking.
  for (int s : {*client, *server}) EXPECT_NE(fcntl(s, F_GETFL) & O_NONBLOCK, 0) << s;
  close_socket(*server);
  // The first send may still be taken; the peer's reset fails a later one.
  long sent = 0;
  // The limit of 100 keeps the test from running on if no send fails. A SIGPIPE would end the
  // whole test process rather than fail a check.
  for (int i = 0; i < 100 && sent >= 0; ++i) sent = send_bytes(*client, "x", 1, &error);
  EXPECT_EQ(sent, -1);
  // 10058 is what EPIPE maps to; which of the two appears depends on whether the reset was already
  // reported on the socket.
  EXPECT_TRUE(error == 10058 || error == kSocketConnectionReset) << error;
  close_socket(*client);
  close_socket(*listener);
}

}  // namespace
}  // namespace platform::net
