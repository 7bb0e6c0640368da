/*
 * Checks which fonts a printer context offers, which installed file a face name resolves to, and
 * what document a printer context leaves behind. The printer tests build their context through
 * printer(), whose argument is the list of the device's own raster fonts. Enumeration hands one
 * font at a time to a visitor, which returns true to go on and false to stop. Expected font files
 * come from running fc-match with the same configuration path, so that tool has to be installed.
 */
#include "platform/gdi/font_catalog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"

namespace platform::gdi {
namespace {

struct PrinterDeleter {
  void operator()(DeviceContext* dc) const { DeviceContext::destroy(dc); }
};

// In pixels at 600 dpi the sheet is 5100 / 600 = 8.5 by 11 inches, with a quarter-inch margin on
// every side: 150 + 4800 + 150 = 5100 and 150 + 6300 + 150 = 6600.
std::unique_ptr<DeviceContext, PrinterDeleter> printer(std::vector<DeviceFont> fonts) {
  PrinterPage page;
  page.sheet_width = 5100;
  page.sheet_height = 6600;
  page.dpi_x = page.dpi_y = 600;
  page.offset_x = page.offset_y = 150;
  page.printable_width = 4800;
  page.printable_height = 6300;
  page.device_fonts = std::move(fonts);
  return std::unique_ptr<DeviceContext, PrinterDeleter>(DeviceContext::create_printer(page));
}

// FONT_CONFIG_FILE must be a string literal, as it is joined to its neighbours. The face stands
// between single quotes in a shell command, so it must not hold one itself. When popen fails the
// result is empty.
std::string fc_match(const std::string& face) {
  std::string command = "FONTCONFIG_FILE=" FONT_CONFIG_FILE " fc-match -f '%{file}' '" + face + "'";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
    pclose(p);
  }
  return out;
}

TEST(FontCatalog, TheProjectFacesReachTheirInstalledFontsAsFcMatchShows) {
  struct Case {
    const char* face;
    const char* file_part;
  };
  for (const Case& c : {Case{"ＭＳ 明朝", "mincho"}, Case{"ＭＳ ゴシック", "gothic"}, Case{"明朝", "mincho"},
                        Case{"Courier New", "LiberationMono"}}) {
    SCOPED_TRACE(c.face);
    std::string file = font_file_of(c.face);
    EXPECT_EQ(file, fc_match(c.face));
    EXPECT_NE(file.find(c.file_part), std::string::npos) << file;
  }
}

TEST(FontCatalog, APrinterOffersItsRasterFontsBySizeAndEveryScalableFace) {
  auto dc = printer({{"ﾌﾟﾘﾝﾀ明朝", {75, 100, 130}}, {"@ﾌﾟﾘﾝﾀ明朝", {75}}});
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->device_cap(DeviceCap::kPhysicalOffsetX), 150);
  EXPECT_EQ(dc->device_cap(DeviceCap::kPhysicalWidth), 5100);
  EXPECT_EQ(dc->device_cap(DeviceCap::kWidthPixels), 4800);

  std::vector<std::string> faces;
  std::vector<uint32_t> types;
  enumerate_fonts(*dc, nullptr, [&](const EnumeratedFont& f) {
    faces.push_back(f.description.face);
    types.push_back(f.type);
    return true;
  });
  // The two vectors run in parallel, one index for each font. The type must match exactly, so an
  // extra flag counts as a miss.
  auto has = [&](const std::string& face, uint32_t type) {
    for (size_t i = 0; i < faces.size(); ++i) {
      if (faces[i] == face && types[i] == type) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("ﾌﾟﾘﾝﾀ明朝", kRasterFontType | kDeviceFontType));
  EXPECT_TRUE(has("ＭＳ 明朝", kOutlineFontType));
  EXPECT_TRUE(has("@ＭＳ 明朝", kOutlineFontType));  // a Japanese face is offered for vertical writing too
  EXPECT_TRUE(has("Courier New", kOutlineFontType));
  EXPECT_FALSE(has("@Courier New", kOutlineFontType));

  std::vector<int32_t> heights;
  std::string face = "ﾌﾟﾘﾝﾀ明朝";
  enumerate_fonts(*dc, &face, [&](const EnumeratedFont& f) {
    heights.push_back(f.description.height);
    return true;
  });
  EXPECT_EQ(heights, (std::vector<int32_t>{75, 100, 130}));
  // The visitor stops the enumeration.
  int visited = 0;
  // The visitor returns true for size 75 (1 < 2) and false for 100, so 130 is not visited and the
  // enumeration itself reports false.
  EXPECT_FALSE(enumerate_fonts(*dc, &face, [&](const EnumeratedFont&) { return ++visited < 2; }));
  EXPECT_EQ(visited, 2);
}

TEST(FontCatalog, APrinterContextWritesItsPagesToADocumentInMemory) {
  auto dc = printer({});
  ASSERT_TRUE(dc->start_page());
  ASSERT_TRUE(dc->end_page());
  EXPECT_EQ(dc->set_text_align(kTextAlignBottom), kTextAlignTop);
  // The document has to be read while the context still exists. Releasing the pointer first keeps
  // the deleter from destroying it a second time.
  DeviceContext* raw = dc.release();
  std::string before = raw->document();
  DeviceContext::destroy(raw);
  EXPECT_EQ(before.substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace platform::gdi
