// Pipe names and the client ends of pipes: the socket or FIFO a name maps
// to, and the Windows errors a client meets, without a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/os/pipes_and_ports/named_pipe.h"
#include "testing/other_users_folder.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using platform::os::close_pipe;
using platform::os::open_pipe_client;
using platform::os::pipe_path;
using platform::os::read_pipe;
using platform::os::write_pipe;

// Points the pipe folder at a temporary one for each test. Because the setting names a folder,
// open_pipe_client skips its ownership check here.
class NamedPipeTest : public testing::Test {
 protected:
  testing_support::TempDir folder_;
  // Needs folder_ to be constructed first, so the order of these two members matters.
  testing_support::ScopedEnv setting_{"COBPLAT_PIPE_FOLDER", folder_.path().c_str()};
};

TEST_F(NamedPipeTest, NamesMapIntoThePipeFolder) {
  struct Case {
    const char* name;
    const char* path;      // null: refused
    uint32_t error;
  } cases[] = {
      {"\\\\.\\pipe\\orders", "orders", 0},
      {"\\\\.\\PIPE\\orders", "orders", 0},
      {"\\\\server\\pipe\\orders", nullptr, 53},
      {"\\\\.\\pipe\\", nullptr, 123},
      {"\\\\.\\pipe\\..", nullptr, 123},
      {"\\\\.\\pipe\\a/b", nullptr, 123},
      {"\\\\.\\pipe\\a\\b", nullptr, 123},
      {"\\\\.\\mailslot\\x", nullptr, 123},
      {"orders", nullptr, 123},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t error = 0;
    std::optional<std::string> path = pipe_path(c.name, &error);
    if (c.path == nullptr) {
      EXPECT_FALSE(path);
      // The code matters as much as the refusal: a well-formed name on another machine is 53, a
      // malformed one 123.
      EXPECT_EQ(error, c.error);
    } else {
      EXPECT_EQ(path, folder_.file(c.path));
    }
  }
}

TEST_F(NamedPipeTest, AbsentAndStaleServersAreFileNotFound) {
  uint32_t error = 0;
  EXPECT_EQ(open_pipe_client("\\\\.\\pipe\\none", false, &error), -1);
  EXPECT_EQ(error, 2u);
  // A socket file whose server is gone.
  int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = folder_.file("stale");
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Closing a bound socket leaves its file behind. The client finds the file, but connecting is
  // refused, which gives the same error as a missing file.
  close(stale);
  EXPECT_EQ(open_pipe_client("\\\\.\\pipe\\stale", true, &error), -1);
  EXPECT_EQ(error, 2u);
}

// The default pipe folder lies in /tmp under a name anyone can know: one
// another user made first, holding a server of theirs, is refused (error
// 5), and the user's own is used. Root plays both users.
TEST(NamedPipeDefaultFolderTest, AnotherUsersFolderIsRefused) {
  // Changing owners and acting as another user both need root. The fixture is not used, since its
  // setting would replace the default folder under test.
  if (geteuid() != 0) GTEST_SKIP() << "two users are needed: run as root";
  testing_support::OtherUsersFolder folder("/tmp/cobrt-pipes-");
  ASSERT_TRUE(folder.made());
  int server = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, (folder.path() + "/served").c_str());
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The socket itself is open to everyone, so that an error 5 below can come only from the check
  // on the folder.
  ASSERT_EQ(chmod(address.sun_path, 0777), 0);
  // A connection is complete once it is queued, so the client succeeds without anyone accepting
  // it.
  ASSERT_EQ(listen(server, 4), 0);
  // The client's handle (0 when it connected) or its error.
  auto client_meets = [&] {
    return folder.exit_code_as_user([] {
      // With the variable set, the folder would count as chosen and its owner would not be
      // checked.
      unsetenv("COBPLAT_PIPE_FOLDER");
      uint32_t error = 0;
      int32_t handle = open_pipe_client("\\\\.\\pipe\\served", true, &error);
      return handle >= 0 ? 0 : static_cast<int>(error);
    });
  };
  EXPECT_EQ(client_meets(), 5) << "root's folder";
  // The obstacles go one at a time, first the owner and then the mode, so each refusal has a
  // single cause.
  ASSERT_EQ(chown(folder.path().c_str(), folder.user(), folder.user()), 0);
  EXPECT_EQ(client_meets(), 5) << "the client's own folder, open to others' changes";
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  EXPECT_EQ(client_meets(), 0) << "the client's own folder";
  close(server);
}

TEST_F(NamedPipeTest, AFifoWhoseReaderWentAwayIsABrokenPipeNotASignal) {
  std::string path = folder_.file("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // The reader has to exist before the writer, whose open would otherwise fail with error 2. It
  // opens without blocking because no writer is there yet and this thread would wait for itself.
  int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  uint32_t error = 0;
  int32_t writer = open_pipe_client("\\\\.\\pipe\\fifo", true, &error);
  ASSERT_GE(writer, 0) << error;
  uint32_t written = 0;
  EXPECT_TRUE(write_pipe(writer, "AB", 2, &written, &error));
  char got[2];
  EXPECT_EQ(read(reader, got, 2), 2);
  close(reader);
  // With the last reader closed the write meets EPIPE. If SIGPIPE were not held back, its default
  // action would end the test program here.
  EXPECT_FALSE(write_pipe(writer, "CD", 2, &written, &error));
  EXPECT_EQ(error, 109u);
  EXPECT_TRUE(close_pipe(writer, &error));
}

TEST_F(NamedPipeTest, AReadWaitsNoLongerThanTheTimeLimit) {
  testing_support::ScopedEnv limit("COBPLAT_PIPE_TIMEOUT", "50");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  char buffer[4];
  uint32_t error = 0;
  // The pipe is empty but its writing end is still open, so the read is neither served nor ended,
  // and only the 50 millisecond limit stops the wait.
  EXPECT_EQ(read_pipe(fds[0], buffer, sizeof buffer, &error), -1);
  EXPECT_EQ(error, 121u);
  close(fds[1]);
  // The same limit is in force, but a closed writing end wakes the wait at once, and the read
  // returns 0 instead of an error.
  EXPECT_EQ(read_pipe(fds[0], buffer, sizeof buffer, &error), 0) << "the writer's end closed: the end of the stream";
  close(fds[0]);
}

}  // namespace
