// The wire as a packet capture sees it: a program sends, receives and
// closes through the stand-in server while tshark captures the loopback
// port; tshark then reads back the payload of every segment each way.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <sstream>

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

TEST_F(WireCapture, RequestsAndRepliesTravelInNetworkOrderWithTheirExactLengths) {
  auto server = ipcserver::Server::start(0, true);
  ASSERT_NE(server, nullptr);
  define(server->port());
  std::string file = dir_.file("wire.pcap");
  Capture capture(server->port(), file);
  ASSERT_TRUE(capture.capturing()) << capture.output();
  in_program([&] {
    COBCI_RESULT result;
    int32_t handle = 0;
    ASSERT_EQ(open_server(result, "SRV1", handle), 0);
    COBCI_PARAM send = param(5, 2, 0, 0);
    EXPECT_EQ(COBCI_WRITE(&result, &handle, ld_field("QUEUE1").c_str(), &send, "HELLO"), 0);
    char buffer[16];
    COBCI_PARAM receive = param(16, 0, 0, 0);
    EXPECT_EQ(COBCI_READ(&result, &handle, ld_field("QUEUE1").c_str(), &receive, buffer), 0);
    EXPECT_EQ(COBCI_CLOSE(&result, &handle), 0);
  });
  ASSERT_TRUE(capture.wait_for_data_packets(6)) << "three requests, three replies\n" << capture.output();
  capture.stop();

  std::string port = std::to_string(server->port());
  auto payloads = [&](const char* direction) {
    return testing_support::command_output("tshark -r " + file + " -Y 'tcp." + direction + "==" + port +
                                           " && tcp.len>0' -T fields -e tcp.len -e tcp.payload 2>/dev/null");
  };
  std::string to_server = payloads("dstport");
  std::string from_server = payloads("srcport");
  // Send: AllLength 101, Kind 0, Priority 2, MesLength 5, BufLength and
  // WaitTime 0, the program's name, "W", the LD, data word 1, the message.
  std::string send_header = "00000065000000000000000200000005" + std::string(16, '0') +
                            "697063636c69656e745f7465" + std::string(8, '0') + "57000000" +
                            "5352565131202020" + "00000000" + "01000000" + std::string(72, '0') + "48454c4c4f";
  std::string receive_start = "0000004c000000000000000000000000000000100000000069706363";
  std::istringstream lines(to_server);
  std::string length, payload;
  ASSERT_TRUE(lines >> length >> payload) << to_server << capture.output();
  EXPECT_EQ(length, "101");
  EXPECT_EQ(payload, send_header);
  ASSERT_TRUE(lines >> length >> payload) << to_server;
  EXPECT_EQ(length, "76") << "a receive without the trace";
  EXPECT_EQ(payload.substr(0, receive_start.size()), receive_start);
  ASSERT_TRUE(lines >> length >> payload) << to_server;
  EXPECT_EQ(length, "76") << "a close without the trace";
  EXPECT_EQ(payload.substr(80, 2), "43");
  EXPECT_EQ(payload.substr(82), std::string(70, '0')) << "everything after the type is zero";
  EXPECT_FALSE(lines >> length >> payload) << to_server;

  std::istringstream replies(from_server);
  std::vector<std::string> lengths;
  while (replies >> length >> payload) lengths.push_back(length);
  EXPECT_EQ(lengths, (std::vector<std::string>{"20", "44", "20"})) << from_server;
}

}  // namespace
}  // namespace ipctest
