// Programs on two threads, and in two processes, talking through the
// stand-in server on loopback: queues by priority, NOWAIT EXECUTE, a WAIT
// send taken by the other program, a receive that waits for the other
// program's send, a message cut to the buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

#include "testing/local_processes.h"

#include "ipc/client/tests/client_fixture.h"
#include "outside/ipcserver/server.h"

namespace ipctest {
namespace {

class StandInServer : public ClientFixture {
 protected:
  void SetUp() override {
    server_ = ipcserver::Server::start(0, true);
    ASSERT_NE(server_, nullptr);
    define(server_->port());
  }

  // Opens SRV1 on the calling thread, runs `body` with the handle, closes.
  template <typename Body>
  void connected(Body body) {
    in_program([&] {
      COBCI_RESULT result;
      int32_t handle = 0;
      ASSERT_EQ(open_server(result, "SRV1", handle), 0);
      body(handle);
      EXPECT_EQ(COBCI_CLOSE(&result, &handle), 0);
    });
  }

  std::unique_ptr<ipcserver::Server> server_;
};

int32_t send(int32_t handle, const std::string& message, int32_t priority, int32_t kind = 0, int32_t wait = 0) {
  COBCI_RESULT result;
  COBCI_PARAM block = param(static_cast<int32_t>(message.size()), priority, kind, wait);
  return COBCI_WRITE(&result, &handle, ld_field("QUEUE1").c_str(), &block, message.data()) == 0 ? 0
                                                                                               : result.error_class;
}

std::string receive(int32_t handle, int32_t length, int32_t kind, COBCI_RESULT& result) {
  std::string buffer(static_cast<size_t>(length), '#');
  COBCI_PARAM block = param(length, 0, kind, 0);
  COBCI_READ(&result, &handle, ld_field("QUEUE1").c_str(), &block, buffer.data());
  return buffer.substr(0, static_cast<size_t>(block.priority));
}

TEST_F(StandInServer, MessagesGoHighestPriorityFirstBetweenTwoThreads) {
  std::thread sender([&] {
    connected([&](int32_t handle) {
      EXPECT_EQ(send(handle, "low", 1), 0);
      EXPECT_EQ(send(handle, "high", 5), 0);
      EXPECT_EQ(send(handle, "low again", 1), 0);
    });
  });
  sender.join();
  connected([&](int32_t handle) {
    COBCI_RESULT result;
    EXPECT_EQ(receive(handle, 100, 0, result), "high");
    EXPECT_EQ(receive(handle, 100, 0, result), "low");
    EXPECT_EQ(receive(handle, 4, 0, result), "low ") << "cut to the buffer";
    EXPECT_EQ(result.error_class, 1);
    EXPECT_EQ(receive(handle, 100, 0, result), "");
    EXPECT_EQ(result.error_class, ipcserver::kNoMessage) << "nothing queued, no wait";
  });
}

TEST_F(StandInServer, WaitingCallsEndWhenTheOtherThreadActs) {
  std::thread receiver([&] {
    connected([&](int32_t handle) {
      COBCI_RESULT result;
      EXPECT_EQ(receive(handle, 100, 1, result), "FIRST") << "waited for the other thread's send";
      EXPECT_EQ(receive(handle, 100, 1, result), "SECOND");
    });
  });
  connected([&](int32_t handle) {
    EXPECT_EQ(send(handle, "FIRST", 0), 0);
    EXPECT_EQ(send(handle, "SECOND", 0, 1, 0), 0) << "a WAIT send returns once the receiver took it";
  });
  receiver.join();
  connected([&](int32_t handle) {
    EXPECT_EQ(send(handle, "NOBODY", 0, 1, 20), ipcserver::kNotTaken) << "no receiver within the wait time";
  });
}

// The other process's program, run by the test below with the server's
// port in IPCTEST_PORT and the sends to make in IPCTEST_SENDS: "queue"
// (three NOWAIT and NOWAIT EXECUTE sends of several priorities) or "wait"
// (a WAIT send without a time limit).
using OtherProcess = ClientFixture;

TEST_F(OtherProcess, DISABLED_Sends) {
  const char* port = std::getenv("IPCTEST_PORT");
  const char* sends = std::getenv("IPCTEST_SENDS");
  ASSERT_TRUE(port != nullptr && sends != nullptr);
  define(std::atoi(port));
  in_program([&] {
    COBCI_RESULT result;
    int32_t handle = 0;
    ASSERT_EQ(open_server(result, "SRV1", handle), 0);
    if (std::string(sends) == "queue") {
      EXPECT_EQ(send(handle, "low", 1), 0);
      COBCI_PARAM execute = param(7, 5, 2, 30);
      EXPECT_EQ(COBCI_WRITE(&result, &handle, ld_field("QUEUE1").c_str(), &execute, "execute"), 0);
      EXPECT_EQ(execute.wait_time, 0) << "NOWAIT EXECUTE sends no wait time";
      EXPECT_EQ(send(handle, "middle", 3), 0);
    } else {
      EXPECT_EQ(send(handle, "taken", 0, 1, 0), 0) << "returns once the other process took it";
    }
    EXPECT_EQ(COBCI_CLOSE(&result, &handle), 0);
  });
}

class TwoProcesses : public StandInServer {
 protected:
  // Runs the other process's program with `sends` (without standard input
  // when `without_input`); true when it passed.
  bool other_process(const char* sends, bool without_input = false) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string child = testing_support::command_output(
        "env IPCTEST_PORT=" + std::to_string(server_->port()) + " IPCTEST_SENDS=" + sends + " " + self +
        " --gtest_also_run_disabled_tests --gtest_filter=OtherProcess.DISABLED_Sends 2>&1" +
        (without_input ? " <&-" : ""));
    EXPECT_NE(child.find("[  PASSED  ] 1 test"), std::string::npos) << child;
    return child.find("[  PASSED  ] 1 test") != std::string::npos;
  }
};

TEST_F(TwoProcesses, MessagesOfAnotherProcessComeByPriorityAndAWaitSendEndsWhenTaken) {
  ASSERT_TRUE(other_process("queue"));
  connected([&](int32_t handle) {
    COBCI_RESULT result;
    EXPECT_EQ(receive(handle, 100, 0, result), "execute");
    EXPECT_EQ(receive(handle, 100, 0, result), "middle");
    EXPECT_EQ(receive(handle, 100, 0, result), "low");
    EXPECT_EQ(receive(handle, 100, 0, result), "");
    EXPECT_EQ(result.error_class, ipcserver::kNoMessage);
  });

  std::future<bool> sender = std::async(std::launch::async, [&] { return other_process("wait"); });
  connected([&](int32_t handle) {
    COBCI_RESULT result;
    EXPECT_EQ(receive(handle, 100, 1, result), "taken") << "waited for the other process's send";
  });
  EXPECT_TRUE(sender.get());
}

// A program started without standard input (a daemon's) connects as any
// other: its socket would have been descriptor 0, which the library takes
// for no socket, and its open waited for ever.
TEST_F(TwoProcesses, AProgramWithoutStandardInputConnects) {
  ASSERT_TRUE(other_process("queue", true));
  connected([&](int32_t handle) {
    COBCI_RESULT result;
    EXPECT_EQ(receive(handle, 100, 0, result), "execute");
  });
}

}  // namespace
}  // namespace ipctest
