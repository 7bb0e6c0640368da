// Service names through the system and the services file setting, dotted
// addresses, a connect that goes on and the wait that sees it end, and the
// waitable descriptor of a thread's message queue.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <fstream>
#include <thread>

#include "platform/os/processes/process.h"
#include "platform/os/sockets/stream_socket.h"
#include "platform/os/threads/thread_messages.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace platform::os {
namespace {

// The made-up names are meant to be absent from the system's database, so their lookups reach the
// file.
TEST(StreamSockets, ServicesComeFromTheSystemThenFromTheSettingsFile) {
  testing_support::TempDir dir;
  std::ofstream(dir.file("services")) << "# test services\ncobci 47001/tcp ipcalias # the client's\n"
                                      << "udponly 47002/udp\n";
  testing_support::ScopedEnv file("COBPLAT_SERVICES_FILE", dir.file("services").c_str());
  uint32_t error = 0;
  EXPECT_EQ(service_port("cobci", "tcp", &error), 47001);
  EXPECT_EQ(service_port("ipcalias", "tcp", &error), 47001);
  // The name is in the file, but only for udp: both name and protocol must match.
  EXPECT_EQ(service_port("udponly", "tcp", &error), std::nullopt);
  EXPECT_EQ(error, kSocketTypeNotFound);
  // A system without a services file need not know ssh, so the check holds there too.
  EXPECT_TRUE(service_port("ssh", "tcp", &error).has_value() || !std::ifstream("/etc/services").good());
  EXPECT_TRUE(dotted_address("127.0.0.1").has_value());
  EXPECT_FALSE(dotted_address("127.0.0.256").has_value());
}

// Listening on port 0 and closing again yields a loopback port that was free a moment ago, so the
// connect should be refused.
TEST(StreamSockets, AConnectRefusedIsReportedWithTheSocketLayersNumber) {
  uint32_t error = 0;
  auto listener = listen_on(0, true, &error);
  ASSERT_TRUE(listener.has_value());
  uint16_t port = socket_port(*listener);
  close_socket(*listener);  // nothing listens there now
  auto socket = create_stream_socket(AF_INET, SOCK_STREAM, 0, &error);
  ASSERT_TRUE(socket.has_value());
  ResolvedAddress address = ipv4_stream_address(*dotted_address("127.0.0.1"), port);
  uint32_t started = start_connect(*socket, address.address.data(), address.address.size());
  // The refusal may come at once or only after the wait; both ways must end in the same number.
  if (started == kSocketWouldBlock) {
    SocketReadiness seen;
    // The -1 leaves the second descriptor unwatched, so only the end of the connect can wake this
    // wait.
    ASSERT_TRUE(wait_socket_or(*socket, false, true, -1, seen));
    EXPECT_TRUE(seen.writable);
    started = connect_outcome(*socket);
  }
  EXPECT_EQ(started, kSocketRefused);
  close_socket(*socket);
}

TEST(ThreadMessageQueues, TheDescriptorShowsPostsUntilCleared) {
  int descriptor = thread_message_descriptor();
  ASSERT_GE(descriptor, 0);
  // Posts left by earlier tests on this thread could have made the descriptor readable.
  clear_thread_message_descriptor();
  auto readable = [&] {
    pollfd watched{descriptor, POLLIN, 0};
    // A timeout of 0 looks without waiting, so an unreadable descriptor gives 0 and not a hang.
    return poll(&watched, 1, 0) == 1;
  };
  EXPECT_FALSE(readable());
  // Only the addresses of these two matter; they stand for two different windows.
  int window = 0, other = 0;
  uint32_t me = thread_id();
  std::thread poster([&] {
    post_thread_message(me, {0x0400, 1, 0, &other});
    post_thread_message(me, {0x0400, 2, 0, &window});
  });
  // Once joined, both posts are in the queue, in the order 1, 2.
  poster.join();
  EXPECT_TRUE(readable());
  clear_thread_message_descriptor();
  EXPECT_FALSE(readable()) << "cleared, though messages wait";
  // Message 2 is found although message 1 was posted first, and the clear above dropped neither.
  // The repeated call finds nothing, so this peek also took the message out.
  auto mine = peek_thread_message_for(&window);
  ASSERT_TRUE(mine.has_value());
  EXPECT_EQ(mine->first, 2u) << "the other window's message keeps its place";
  EXPECT_FALSE(peek_thread_message_for(&window).has_value());
  // Without a window the peek takes whatever is left, here message 1.
  auto left = peek_thread_message();
  ASSERT_TRUE(left.has_value());
  EXPECT_EQ(left->first, 1u);
}

}  // namespace
}  // namespace platform::os
