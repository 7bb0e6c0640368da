// The journal's CRC-32C: the standard check value, and the processor's
// instruction and the table giving the same state at every length and
// alignment, carried across pieces.
#include "files/manager/indexed/sharing/journal_checksum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace filekeeper::indexed {
namespace {

TEST(JournalChecksumTest, CheckValueAndBothWaysAgree) {
  const char* check = "123456789";
  const auto* digits = reinterpret_cast<const uint8_t*>(check);
  EXPECT_EQ(crc32c_value(crc32c_update(kCrc32cStart, digits, 9)), 0xE3069283u);
  EXPECT_EQ(crc32c_value(crc32c_update_by_table(kCrc32cStart, digits, 9)), 0xE3069283u);
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(4200);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  for (size_t start : {0, 1, 3, 7}) {
    for (size_t length : {0, 1, 7, 8, 9, 15, 64, 511, 4096}) {
      uint32_t whole = crc32c_update(kCrc32cStart, bytes.data() + start, length);
      EXPECT_EQ(whole, crc32c_update_by_table(kCrc32cStart, bytes.data() + start, length)) << start << " " << length;
      size_t half = length / 2;
      uint32_t pieces = crc32c_update(crc32c_update(kCrc32cStart, bytes.data() + start, half),
                                      bytes.data() + start + half, length - half);
      EXPECT_EQ(whole, pieces) << start << " " << length;
    }
  }
}

}  // namespace
}  // namespace filekeeper::indexed
