// A test's server is taken as listening only when it holds the listening
// socket itself: another process listening on the same port does not
// count for it.
#include "testing/local_processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

namespace testing_support {
namespace {

TEST(ProcessListensOnTest, OnlyTheProcessHoldingTheListenerListens) {
  int ports[2];
  ASSERT_EQ(pipe(ports), 0);
  const pid_t listener = fork();
  ASSERT_NE(listener, -1);
  if (listener == 0) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(s, 1) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      _exit(1);
    const int port = ntohs(address.sin_port);
    if (write(ports[1], &port, sizeof port) != sizeof port) _exit(1);
    pause();
    _exit(0);
  }
  int port = 0;
  ASSERT_EQ(read(ports[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
  EXPECT_TRUE(process_listens_on(listener, port));
  EXPECT_TRUE(loopback_port_accepts(port));
  EXPECT_FALSE(process_listens_on(getpid(), port)) << "another process's listener";
  EXPECT_FALSE(process_listens_on(listener, free_loopback_port()));
  kill(listener, SIGKILL);
  waitpid(listener, nullptr, 0);
  close(ports[0]);
  close(ports[1]);
}

}  // namespace
}  // namespace testing_support
