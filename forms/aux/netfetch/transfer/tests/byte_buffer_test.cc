// The bytes of a transfer: a freed large data area serves the next large
// body, holding exactly that body's bytes.
#include <gtest/gtest.h>

#include <string>

#include "forms/aux/netfetch/transfer/byte_buffer.h"
#include "platform/os/memory/large_block.h"

namespace {

using namespace netfetch;
using platform::os::large_block_free;
using platform::os::large_block_size;

constexpr size_t kMegabyte = size_t{1} << 20;

// A released buffer that holds `size` bytes of `byte`.
unsigned char* filled(size_t size, char byte) {
  ByteBuffer buffer;
  std::string bytes(size, byte);
  EXPECT_TRUE(buffer.append(bytes.data(), bytes.size()));
  return buffer.release();
}

// Whatever block is kept is taken and freed, so that the test starts with
// none.
void drop_kept_block() {
  ByteBuffer buffer;
  EXPECT_TRUE(buffer.reserve(2 * kMegabyte));
  large_block_free(buffer.release());
}

TEST(ByteBuffer, AFreedLargeAreaServesTheNextLargeBodyWithOnlyItsBytes) {
  drop_kept_block();
  unsigned char* first = filled(3 * kMegabyte, 'a');
  free_area(first);
  // The next body starts in a small block and moves into the kept one as
  // it grows past a megabyte; it is cut to its own length there.
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.append("head", 4));
  std::string rest(2 * kMegabyte, 'c');
  ASSERT_TRUE(buffer.append(rest.data(), rest.size()));
  unsigned char* second = buffer.release();
  EXPECT_EQ(second, first);
  ASSERT_EQ(large_block_size(second), 4 + rest.size());
  EXPECT_TRUE(std::string(reinterpret_cast<char*>(second), 4 + rest.size()) == "head" + rest);

  // Of two freed areas the larger is kept, whichever came first; a small
  // one is freed at once.
  unsigned char* small = filled(1000, 's');
  unsigned char* larger = filled(4 * kMegabyte, 'l');
  free_area(second);
  free_area(larger);
  free_area(small);
  unsigned char* smaller = filled(kMegabyte + 1, 'm');
  free_area(smaller);
  unsigned char* third = filled(3 * kMegabyte, 'n');
  EXPECT_EQ(third, larger);
  // Nothing is kept now: an area of a fresh mapping.
  unsigned char* fresh = filled(2 * kMegabyte, 'f');
  EXPECT_NE(fresh, third);
  large_block_free(fresh);
  large_block_free(third);
}

}  // namespace
