// Packets through the exported entries: numbering per thread, growth by
// steps of 4000, reads and seeks at their bounds, and lengths near 4 GiB.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

#include "debugger/net/tests/net_fixtures.h"

namespace {

using dbgnet_testing::init_layer;

// Runs `body` on a thread of its own, which starts without packets.
template <typename F>
void on_fresh_thread(F body) {
  std::thread t(body);
  t.join();
}

uint32_t created(uint32_t capacity = 0) {
  uint32_t number = 0;
  EXPECT_EQ(Packet_Create(capacity, 0, &number), 0);
  return number;
}

TEST(PacketNumbers, FollowTheLastPacketOfTheThread) {
  init_layer();
  on_fresh_thread([] {
    EXPECT_EQ(created(), 1u);
    EXPECT_EQ(created(), 2u);
    EXPECT_EQ(created(), 3u);
    EXPECT_EQ(Packet_Destroy(3), 0);
    EXPECT_EQ(created(), 3u);  // the highest number is handed out again
    EXPECT_EQ(Packet_Destroy(2), 0);
    EXPECT_EQ(created(), 4u);  // a gap below the last is not filled
    EXPECT_EQ(Packet_Destroy(2), 30);
    EXPECT_EQ(Packet_Destroy(9), 30);
    for (uint32_t n : {1u, 3u, 4u}) EXPECT_EQ(Packet_Destroy(n), 0);
  });
  // Each thread numbers its own packets.
  on_fresh_thread([] {
    EXPECT_EQ(created(), 1u);
    EXPECT_EQ(Packet_Destroy(1), 0);
  });
}

// A fixed key gives every thread the same entry, hence the same packets;
// released, each thread has its own entry again.
TEST(PacketNumbers, AFixedKeyGivesEveryThreadTheSameEntry) {
  init_layer();
  on_fresh_thread([] {
    EXPECT_EQ(Common_SearchThread(1, 0x7FFF0001), 0x7FFF0001u);
    EXPECT_EQ(created(), 1u);
    on_fresh_thread([] {
      EXPECT_EQ(created(), 2u);  // the same list
      EXPECT_EQ(Packet_Destroy(1), 0);
    });
    EXPECT_EQ(Packet_Destroy(2), 0);
    const uint32_t own = Common_SearchThread(0, 0);
    EXPECT_EQ(own, static_cast<uint32_t>(gettid()));
    EXPECT_EQ(created(), 1u);
    EXPECT_EQ(Packet_Destroy(1), 0);
  });
}

TEST(PacketGrowth, WritingPastTheCapacityGrowsByStepsAndKeepsTheBody) {
  init_layer();
  uint32_t p = created(4000);
  std::vector<uint8_t> first(3995);
  for (size_t i = 0; i < first.size(); ++i) first[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(Packet_Write(p, static_cast<uint32_t>(first.size()), first.data()), 0);
  uint8_t* before = nullptr;
  ASSERT_EQ(Packet_Map(p, &before), 0);
  ASSERT_EQ(Packet_Write(p, 10, "0123456789"), 0);

  uint32_t capacity = 0, size = 0, seek = 0;
  Packet_GetBufferSize(p, &capacity);
  Packet_GetSize(p, &size);
  Packet_GetSeek(p, &seek);
  EXPECT_EQ(capacity, 8000u);
  EXPECT_EQ(size, 4005u);
  EXPECT_EQ(seek, 4005u);
  uint8_t* after = nullptr;
  ASSERT_EQ(Packet_Map(p, &after), 0);
  EXPECT_NE(after, before);  // the old body pointer no longer names the packet
  EXPECT_EQ(std::memcmp(after, first.data(), first.size()), 0);
  EXPECT_EQ(std::memcmp(after + 3995, "0123456789", 10), 0);
  EXPECT_EQ(Packet_Unmap(p), 0);
  EXPECT_EQ(Packet_Destroy(p), 0);
}

TEST(PacketReads, StopAtTheSizeAndLeaveTheSeekWhenRefused) {
  init_layer();
  uint32_t p = created();
  ASSERT_EQ(Packet_Write(p, 3, "abc"), 0);
  ASSERT_EQ(Packet_SetSeek(p, 0, 0), 0);
  char out[8] = {};
  EXPECT_EQ(Packet_Read(p, 4, out), 1);
  EXPECT_EQ(Packet_Read(p, 0, nullptr), 0);
  EXPECT_EQ(Packet_Read(p, 2, nullptr), 1);
  EXPECT_EQ(Packet_Write(p, 2, nullptr), 1);
  uint32_t seek = 9;
  Packet_GetSeek(p, &seek);
  EXPECT_EQ(seek, 0u);
  EXPECT_EQ(Packet_Read(p, 3, out), 0);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(Packet_Destroy(p), 0);
  EXPECT_EQ(Packet_Read(p, 1, out), 30);
}

TEST(PacketSeeks, EveryWhenceMovesOnlyWithinItsBound) {
  init_layer();
  struct Case {
    uint16_t whence;
    uint32_t n;
    int16_t result;
    uint32_t seek, size;  // after, from seek 6 and size 10 in a 4000-byte packet
  } cases[] = {
      {0, 4000, 0, 4000, 10}, {0, 4001, 0, 6, 10},  // to n, at most the capacity
      {1, 6, 0, 0, 10},       {1, 7, 0, 6, 10},     // back, at most to 0
      {2, 4, 0, 10, 10},      {2, 5, 0, 6, 10},     // forward, at most to the size
      {3, 9, 0, 6, 1},        {3, 10, 0, 6, 10},    // the size cut, never to 0
      {4, 1, 1, 6, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "whence " << c.whence << " n " << c.n);
    uint32_t p = created();
    ASSERT_EQ(Packet_Write(p, 10, "0123456789"), 0);
    ASSERT_EQ(Packet_SetSeek(p, 0, 6), 0);
    EXPECT_EQ(Packet_SetSeek(p, c.whence, c.n), c.result);
    uint32_t seek = 0, size = 0;
    Packet_GetSeek(p, &seek);
    Packet_GetSize(p, &size);
    EXPECT_EQ(seek, c.seek);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(Packet_Destroy(p), 0);
  }
}

TEST(PacketBounds, LengthsNearFourGibibytesAreRefusedWithoutWrapping) {
  init_layer();
  uint32_t p = created();
  ASSERT_EQ(Packet_Write(p, 100, std::vector<uint8_t>(100).data()), 0);
  uint8_t small[16] = {};
  // seek 100 + 0xFFFFFFF0 wraps to 84 in 32 bits, inside the capacity.
  EXPECT_EQ(Packet_Write(p, 0xFFFFFFF0u, small), -2);
  ASSERT_EQ(Packet_SetSeek(p, 0, 50), 0);
  // seek 50 + 0xFFFFFFF0 wraps to 34 in 32 bits, inside the size.
  EXPECT_EQ(Packet_Read(p, 0xFFFFFFF0u, small), 1);
  uint32_t size = 0, seek = 0, capacity = 0;
  Packet_GetSize(p, &size);
  Packet_GetSeek(p, &seek);
  Packet_GetBufferSize(p, &capacity);
  EXPECT_EQ(size, 100u);
  EXPECT_EQ(seek, 50u);
  EXPECT_EQ(capacity, 4000u);
  EXPECT_EQ(Packet_Destroy(p), 0);
}

}  // namespace
