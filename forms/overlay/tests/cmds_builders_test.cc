// The single commands and the fill pattern definitions of the
// printer-command plug-in, through the loader as the print files call them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/overlay/tests/command_rig.h"

namespace {

using command_rig::Bytes;
using command_rig::CommandRig;

// The builders answer a length or a negative 16-bit code in the low half: -6 arrives as 0xFFFA.
// Bit 15 marks the code, and without this test 65530 bytes would be read from a small buffer.
std::string answered(const uint8_t* bytes, uint32_t answer) {
  return std::string(reinterpret_cast<const char*>(bytes), answer & 0x8000 ? 0 : answer);
}

TEST(CommandBuilders, BytesOfEachCommand) {
  CommandRig rig;
  ASSERT_EQ(rig.loaded, 0);
  OverlayPluginHandle* h = &rig.handle;
  struct Case {
    uint16_t overlay;
    uint32_t (*build)(uint8_t*, OverlayPluginHandle*);
    std::string bytes;
  };
  // The number comes from the handle, and the commands without one ignore it: 7 appears nowhere in
  // their bytes. In the literals the \x1b escape ends at Q, which is no hex digit.
  const Case cases[] = {
      {255, foprintove1, "\x1bQ1;255!j"},  {1, foprintove1, "\x1bQ1;1!j"},    {7, foprintove0, "\x1bQ0!j"},
      {128, foprintovcm1, "\x1bQ1;128!l"}, {7, foprintovcm0, "\x1bQ0!l"},     {7, foprintovcl, "\x1bQ0!k"},
  };
  for (const Case& c : cases) {
    uint8_t out[16];
    // The filler makes a terminating zero or any other byte behind the command visible. The
    // longest command here has 9 bytes, so the byte checked stays within the 16.
    std::memset(out, 0xEE, sizeof out);
    h->overlayNumber = c.overlay;
    uint32_t answer = c.build(out, h);
    EXPECT_EQ(answer, c.bytes.size()) << c.bytes.substr(1);
    EXPECT_EQ(answered(out, answer), c.bytes);
    EXPECT_EQ(out[c.bytes.size()], 0xEE) << "no byte behind the command";
  }
  uint8_t out[16] = {};
  h->overlayNumber = 1;
  // The builder call is an argument, so it has finished writing before answered reads the buffer.
  EXPECT_EQ(answered(out, foprintcovcm1(out, 0, h)), "\x1bQ0;1!m");
  h->overlayNumber = 255;
  EXPECT_EQ(answered(out, foprintcovcm1(out, 0x1FF, h)), "\x1bQ255;255!m") << "the code's low byte";
  EXPECT_EQ(answered(out, foprintpaper(out, 1, 2, 3, 4, h)), "\x1bQ1;2;3;4!@");
  EXPECT_EQ(answered(out, foprintdch(out, 240, h)), "\x1bQ240!A");
  // With bit 0 of the flags set, foprintdch answers 0 and writes nothing. The buffer is refilled
  // first because the earlier command left its own bytes there.
  h->flags = 0x01;
  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(foprintdch(out, 240, h), 0u);
  EXPECT_EQ(out[0], 0xEE);
}

// Overlay numbers outside 1 to 255 and missing buffers: -6, nothing written.
TEST(CommandBuilders, BadArgumentsWriteNothing) {
  CommandRig rig;
  ASSERT_EQ(rig.loaded, 0);
  OverlayPluginHandle* h = &rig.handle;
  // The two values sit just outside the range at either end; 256 would also become 0 if it were
  // cut to a byte before the test.
  for (uint16_t number : {0, 256}) {
    h->overlayNumber = number;
    uint8_t out[16];
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(foprintove1(out, h), 0xFFFAu) << number;
    EXPECT_EQ(foprintovcm1(out, h), 0xFFFAu) << number;
    EXPECT_EQ(foprintcovcm1(out, 1, h), 0xFFFAu) << number;
    EXPECT_EQ(out[0], 0xEE);
  }
  // Back to a valid number, so that the -6 below can come only from the missing buffer.
  h->overlayNumber = 1;
  EXPECT_EQ(foprintove1(nullptr, h), 0xFFFAu);
  EXPECT_EQ(foprintove0(nullptr, h), 0xFFFAu);
  EXPECT_EQ(foprintovcm0(nullptr, h), 0xFFFAu);
  EXPECT_EQ(foprintovcl(nullptr, h), 0xFFFAu);
  EXPECT_EQ(foprintpaper(nullptr, 1, 2, 3, 4, h), 0xFFFAu);
}

// The pattern entries a capacity holds, read back by the command reader.
TEST(HatchPatterns, EntriesByCapacity) {
  CommandRig rig;
  ASSERT_EQ(rig.loaded, 0);
  struct Case {
    int32_t capacity;
    int32_t result;
    uint16_t length;
    size_t shading, empty;
  };
  // A shading entry takes 38 bytes: 37 holds none and fails, 75 is one short of two, and 380 holds
  // exactly ten. The largest capacity adds 16 empty entries of 37 bytes, a byte shorter because
  // their number has one digit: 380 + 16 * 37 = 972.
  const Case cases[] = {
      {37, -1, 0, 0, 0}, {38, 0, 38, 1, 0}, {75, 0, 38, 1, 0}, {380, 0, 380, 10, 0}, {65504, 0, 972, 10, 16},
  };
  for (const Case& c : cases) {
    // The first two bytes receive the used length and the commands follow them, which is why the
    // offsets below add 2.
    Bytes area(kWorkAreaSize + 2, 0xEE);
    EXPECT_EQ(fosethatch(area.data() + 2, c.capacity, area.data(), &rig.handle), c.result) << c.capacity;
    uint16_t length = 0;
    std::memcpy(&length, area.data(), 2);
    EXPECT_EQ(length, c.length) << c.capacity;
    // The whole capacity is cleared, and nothing behind it touched.
    for (int32_t i = length; i < c.capacity; ++i) ASSERT_EQ(area[size_t(2 + i)], 0) << c.capacity << " " << i;
    if (c.capacity < int32_t(kWorkAreaSize)) {
      EXPECT_EQ(area[size_t(2 + c.capacity)], 0xEE);
    }
    std::vector<std::string> listed = rig.listed(std::string(area.begin() + 2, area.begin() + 2 + length));
    if (length == 0) continue;
    ASSERT_EQ(listed.size(), c.shading + c.empty) << c.capacity;
    // The empty entries come after the shading ones and carry the number 0 with 32 zero bytes,
    // listed as 64 hex digits.
    for (size_t i = c.shading; i < listed.size(); ++i) EXPECT_EQ(listed[i], "Q p 0 " + std::string(64, '0'));
  }
}

TEST(HatchPatterns, TheShadingPatterns) {
  CommandRig rig;
  ASSERT_EQ(rig.loaded, 0);
  // Two bytes for the length and 380 for ten entries of 38, so the string up to the end holds
  // commands only.
  Bytes area(382, 0);
  ASSERT_EQ(fosethatch(area.data() + 2, 380, area.data(), &rig.handle), 0);
  std::vector<std::string> listed = rig.listed(std::string(area.begin() + 2, area.end()));
  // The pattern table, row after row.
  const char* expected[10] = {
      "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",  // 30
      "ffffaaaaffffaaaaffffaaaaffffaaaaffffaaaaffffaaaaffffaaaaffffaaaa",  // 31
      "aaaa5555aaaa5555aaaa5555aaaa5555aaaa5555aaaa5555aaaa5555aaaa5555",  // 32
      "aaaa000055550000aaaa000055550000aaaa000055550000aaaa000055550000",  // 33
      "8888000011110000222200004444000088880000111100002222000044440000",  // 34
      "8888000022220000888800002222000088880000222200008888000022220000",  // 35
      "8888000000000000222200000000000088880000000000002222000000000000",  // 36
      "8888000000000000888800000000000088880000000000008888000000000000",  // 37
      "8080000000000000080800000000000080800000000000000808000000000000",  // 38
      "8080000000000000000000000000000080800000000000000000000000000000",  // 39
  };
  ASSERT_EQ(listed.size(), 10u);
  // Row i belongs to pattern number 30 + i, so the order of the table is checked along with its
  // content.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(listed[size_t(i)], "Q p " + std::to_string(30 + i) + " " + expected[i]) << i;
}

}  // namespace
