// The working settings record brought in line with each page on a device
// made by hand: a driver of three papers and two bins, the paper and bin
// map, and the page's requests as a table of cases with the change bits
// and the fields they leave.
#include <cstring>
#include <string>

#include "forms/engine/printer/settings/device_change.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/tests/drawing_fixture.h"

namespace engine_testing {
namespace {

using formengine::PageSettings;
using printplatform::DevMode;

constexpr uint32_t kAllFields = printplatform::kFieldOrientation | printplatform::kFieldPaperSize |
                                printplatform::kFieldCopies | printplatform::kFieldDefaultSource |
                                printplatform::kFieldDuplex;

class DevmodeUpdate : public DrawingDeviceTest {
 protected:
  void SetUp() override {
    DrawingDeviceTest::SetUp();
    std::strcpy(paper_names_[0], "A4");
    std::strcpy(paper_names_[1], "Letter");
    std::strcpy(paper_names_[2], "Card");
    dev_.caps.paper_names = paper_names_;
    dev_.caps.paper_codes = paper_codes_;
    dev_.caps.paper_sizes = paper_sizes_;
    dev_.caps.paper_name_count = dev_.caps.paper_code_count = 3;
    std::strcpy(bin_names_[0], "Upper");
    std::strcpy(bin_names_[1], "Lower");
    dev_.caps.bin_names = bin_names_;
    dev_.caps.bin_codes = bin_codes_;
    dev_.caps.bin_name_count = dev_.caps.bin_code_count = 2;
    dev_.paper_bin_map = map_;
    map_[1] = 9;    // papers without an entry of their own: A4
    map_[0] = 1;    // code 3: Letter
    map_[11] = 15;  // sources without an entry of their own
    map_[12] = 14;  // code 2
    dev_.devmode_fields = kAllFields;
    dev_.copies[0].record = &working_;
    settings().draw_mode = formengine::kRoutePrinter;
    ditbl_->prinf->features |= formengine::kFeatureDuplex;
    working_.orientation = 1;
    working_.paper_size = 9;
    working_.copies = 1;
    working_.default_source = 15;
    working_.duplex = 1;
  }
  PageSettings& page() { return ditbl_->device.page; }

  char paper_names_[3][64]{};
  uint16_t paper_codes_[3] = {9, 1, 77};
  int32_t paper_sizes_[3][2] = {{2100, 2970}, {2159, 2794}, {1000, 1500}};
  char bin_names_[2][64]{};
  uint16_t bin_codes_[2] = {14, 15};
  uint16_t map_[formengine::kEngineKinds]{};
  DevMode working_{};
};

TEST_F(DevmodeUpdate, ThePagesRequestsAsChangeBits) {
  struct Case {
    const char* what;
    void (*request)(PageSettings&);
    uint32_t fields;
    uint32_t changes;
    int16_t paper, orientation, copies, source, duplex;
  } cases[] = {
      {"the same settings", [](PageSettings&) {}, kAllFields, 0, 9, 1, 1, 15, 1},
      {"landscape", [](PageSettings& p) { p.print_format = 2; }, kAllFields, 0x01, 9, 2, 1, 15, 1},
      {"letter by its code", [](PageSettings& p) { p.paper_size = 3; }, kAllFields, 0x02, 1, 1, 1,
       15, 1},
      {"no paper field: no paper change", [](PageSettings& p) { p.paper_size = 3; },
       kAllFields & ~printplatform::kFieldPaperSize, 0, 9, 1, 1, 15, 1},
      {"user size of length 0 keeps the paper",
       [](PageSettings& p) {
         p.paper_size = 255;
         p.page_width = 7200;
       },
       kAllFields, 0, 9, 1, 1, 15, 1},
      {"user size found among the driver's",
       [](PageSettings& p) {
         p.paper_size = 255;
         p.page_width = 28346;  // 100 mm
         p.page_length = 42520;
       },
       kAllFields, 0x02, 77, 1, 1, 15, 1},
      {"copies", [](PageSettings& p) { p.copies = 3; }, kAllFields, 0x04, 9, 1, 3, 15, 1},
      {"source code 2", [](PageSettings& p) { p.paper_feed = 2; }, kAllFields, 0x08, 9, 1, 1, 14,
       1},
      {"source by name",
       [](PageSettings& p) {
         p.paper_feed = 1;
         std::strcpy(p.source_names[0], "Upper");
       },
       kAllFields, 0x08, 9, 1, 1, 14, 1},
      {"duplex back side", [](PageSettings& p) { p.duplex = 0x202; }, kAllFields, 0x20, 9, 1, 1,
       15, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DevMode before = working_;
    page() = PageSettings{};
    c.request(page());
    dev_.devmode_fields = c.fields;
    dev_.duplex_side = 0;
    EXPECT_EQ(zqfpg_DevmodeUpdate(ditbl_, &dev_), c.changes);
    EXPECT_EQ(working_.paper_size, c.paper);
    EXPECT_EQ(working_.orientation, c.orientation);
    EXPECT_EQ(working_.copies, c.copies);
    EXPECT_EQ(working_.default_source, c.source);
    EXPECT_EQ(working_.duplex, c.duplex);
    // The same page again changes nothing more.
    EXPECT_EQ(zqfpg_DevmodeUpdate(ditbl_, &dev_) & ~formengine::kChangeDuplex, 0u);
    working_ = before;
  }
}

TEST_F(DevmodeUpdate, ExplicitPaperModeForcesPortraitAndItsBin) {
  settings().explicit_feed = 1;
  std::strcpy(settings().explicit_bin, "Lower");
  working_.orientation = 2;
  page().paper_feed = 1;
  EXPECT_EQ(zqfpg_ExplicitBin(ditbl_, &dev_), 1);
  EXPECT_EQ(zqfpg_DevmodeUpdate(ditbl_, &dev_), formengine::kChangeOrientation);
  EXPECT_EQ(working_.orientation, 1);
  EXPECT_EQ(working_.default_source, 15);
  // The paper by name only.
  settings().paper_name_mode = 1;
  page().paper_size = 2;
  std::strcpy(page().paper_names[0], "Letter");
  EXPECT_EQ(zqfpg_DevmodeUpdate(ditbl_, &dev_), formengine::kChangePaper);
  EXPECT_EQ(working_.paper_size, 1);
  EXPECT_EQ(working_.paper_length, 0);
}

// Names of 64 bytes and more (the page keeps 64 without an end): a paper
// or bin matches the driver's name that agrees in its first 63 bytes, and
// nothing is read past the page's 64.
TEST_F(DevmodeUpdate, LongNamesMatchInTheirFirst63Bytes) {
  std::memset(paper_names_[2], 'P', 63);
  std::memset(bin_names_[0], 'B', 63);
  page().paper_size = 2;  // the first named paper
  std::memset(page().paper_names[0], 'P', sizeof page().paper_names[0]);
  page().paper_feed = 1;
  std::memset(page().source_names[0], 'B', sizeof page().source_names[0]);
  EXPECT_EQ(zqfpg_PaperByName(ditbl_, &dev_), 77);
  EXPECT_EQ(zqfpg_BinByName(ditbl_, &dev_, 0), 14);
  // A difference within the first 63 bytes is another name.
  page().paper_names[0][62] = 'Q';
  page().source_names[0][0] = 'Q';
  EXPECT_EQ(zqfpg_PaperByName(ditbl_, &dev_), 0);
  EXPECT_EQ(zqfpg_BinByName(ditbl_, &dev_, 0), 0);
}

}  // namespace
}  // namespace engine_testing
