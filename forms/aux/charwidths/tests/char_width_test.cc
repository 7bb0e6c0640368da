// Width classes of real fonts: DejaVu Sans Mono (fonts-dejavu-core) and IPA
// Gothic (fonts-ipafont), checked against the average width that the font
// file's own OS/2 table states, read here from the file without FreeType.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "forms/aux/charwidths/charwidths.h"
#include "forms/aux/charwidths/width_classes.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/objects.h"

namespace charwidths {
namespace {

using platform::gdi::DeviceContext;

// xAvgCharWidth and unitsPerEm from the table directory of a TrueType file.
struct FontFileMetrics {
  int average = 0;
  int units_per_em = 0;
};

FontFileMetrics read_font_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&file](size_t at) { return file[at] << 8 | file[at + 1]; };
  auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at)) << 16 | u16(at + 2); };
  FontFileMetrics m;
  if (file.size() < 12) return m;
  const int tables = u16(4);
  for (int i = 0; i < tables; ++i) {
    const size_t record = 12 + 16 * static_cast<size_t>(i);
    const std::string tag(reinterpret_cast<const char*>(&file[record]), 4);
    const uint32_t offset = u32(record + 8);
    if (tag == "OS/2") m.average = static_cast<int16_t>(u16(offset + 2));
    if (tag == "head") m.units_per_em = u16(offset + 18);
  }
  return m;
}

struct WidthTable {
  std::vector<uint8_t> table = std::vector<uint8_t>(kCharacters, 0xEE);
};

// The table for `face` at an em of `pixels` device pixels.
WidthTable widths_of(const char* face, int pixels) {
  DeviceContext* dc = DeviceContext::create_image(64, 64);
  platform::gdi::Font::Description d;
  d.face = face;
  d.height = -pixels;
  platform::gdi::Font* font = platform::gdi::create_font(d);
  dc->select(font);
  WidthTable t;
  MdwGetCharWidth(dc, t.table.data());
  DeviceContext::destroy(dc);
  platform::gdi::delete_object(font);
  return t;
}

TEST(CharWidthTest, DejaVuSansMonoIsOneAverageWideEverywhere) {
  const FontFileMetrics file = read_font_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  ASSERT_GT(file.units_per_em, 0);
  // The font's average is its one advance: every character it holds is 1.
  WidthTable t = widths_of("DejaVu Sans Mono", 40);
  for (uint32_t c = 0; c < 32; ++c) EXPECT_EQ(t.table[c], 0) << c;
  for (uint32_t c : {0x20u, 0x41u, 0x7Eu, 0xE9u, 0x2500u}) EXPECT_EQ(t.table[c], 1) << c;
  EXPECT_EQ(file.average * 40 / file.units_per_em, 24);  // 1233 / 2048 of the em
}

TEST(CharWidthTest, IpaGothicFullWidthIsTwiceHalfWidth) {
  const FontFileMetrics file = read_font_file("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
  ASSERT_GT(file.units_per_em, 0);
  const int pixels = 64;
  WidthTable t = widths_of("IPAGothic", pixels);
  // IPA Gothic is fixed-pitch: half-width characters half the em, full-width
  // ones the whole em, divided by the file's average at this size.
  const int average = (file.average * pixels + file.units_per_em / 2) / file.units_per_em;
  ASSERT_GT(average, 0);
  EXPECT_EQ(t.table[0x41], (pixels / 2) / average);
  EXPECT_EQ(t.table[0xFF71], (pixels / 2) / average);  // half-width katakana
  EXPECT_EQ(t.table[0x4E00], pixels / average);
  EXPECT_EQ(t.table[0x3000], pixels / average);
  EXPECT_GT(t.table[0x4E00], t.table[0x41]);
}

TEST(CharWidthTest, DivisionByTheAverage) {
  std::vector<int32_t> widths(kCharacters, 16);
  widths[0x41] = 7;
  widths[0x42] = 8 * 300;  // kept in one byte
  std::vector<uint8_t> table(kCharacters, 0xEE);
  fill_width_classes(widths.data(), 8, table.data());
  EXPECT_EQ(table[0x1F], 0);
  EXPECT_EQ(table[0x20], 2);
  EXPECT_EQ(table[0x41], 0);
  EXPECT_EQ(table[0x42], static_cast<uint8_t>(300));
  // A font without an average width gives zeros, not a division by zero.
  fill_width_classes(widths.data(), 0, table.data());
  EXPECT_EQ(table[0x20], 0);
  EXPECT_EQ(table[0xFFFF], 0);
}

TEST(CharWidthTest, WithoutWorkBlockOrDeviceTheTableStays) {
  std::vector<uint8_t> table(kCharacters, 0xEE);
  MdwGetCharWidth(nullptr, table.data());
  EXPECT_EQ(table[0x41], 0xEE);
  setenv("COBPLAT_FAULT", "charwidths_block", 1);
  DeviceContext* dc = DeviceContext::create_image(8, 8);
  MdwGetCharWidth(dc, table.data());
  DeviceContext::destroy(dc);
  unsetenv("COBPLAT_FAULT");
  EXPECT_EQ(table[0x41], 0xEE);
}

}  // namespace
}  // namespace charwidths
