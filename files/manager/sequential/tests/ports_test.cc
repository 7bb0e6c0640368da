// A port used as a line sequential file, on a pseudo-terminal: the port's
// profile line sets the line, READ takes what arrives up to a line end, a
// WRITE goes out at once, and a READ waiting for the line lets other
// threads use the file manager.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "files/manager/sequential/tests/sequential_test_support.h"
#include "platform/os/pipes_and_ports/serial_port.h"

namespace filekeeper::sequential {
namespace {

class PortTest : public SequentialTest {
 protected:
  void SetUp() override {
    SequentialTest::SetUp();
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    line_ = ptsname(master_);
    setenv("COBPLAT_PORT_COM2", line_.c_str(), 1);
    setenv("COBPLAT_PORT_COM7", scratch_.path("no-such-line").c_str(), 1);
    std::ofstream(scratch_.path("win.ini")) << "[ports]\nCOM2:=9600,n,8,1,x\n";
    setenv("COBPLAT_PROFILE", scratch_.path("win.ini").c_str(), 1);
  }
  void TearDown() override {
    ::close(master_);
    unsetenv("COBPLAT_PORT_COM2");
    unsetenv("COBPLAT_PORT_COM7");
    unsetenv("COBPLAT_PROFILE");
    SequentialTest::TearDown();
  }
  SeqFile port(uint32_t flags) {
    return {.name = "COM2:", .flags = flags | kVariableFlag, .form = 1, .max_record = 20, .min_record = 0};
  }
  std::string from_line(size_t wanted) {
    std::string got;
    pollfd entry{master_, POLLIN, 0};
    while (got.size() < wanted && poll(&entry, 1, 2000) > 0) {
      char buffer[64];
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  int master_ = -1;
  std::string line_;
};

TEST_F(PortTest, ProfileLineSetsTheLineAndRecordsGoBothWays) {
  uint32_t id = open_ok(port(kFlagReadRight | kFlagWriteRight | kFlagSequentialAccess));
  int observer = ::open(line_.c_str(), O_RDWR | O_NOCTTY);
  platform::os::FlowControl flow = platform::os::FlowControl::kNone;
  auto settings = platform::os::current_line_settings(observer, &flow);
  ::close(observer);
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->baud, 9600u);
  EXPECT_EQ(settings->stop_bits, 1);
  EXPECT_EQ(flow, platform::os::FlowControl::kSoftware);

  // The line arrives in two pieces; the READ ends with the piece that
  // begins with the line end.
  std::thread sender([&] {
    ASSERT_EQ(::write(master_, "ABC", 3), 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_EQ(::write(master_, "\r\n", 2), 2);
  });
  std::string record;
  EXPECT_EQ(read(id, record, 20).result, kFmOk);
  sender.join();
  EXPECT_EQ(record, "ABC" + std::string(17, ' '));

  EXPECT_EQ(write(id, "XYZ"), kFmOk);
  EXPECT_EQ(from_line(5), "XYZ\r\n");
  EXPECT_EQ(close(client_, id), kFmOk);
}

TEST_F(PortTest, PortThatDoesNotOpenIsNotMadeAsAFile) {
  EXPECT_EQ(open_file({.name = "COM7:", .flags = kOutputFlags | kVariableFlag, .form = 1, .min_record = 0}).result,
            kFmFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(scratch_.path("COM7:")));
  EXPECT_FALSE(std::filesystem::exists(scratch_.path("COM7")));
}

TEST_F(PortTest, WaitingReadLetsOtherThreadsUseTheFileManager) {
  uint32_t id = open_ok(port(kFlagReadRight | kFlagSequentialAccess));
  std::string record;
  std::thread reader([&] {
    ASSERT_TRUE(LockMuObject(-1, nullptr));
    EXPECT_EQ(read(id, record, 20).result, kFmOk);
    ASSERT_TRUE(UnlockMuObject(nullptr));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Another thread's whole exchange while the READ waits for the line.
  ASSERT_TRUE(LockMuObject(2000, nullptr));
  uint32_t other = open_ok({.name = "other.seq", .flags = kOutputFlags});
  EXPECT_EQ(write(other, std::string(100, 'o')), kFmOk);
  EXPECT_EQ(close(client_, other), kFmOk);
  ASSERT_TRUE(UnlockMuObject(nullptr));
  // A port READ ends with the piece of input that begins with a line end.
  ASSERT_EQ(::write(master_, "LINE", 4), 4);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  ASSERT_EQ(::write(master_, "\r", 1), 1);
  reader.join();
  EXPECT_EQ(record, "LINE" + std::string(16, ' '));
  EXPECT_EQ(contents("other.seq"), std::string(100, 'o'));
  EXPECT_EQ(close(client_, id), kFmOk);
}

TEST_F(PortTest, TerminationEndsAWaitingRead) {
  uint32_t id = open_ok(port(kFlagReadRight | kFlagSequentialAccess));
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    SysSetTermination();
  });
  std::string record;
  EXPECT_EQ(read(id, record, 20).result, 0x0230u);
  stopper.join();
  SysResetTermination();
  EXPECT_EQ(close(client_, id), kFmOk);
}

}  // namespace
}  // namespace filekeeper::sequential
