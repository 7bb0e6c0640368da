// The paper and bin map over a scripted driver: the standard numbers,
// names exact and contained with and without their sizes, the generic tray
// names, the defaults when names and numbers disagree, thousands of papers
// and names that fill their slots; the paper size query and the unit
// conversions. One test reads the map of an ippeveprinter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "forms/engine/printer/settings/paper_map.h"
#include "forms/engine/printer/device/printer_device.h"
#include "forms/engine/printer/tests/caps_entries.h"
#include "forms/engine/printer/tests/printer_fixture.h"
#include "forms/platform/spooler_records.h"
#include "forms/platform/printplatform.h"

namespace {

using formengine::CapabilityMap;
using formengine::lookup_kind;

struct Paper {
  std::string name;
  uint16_t number;
  int32_t width, height;
};
struct Bin {
  std::string name;
  uint16_t number;
};

// A driver that answers from lists; `extra_numbers` more numbers than
// names when asked for the numbers with room (a driver whose list grew).
struct ScriptedDriver {
  std::vector<Paper> papers;
  std::vector<Bin> bins;
  int32_t paper_names = -1;   // -1: as many as papers
  int32_t extra_numbers = 0;
  int32_t edition = 1;
  bool unicode = false;

  int32_t query(uint16_t capability, char* out, uint32_t most) const {
    const uint32_t names = paper_names < 0 ? papers.size() : static_cast<uint32_t>(paper_names);
    switch (capability) {
      case printplatform::kCapabilityPaperNames:
        for (uint32_t i = 0; out != nullptr && i < std::min<uint32_t>(names, most); ++i)
          std::strncpy(out + i * 64, papers[i].name.c_str(), 64);
        return static_cast<int32_t>(names);
      case printplatform::kCapabilityPapers:
        for (uint32_t i = 0; out != nullptr && i < std::min<uint32_t>(papers.size(), most); ++i)
          std::memcpy(out + i * 2, &papers[i].number, 2);
        return static_cast<int32_t>(papers.size());
      case printplatform::kCapabilityPaperSize:
        for (uint32_t i = 0; out != nullptr && i < std::min<uint32_t>(papers.size(), most); ++i) {
          const int32_t size[2] = {papers[i].width, papers[i].height};
          std::memcpy(out + i * 8, size, 8);
        }
        return static_cast<int32_t>(papers.size());
      case printplatform::kCapabilityBinNames:
        for (uint32_t i = 0; out != nullptr && i < std::min<uint32_t>(bins.size(), most); ++i)
          std::strncpy(out + i * 24, bins[i].name.c_str(), 24);
        return static_cast<int32_t>(bins.size());
      case printplatform::kCapabilityBins: {
        const uint32_t count = bins.size() + (out != nullptr ? extra_numbers : 0);
        for (uint32_t i = 0; out != nullptr && i < std::min<uint32_t>(count, most); ++i) {
          const uint16_t number = i < bins.size() ? bins[i].number : static_cast<uint16_t>(900 + i);
          std::memcpy(out + i * 2, &number, 2);
        }
        return static_cast<int32_t>(count);
      }
      default: return -1;
    }
  }
  int32_t wide(char16_t* out, uint32_t most) const {
    for (uint32_t i = 0; out != nullptr && i < std::min<uint32_t>(bins.size(), most); ++i)
      for (size_t j = 0; j < bins[i].name.size() && j < 24; ++j) out[i * 24 + j] = bins[i].name[j];
    return static_cast<int32_t>(bins.size());
  }
};

class PaperMap : public testing::Test {
 protected:
  void SetUp() override {
    uint32_t error = 0;
    context_ = ExZqModOpen(&error);
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override {
    formengine::free_capability_map(&map_);
    ExZqModClose(context_);
  }
  void build(ScriptedDriver& driver) {
    formengine::free_capability_map(&map_);
    uint32_t error = 0;
    ASSERT_EQ(printerinfo::pinf_query_printer_caps("Scripted", &map_, &error, nullptr, context_,
                                                   engine_testing::CapsEntries<ScriptedDriver>::entries(driver)),
              0);
  }
  CapabilityMap map_{};
  ExZqTbl* context_ = nullptr;
};

TEST_F(PaperMap, PapersByNumberNameAndSize) {
  struct Case {
    std::vector<Paper> papers;
    int kind;
    uint16_t expected;
  } cases[] = {
      {{{"Whatever", 9, 100, 100}}, 1, 9},                                      // the standard number
      {{{"A4 Plus", 300, 2100, 2970}}, 1, 300},                                 // contained, with its size
      {{{"A4", 301, 2000, 2000}, {"A4 Wide", 302, 2101, 2969}}, 1, 302},        // size first, then the name
      {{{"Foo", 303, 2110, 2980}}, 1, 303},                                     // the size alone
      {{{"A4 odd", 304, 2000, 2000}}, 1, 304},                                  // a name, no size fits
      {{{"A4", 305, 2200, 2970}}, 1, 305},                                      // 2200 is beyond 1 %
      {{{"Bar", 306, 2200, 2970}}, 1, 0},                                       // neither
      {{{"Free size", 307, 0, 0}}, 9, 307},                                     // no nominal size
      {{{"iso_b5_176x250mm", 34, 1760, 2500}, {"jis_b5_182x257mm", 13, 1820, 2570}}, 5, 13},
      {{{"jpn_hagaki_100x148mm", 43, 1000, 1480}}, 8, 43},                      // post card by its size
  };
  for (const Case& c : cases) {
    ScriptedDriver driver;
    driver.papers = c.papers;
    build(driver);
    EXPECT_EQ(lookup_kind(map_, c.kind), c.expected) << c.papers[0].name << " kind " << c.kind;
  }
}

TEST_F(PaperMap, BinsByNumberAndName) {
  struct Case {
    std::vector<Bin> bins;
    int kind;
    uint16_t expected;
  } cases[] = {
      {{{"anything", 4}}, 15, 4},            // the standard number of manual feed
      {{{"Paper Tray", 261}}, 15, 0},        // a generic tray name is not taken by containment
      {{{"Tray", 262}}, 15, 262},            // but by equality
      {{{"Manual Tray", 263}}, 15, 263},     // "Manual" is contained
      {{{"Upper Tray1", 264}}, 11, 264},
      {{{"tray-2", 265}, {"Lower", 266}}, 12, 266},
      {{{"Auto select", 267}}, 17, 267},
      {{{"Tractor feed", 268}}, 10, 268},
  };
  for (const Case& c : cases) {
    ScriptedDriver driver;
    driver.bins = c.bins;
    build(driver);
    EXPECT_EQ(lookup_kind(map_, c.kind), c.expected) << c.bins[0].name << " kind " << c.kind;
  }
  // The wide names give the same map.
  ScriptedDriver driver;
  driver.bins = {{"Manual Tray", 263}};
  driver.unicode = true;
  build(driver);
  EXPECT_STREQ(map_.bin_names[0], "Manual Tray");
  EXPECT_EQ(lookup_kind(map_, 15), 263);
}

TEST_F(PaperMap, DefaultsWhenNamesAndNumbersDisagree) {
  ScriptedDriver driver;
  driver.papers = {{"A4 Plus", 300, 2100, 2970}, {"Letter", 301, 2160, 2790}};
  driver.paper_names = 1;   // fewer names than papers
  driver.bins = {{"Manual Tray", 263}};
  driver.extra_numbers = 0;
  build(driver);
  uint16_t result[formengine::kEngineKinds] = {};
  formengine::build_paper_bin_map(map_, result);
  const uint16_t papers[] = {8, 9, 11, 0, 12, 13, 1, 5, 0, 0};
  for (int kind = 0; kind < 10; ++kind) EXPECT_EQ(result[kind], papers[kind]) << kind;
  EXPECT_EQ(result[15], 263);   // the bins agree: looked up
  EXPECT_EQ(result[11], 0);
}

TEST_F(PaperMap, NothingOrThousandsOfPapers) {
  ScriptedDriver empty;
  build(empty);
  EXPECT_EQ(map_.handle, nullptr);
  EXPECT_EQ(lookup_kind(map_, 1), 0);
  ScriptedDriver many;
  for (int i = 0; i < 5000; ++i) many.papers.push_back({"Paper " + std::to_string(i), uint16_t(1000 + i), 10, 10});
  many.papers.push_back({"A4 at the end", 7000, 2100, 2970});
  build(many);
  EXPECT_EQ(map_.paper_code_count, 5001);
  EXPECT_EQ(lookup_kind(map_, 1), 7000);
  // A name fills its 64 bytes without an end: compared over 63 of them.
  ScriptedDriver long_name;
  long_name.papers = {{std::string(62, 'x') + "A4" + std::string(16, 'x'), 400, 10, 10},
                      {std::string(10, 'x') + "A5" + std::string(70, 'x'), 401, 10, 10}};
  build(long_name);
  EXPECT_EQ(lookup_kind(map_, 1), 0);
  EXPECT_EQ(lookup_kind(map_, 2), 401);
}

TEST(PaperUnits, ConversionsRoundUpAndSizesAreTruncated) {
  struct Case {
    int32_t value, tenths, hundredths;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {3600, 127, 1270}, {3601, 128, 1271}, {7200, 254, 2540}, {7201, 255, 2541},
               {72000, 2540, 25400}};
  for (const Case& c : cases) {
    EXPECT_EQ(formengine::to_tenth_mm(c.value), c.tenths) << c.value;
    EXPECT_EQ(formengine::to_hundredth_mm(c.value), c.hundredths) << c.value;
  }
  EXPECT_EQ(formengine::from_tenth_mm(2100), 59527);
  EXPECT_EQ(formengine::from_tenth_mm(2970), 84188);
}

TEST_F(PaperMap, PaperSizeByName) {
  ScriptedDriver driver;
  driver.papers = {{"iso_a4_210x297mm", 9, 2100, 2970}, {"Letter", 1, 2159, 2794}};
  build(driver);
  formengine::WinDevtbl dev{};
  dev.caps = map_;
  int32_t width = -1, height = -1;
  EXPECT_NE(zqfwr_getpapersize(&dev, "iso_a4_210x297mm", &width, &height), 0);
  EXPECT_EQ(width, 59527);
  EXPECT_EQ(height, 84188);
  width = height = -1;
  EXPECT_EQ(zqfwr_getpapersize(&dev, "unknown", &width, &height), 0);
  EXPECT_EQ(zqfwr_getpapersize(&dev, "", &width, &height), 0);
  EXPECT_EQ(width, -1);
  EXPECT_EQ(formengine::paper_by_size(map_, 2160, 2790), 1);
  EXPECT_EQ(formengine::paper_by_size(map_, 3000, 3000), 0);
}

// The map of a real printer: its papers and sources as ipptool lists them.
class PrinterPaperMap : public engine_testing::PrinterDeviceTest {
 protected:
  std::string alpha_media() const override {
    return "iso_a4_210x297mm,na_letter_8.5x11in,jis_b5_182x257mm,iso_a5_148x210mm";
  }
  std::string alpha_sources() const override { return "auto,Tray,top,bottom,tray-1"; }
};

TEST_F(PrinterPaperMap, PapersAndSourcesOfAnIppPrinter) {
  settings().chosen_printer = "Alpha";
  settings().draw_mode = 1;
  formengine::WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
  ASSERT_NE(dev, nullptr) << error_status();
  const std::string ipp = testing_support::command_output("ipptool -tv " + printers_->uri("Alpha") +
                                                          " get-printer-attributes.test");
  ASSERT_EQ(dev->caps.bin_name_count, 5);
  for (const char* name : {"auto", "Tray", "top", "bottom", "tray-1"})
    EXPECT_NE(ipp.find(name), std::string::npos) << name;
  EXPECT_STREQ(dev->caps.bin_names[0], "auto");
  EXPECT_STREQ(dev->caps.bin_names[1], "Tray");
  EXPECT_STREQ(dev->caps.bin_names[4], "tray-1");
  // Papers by their standard numbers; sources: top is source 1, bottom 2,
  // "Tray" (256 plus its place: no standard number) the manual feed by its
  // very name, auto the automatic one.
  EXPECT_EQ(dev->paper_bin_map[1], 9);
  EXPECT_EQ(dev->paper_bin_map[2], 11);
  EXPECT_EQ(dev->paper_bin_map[5], 13);
  EXPECT_EQ(dev->paper_bin_map[6], 1);
  EXPECT_EQ(dev->paper_bin_map[0], 0);   // no A3
  EXPECT_EQ(dev->paper_bin_map[11], 1);
  EXPECT_EQ(dev->paper_bin_map[12], 2);
  EXPECT_EQ(dev->paper_bin_map[15], 257);
  EXPECT_EQ(dev->paper_bin_map[17], 7);
  int32_t width = 0, height = 0;
  EXPECT_NE(zqfwr_getpapersize(dev, "iso_a4_210x297mm", &width, &height), 0);
  EXPECT_EQ(width, 59527);
  EXPECT_EQ(height, 84188);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  expect_nothing_left();
}

}  // namespace
