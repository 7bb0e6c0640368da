// Frames from and to a peer written with Python's socket and struct modules,
// on 127.0.0.1 and [::1]: both byte orders, bodies from 0 bytes to 1 MiB,
// every refused frame, peers that leave before or inside a frame, and one
// that idles longer than a frame may take before its frame begins. A
// refused frame leaves the connection in step: the frame behind it is read
// whole. A socat that drips a frame byte by byte is read as one frame.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "debugger/net/tests/net_fixtures.h"
#include "testing/temp_dir.h"

namespace {

using namespace dbgnet_testing;

struct FrameCase {
  const char* name;
  std::string peer_steps;  // what the peer sends first
  int16_t result;
  uint32_t code, size;     // of a received frame
  bool stays_open;         // the connection is still in step afterwards
  uint32_t capacity;       // of the receiving packet afterwards (0: not checked)
};

const std::string kFollowing = " send:<:1:0x1000:77:0";

const FrameCase kFrameCases[] = {
    {"empty body, little-endian", "send:<:1:0x1000:30:0", 0, 30, 0, true, 4000},
    {"20,000 bytes, big-endian", "send:>:1:0x1000:31:20000", 0, 31, 20000, true, 24000},
    {"length 00 00 00 0A, big-endian", "send:>:1:0x1000:39:10", 0, 39, 10, true, 4000},
    {"1 MiB", "send:<:1:0x1000:32:1048576", 0, 32, 1048576, true, 0},
    {"trailer @!", "send:<:1:0x1000:33:5:@!" + kFollowing, 3, 0, 0, true, 0},
    {"version bit 0x0200", "send:<:1:0x1200:34:100" + kFollowing, 3, 0, 0, true, 0},
    {"version bit 0x0200, big-endian", "send:>:1:0x1200:34:3000" + kFollowing, 3, 0, 0, true, 0},
    {"mode word 2", "send:<:2:0x1000:35:100" + kFollowing, 4, 0, 0, true, 0},
    {"close before a frame", "close", 1, 0, 0, false, 0},
    {"close inside the body", "send:<:1:0x1000:36:1000::500 close", 2, 0, 0, false, 0},
    {"body above the limit", "send:<:1:0x1000:37:n67108865 hold", 3, 0, 0, false, 0},
    {"stop inside the head", "send:<:1:0x1000:38:100::7 hold", 2, 0, 0, false, 0},
    {"stop inside the body", "send:<:1:0x1000:38:100::50 hold", 2, 0, 0, false, 0},
    // Only a begun frame is timed: a connection may idle between frames.
    {"idle past the frame time before a frame", "pause:2.5 send:<:1:0x1000:41:10", 0, 41, 10, true, 4000},
};

class PythonPeerFrames : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { init_layer(); }
};

TEST_P(PythonPeerFrames, EachFrameGetsItsResult) {
  const std::string host = GetParam();
  for (const FrameCase& c : kFrameCases) {
    SCOPED_TRACE(std::string(c.name) + " on " + host);
    listening_server server;
    ASSERT_EQ(server.result(), 0);
    python_peer peer("connect " + host + " " + std::to_string(server.port()) + " " + c.peer_steps +
                     (c.stays_open ? " recv close" : ""));
    uint32_t socket = server.accept();
    uint32_t packet = 0, code = 0;
    ASSERT_EQ(Packet_Create(4000, 0, &packet), 0);

    EXPECT_EQ(Socket_Receive(socket, packet, &code), c.result);
    uint32_t size = 0, capacity = 0;
    uint8_t* body = nullptr;
    if (c.result == 0) {
      Packet_GetSize(packet, &size);
      Packet_Map(packet, &body);
      EXPECT_EQ(code, c.code);
      EXPECT_EQ(size, c.size);
      uint32_t sum = 0;
      for (uint32_t i = 0; i < size; ++i) sum += body[i];
      EXPECT_EQ(sum, pattern_sum(c.size));
      if (c.capacity) {
        Packet_GetBufferSize(packet, &capacity);
        EXPECT_EQ(capacity, c.capacity);
      }
    } else if (c.stays_open) {
      EXPECT_EQ(Socket_Receive(socket, packet, &code), 0);
      EXPECT_EQ(code, 77u);
    }
    if (c.stays_open) {
      uint32_t reply = 0;
      ASSERT_EQ(Packet_Create(0, 0, &reply), 0);
      ASSERT_EQ(Packet_Write(reply, 3, "abc"), 0);
      EXPECT_EQ(Socket_Send(socket, reply, 78), 0);
      EXPECT_EQ(peer.rest(), "reply 78 0 3 294 616263 @@\n");
      EXPECT_EQ(Socket_Close(socket), 0);
      Packet_Destroy(reply);
    } else if (c.peer_steps.find("hold") != std::string::npos) {
      EXPECT_EQ(peer.rest(), "eof\n");  // this side closed the connection
    }
    Packet_Destroy(packet);
  }
}

INSTANTIATE_TEST_SUITE_P(Loopback, PythonPeerFrames, testing::Values("127.0.0.1", "::1"),
                         [](const auto& info) { return std::string(info.index == 0 ? "IPv4" : "IPv6"); });

// A frame as this side writes it: little-endian, mode 1, version 0x1000.
std::string little_endian_frame(uint32_t code, uint32_t length) {
  std::string frame(16, '\0');
  const uint32_t mode = 1;
  const uint16_t version = 0x1000;
  std::memcpy(&frame[0], &mode, 4);
  std::memcpy(&frame[4], &code, 4);
  std::memcpy(&frame[8], &version, 2);
  std::memcpy(&frame[12], &length, 4);
  for (uint32_t i = 0; i < length; ++i) frame.push_back(static_cast<char>(pattern_byte(i)));
  return frame + "@@";
}

TEST(SocatPeer, AFrameDrippedByteByByteIsReadWhole) {
  init_layer();
  testing_support::TempDir dir;
  const std::string file = dir.file("frame.bin");
  std::ofstream(file, std::ios::binary) << little_endian_frame(40, 300);
  listening_server server;
  ASSERT_EQ(server.result(), 0);
  // One byte per read and per write, each sent at once (no Nagle delay).
  std::string command = "socat -b 1 -u OPEN:" + file + " TCP:127.0.0.1:" + std::to_string(server.port()) +
                        ",nodelay 2>&1 &";
  ASSERT_EQ(system(command.c_str()), 0);
  uint32_t socket = server.accept();
  uint32_t packet = 0, code = 0, size = 0;
  ASSERT_EQ(Packet_Create(0, 0, &packet), 0);
  EXPECT_EQ(Socket_Receive(socket, packet, &code), 0);
  Packet_GetSize(packet, &size);
  EXPECT_EQ(code, 40u);
  EXPECT_EQ(size, 300u);
  uint8_t* body = nullptr;
  Packet_Map(packet, &body);
  uint32_t sum = 0;
  for (uint32_t i = 0; i < size; ++i) sum += body[i];
  EXPECT_EQ(sum, pattern_sum(300));
  // socat closes after the file: the next receive sees the end.
  EXPECT_EQ(Socket_Receive(socket, packet, &code), 1);
  Packet_Destroy(packet);
}

}  // namespace
