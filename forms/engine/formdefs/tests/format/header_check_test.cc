// Header validity over the fixture images of every class, version, header
// size and variant: the result and header size the fixture builder expects.
#include <gtest/gtest.h>

#include <algorithm>

#include "forms/engine/formdefs/tests/format/definition_fixture.h"

namespace formdefs {
namespace {

TEST(HeaderCheckTest, FixtureImagesGetTheirResults) {
  std::vector<testing::FixtureImage> images = testing::fixture_images();
  // Without this guard, an images.txt that could not be opened would give an empty list, and the
  // loop would pass without checking a single image.
  ASSERT_GT(images.size(), 20u);
  for (const testing::FixtureImage& expected : images) {
    std::vector<uint8_t> image = testing::read_fixture(expected.name + ".fdi");
    ASSERT_FALSE(image.empty()) << expected.name;
    // The size is taken before the buffer grows to 1024 bytes, so check_header still hears how
    // much the file really holds. The padding keeps the header bytes read below inside the buffer
    // for short images too.
    const auto available = static_cast<uint32_t>(image.size());
    image.resize(std::max<size_t>(image.size(), 1024));
    EXPECT_EQ(check_header(image.data(), available, expected.requested_kind, expected.keep_kind), expected.code)
        << expected.name;
    EXPECT_EQ(header_size(image[kHeaderClass], image[kHeaderVersion]), expected.header_size) << expected.name;
  }
}

TEST(HeaderCheckTest, RefusesWhatTheRulesRefuse) {
  auto header = [](uint8_t cls, uint8_t version, uint32_t total) {
    std::vector<uint8_t> h(1024);
    h[kHeaderClass] = cls;
    h[kHeaderVersion] = version;
    h[kHeaderCodeKind] = 4;
    testing::put_be32(h, kHeaderTotalLength, total);
    return h;
  };
  // The rows pair limits with the result just past them. Class 16 is refused with -254 at a total
  // of 384 and accepted at 385; PMD 9 is accepted at 0x60000 and refused with -253 one byte later.
  // In these rows -252 goes with a version whose low bits are 0, and -251 with a code byte that
  // does not suit the class, version or charset.
  struct Case {
    const char* what;
    uint8_t cls, version;
    uint32_t total;
    uint8_t code_byte, charset;
    int32_t code;
  } cases[] = {
      {"class 16 at 384 bytes", 16, 3, 384, 4, 0, -254},
      {"class 16 at 385 bytes", 16, 3, 385, 4, 0, 0},
      {"class 0 version 14 below 1024", 0, 14, 1023, 4, 0, -254},
      {"0x40000 without the long form", 0, 0x11, 0x40001, 4, 0, -253},
      {"PMD 9 at 0x60000", 0, 0x89, 0x60000, 4, 0, 0},
      {"PMD 9 past 0x60000", 0, 0x89, 0x60001, 4, 0, -253},
      {"version 0", 0, 0, 1024, 4, 0, -252},
      {"PMD version 0", 0, 0x80, 1024, 4, 0, -252},
      {"YMK with overpunch", 0, 5, 512, 0x82, 0, -251},
      {"EUC with overpunch", 0, 5, 512, 0x83, 0, 0},
      {"PMD needs Shift JIS", 0, 0x8C, 1024, 3, 0, -251},
      {"kind 5 in class 0 of kinds 0 to 4", 0, 5, 512, 5, 0, -251},
      {"charset 1 kind 3", 16, 3, 512, 3, 1, -251},
      {"charset 3 any kind", 16, 3, 512, 7, 3, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> h = header(c.cls, c.version, c.total);
    // The code byte replaces the 4 that the lambda stores, so kinds such as 0x82 reach the check
    // unchanged. The charset byte is 0 until the next line sets it.
    h[kHeaderCodeKind] = c.code_byte;
    h[kHeaderCharsetClass] = c.charset;
    EXPECT_EQ(check_header(h.data(), 1024, 0, true), c.code) << c.what;
  }
  EXPECT_EQ(check_header(nullptr, 0, 0, true), -254);
  // The buffer and the total length are both 1024, but the call declares 508 bytes available. The
  // refusal must therefore come from the available count, not from the size of the buffer or the
  // length in the header.
  std::vector<uint8_t> pmd = header(0, 0x8A, 1024);
  pmd[8] = 0x80;
  EXPECT_EQ(check_header(pmd.data(), 508, 0, true), -254) << "the end mark lies beyond what was read";
}

TEST(HeaderCheckTest, PmdVersionBytes) {
  // The values sit on both sides of two borders. 0x0D is not PMD and 0x0E is, though its top bit
  // is clear; 0x7F is not and 0x80 is. The pairs hold int, so a failure prints the version as a
  // number and not as a character.
  for (auto [version, pmd] : {std::pair{0x80, 1}, {0x0E, 1}, {0x0D, 0}, {0x7F, 0}, {0xFF, 1}})
    EXPECT_EQ(fccIsPmdFile(static_cast<uint8_t>(version)), pmd) << version;
}

}  // namespace
}  // namespace formdefs
