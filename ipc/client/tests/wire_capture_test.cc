// The wire as a packet capture sees it: a program sends, receives and
// closes through the stand-in server while tshark captures the loopback
// port, once with the trace off and once (in a child process) with it on;
// tshark then reads back the payload of every segment each way.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "ipc/client/tests/client_fixture.h"
#include "outside/ipcserver/server.h"
#include "testing/local_processes.h"

namespace ipctest {
namespace {

class WireCapture : public ClientFixture {};

// Captures the port until stopped; its output is read until it names the
// file it writes (the capture has started then), so nothing the test sends
// afterwards is missed. It prints the TCP payload length of each packet as
// it takes it, so the test can wait for the packets it expects before it
// stops the capture.
class Capture {
 public:
  Capture(int port, const std::string& file) {
    std::string command = "sh -c 'echo $$; exec tshark -l -P -T fields -e tcp.len -i lo -f \"tcp port " + std::to_string(port) + "\" -w " +
                          file + " 2>&1'";
    pipe_ = popen(command.c_str(), "r");
    char line[512];
    if (pipe_ != nullptr && std::fgets(line, sizeof line, pipe_) != nullptr) pid_ = std::atoi(line);
    while (pipe_ != nullptr && std::fgets(line, sizeof line, pipe_) != nullptr) {
      output_ += line;
      if (std::string(line).find("File: ") != std::string::npos) {
        capturing_ = true;
        break;
      }
    }
  }
  bool capturing() const { return capturing_; }
  const std::string& output() const { return output_; }
  // Waits until the capture has taken `count` packets that carry data.
  bool wait_for_data_packets(int count) {
    char line[512];
    while (count > 0 && pipe_ != nullptr && std::fgets(line, sizeof line, pipe_) != nullptr) {
      output_ += line;
      if (line[0] >= '1' && line[0] <= '9') --count;
    }
    return count == 0;
  }
  // Stops the capture and waits for its file to be complete.
  void stop() {
    if (pid_ > 0) kill(pid_, SIGINT);
    if (pipe_ != nullptr) pclose(pipe_);
    pipe_ = nullptr;
  }
  ~Capture() { stop(); }

 private:
  FILE* pipe_ = nullptr;
  int pid_ = 0;
  bool capturing_ = false;
  std::string output_;
};

// Open, send "HELLO" with priority 2, receive it back, close.
void exchange() { send_receive_close("QUEUE1", "HELLO", 2); }

// The child's part of the traced run (the library reads the trace options
// when it loads): the exchange against the server at IPCTEST_SERVER_PORT.
TEST_F(WireCapture, DISABLED_ExchangeWithTheTraceOn) {
  define(std::atoi(std::getenv("IPCTEST_SERVER_PORT")));
  in_program(exchange);
}

// The length and payload (hex) of each segment with data, each way.
struct Wire {
  std::vector<std::pair<std::string, std::string>> to_server, from_server;
};

Wire segments(const std::string& file, int port) {
  Wire wire;
  for (auto [direction, into] : {std::pair{"dstport", &wire.to_server}, {"srcport", &wire.from_server}}) {
    std::istringstream lines(testing_support::command_output(
        "tshark -r " + file + " -Y 'tcp." + direction + "==" + std::to_string(port) +
        " && tcp.len>0' -T fields -e tcp.len -e tcp.payload 2>/dev/null"));
    for (std::string length, payload; lines >> length >> payload;) into->push_back({length, payload});
  }
  return wire;
}

std::string lengths(const std::vector<std::pair<std::string, std::string>>& segments) {
  std::string out;
  for (const auto& segment : segments) out += segment.first + " ";
  return out;
}

// The hex digits of `count` bytes from byte `offset` of a payload.
std::string bytes_at(const std::string& payload, size_t offset, size_t count) {
  return payload.size() >= 2 * (offset + count) ? payload.substr(2 * offset, 2 * count) : "(cut)";
}

TEST_F(WireCapture, RequestsAndRepliesTravelInNetworkOrderWithTheirExactLengths) {
  auto server = ipcserver::Server::start(0, true);
  ASSERT_NE(server, nullptr);
  define(server->port());
  {
    // An ordinary user may capture only when the system lets them (the
    // capture program's rights, its group).
    Capture probe(server->port(), dir_.file("probe.pcap"));
    if (!probe.capturing() && probe.output().find("permission") != std::string::npos)
      GTEST_SKIP() << "this user may not capture on the loopback device: " << probe.output();
  }
  auto captured = [&](const std::string& name, auto run) {
    std::string file = dir_.file(name);
    Capture capture(server->port(), file);
    EXPECT_TRUE(capture.capturing()) << capture.output();
    run();
    EXPECT_TRUE(capture.wait_for_data_packets(6)) << "three requests, three replies\n" << capture.output();
    capture.stop();
    return segments(file, server->port());
  };

  Wire untraced = captured("untraced.pcap", [&] { in_program(exchange); });
  ASSERT_EQ(lengths(untraced.to_server), "101 76 76 ");
  // Send: AllLength 101, Kind 0, Priority 2, MesLength 5, BufLength and
  // WaitTime 0, the program's name, "W", the LD, data word 1, the message.
  std::string send_header = "00000065000000000000000200000005" + std::string(16, '0') +
                            "697063636c69656e745f7465" + std::string(8, '0') + "57000000" +
                            "5352565131202020" + "00000000" + "01000000" + std::string(72, '0') + "48454c4c4f";
  EXPECT_EQ(untraced.to_server[0].second, send_header);
  std::string receive_start = "0000004c000000000000000000000000000000100000000069706363";
  EXPECT_EQ(untraced.to_server[1].second.substr(0, receive_start.size()), receive_start)
      << "a receive without the trace";
  EXPECT_EQ(bytes_at(untraced.to_server[2].second, 40, 1), "43") << "a close without the trace";
  EXPECT_EQ(untraced.to_server[2].second.substr(82), std::string(70, '0')) << "everything after the type is zero";
  EXPECT_EQ(lengths(untraced.from_server), "20 44 20 ");

  // With the trace on, receive and close send the whole header: both trace
  // flags, the process id and the thread id, in network order.
  testing_support::ScopedEnv port("IPCTEST_SERVER_PORT", std::to_string(server->port()).c_str());
  std::string folder = dir_.file("traces");
  std::filesystem::create_directory(folder);
  std::string child;
  Wire traced = captured("traced.pcap", [&] {
    child = testing_support::command_output(
        "env '@ZEV_COBCICL_EXLOG=ON' '@ZEV_COBCICL_LOGDIR=" + folder + "/' " +
        std::filesystem::read_symlink("/proc/self/exe").string() +
        " --gtest_also_run_disabled_tests --gtest_filter=WireCapture.DISABLED_ExchangeWithTheTraceOn 2>&1");
  });
  ASSERT_NE(child.find("[  PASSED  ] 1 test"), std::string::npos) << child;
  ASSERT_EQ(lengths(traced.to_server), "101 96 96 ");
  EXPECT_EQ(bytes_at(traced.to_server[1].second, 0, 4), "00000060");
  EXPECT_EQ(bytes_at(traced.to_server[2].second, 0, 4), "00000060");
  for (const auto& [length, payload] : traced.to_server) {
    SCOPED_TRACE(length);
    EXPECT_EQ(bytes_at(payload, 38, 2), "0101");
    EXPECT_NE(bytes_at(payload, 80, 4), "00000000") << "process id";
    EXPECT_EQ(bytes_at(payload, 80, 4), bytes_at(traced.to_server[0].second, 80, 4)) << "one process";
    EXPECT_NE(bytes_at(payload, 84, 4), "00000000") << "thread id";
    EXPECT_EQ(bytes_at(payload, 88, 8), std::string(16, '0'));
  }
  EXPECT_EQ(lengths(traced.from_server), "20 44 20 ");
}

}  // namespace
}  // namespace ipctest
