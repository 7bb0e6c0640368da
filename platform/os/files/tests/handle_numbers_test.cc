// In a process started without its standard streams, the handles the
// platform hands out never take their numbers: a file opened there is not
// the console's input or output, and no handle is 0.
#include "platform/os/files/handle_numbers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/os/files/file.h"
#include "testing/temp_dir.h"

namespace platform::os {
namespace {

// The streams are closed in a child, so the test program keeps its own output. The child sends its
// results through a pipe, because an expectation that failed there would not reach the parent.
TEST(HandleNumbersTest, AProcessWithoutStandardStreamsGivesNoHandleTheirNumbers) {
  testing_support::TempDir dir;
  const std::string path = dir.file("data");
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  // Were this end 2 or lower, the child would close it with the streams and could not report.
  ASSERT_GT(report[1], STDERR_FILENO);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The kernel gives out the lowest free number, so after this a plain open would return 0.
    for (int stream = 0; stream <= STDERR_FILENO; ++stream) close(stream);
    int handles[3] = {file_open(path, kAccessReadWrite, kShareReadWrite, Disposition::kCreateAlways),
                      file_open(path, kAccessRead, kShareReadWrite, Disposition::kOpenExisting),
                      clear_of_standard_streams(eventfd(0, EFD_CLOEXEC))};
    // A plain dup drops the close-on-exec flag, so a descriptor moved to a higher number is
    // checked for still having it.
    const bool kept_close_on_exec = (fcntl(handles[2], F_GETFD) & FD_CLOEXEC) != 0;
    ssize_t written = write(report[1], handles, sizeof handles);
    written += write(report[1], &kept_close_on_exec, sizeof kept_close_on_exec);
    _exit(written == sizeof handles + sizeof kept_close_on_exec ? 0 : 1);
  }
  // With the parent's copy closed, a child that dies early makes the read end short instead of
  // blocking for good.
  close(report[1]);
  int handles[3] = {};
  bool kept_close_on_exec = false;
  ASSERT_EQ(read(report[0], handles, sizeof handles), static_cast<ssize_t>(sizeof handles));
  ASSERT_EQ(read(report[0], &kept_close_on_exec, sizeof kept_close_on_exec),
            static_cast<ssize_t>(sizeof kept_close_on_exec));
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int handle : handles) EXPECT_GT(handle, STDERR_FILENO);
  EXPECT_TRUE(kept_close_on_exec);
}

TEST(HandleNumbersTest, NegativeAndHigherDescriptorsStayAsTheyAre) {
  // A failed call's -1 passes through, so a descriptor can be wrapped before it is checked.
  EXPECT_EQ(clear_of_standard_streams(-1), -1);
  const int fd = eventfd(0, EFD_CLOEXEC);
  ASSERT_GT(fd, STDERR_FILENO);
  EXPECT_EQ(clear_of_standard_streams(fd), fd);
  close(fd);
}

}  // namespace
}  // namespace platform::os
