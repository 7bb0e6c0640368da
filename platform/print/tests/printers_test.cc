#include "platform/print/printers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace platform::print {
namespace {

TEST(Printers, TheDestinationsFileGivesPrintersPortsFontsAndTheDefault) {
  testing_support::TempDir folder;
  std::string path = folder.file("printers");
  std::ofstream(path) << "Dest Alpha port=LPT1: device-uri=ipp://localhost:1/ipp/print\n"
                         "# a comment line\n"
                         "Default Beta device-uri=ipp://localhost:2/ipp/print printer-make-and-model='Laser 9'\n"
                         "Dest Gamma port=COM2: raster-fonts=\"ﾌﾟﾘﾝﾀ明朝:24,30;ｺﾞｼｯｸ:40\"\n";
  testing_support::ScopedEnv env("COBPLAT_PRINTERS", path.c_str());
  std::vector<Printer> all = printers();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].port, "LPT1:");
  EXPECT_EQ(all[1].port, "ipp://localhost:2/ipp/print");  // no port: the device URI
  EXPECT_EQ(all[1].driver, "Laser 9");
  EXPECT_EQ(all[0].driver, "CUPS");
  ASSERT_TRUE(default_printer());
  EXPECT_EQ(default_printer()->name, "Beta");
  ASSERT_TRUE(printer_named("gAMMA"));
  ASSERT_EQ(printer_named("gAMMA")->raster_fonts.size(), 2u);
  EXPECT_EQ(printer_named("gAMMA")->raster_fonts[0].heights, (std::vector<int32_t>{24, 30}));
  EXPECT_FALSE(printer_named("Delta"));
  // A printer that does not answer has no defaults.
  PageDefaults d;
  EXPECT_NE(read_page_defaults(*printer_named("Alpha"), d), 0u);
}

TEST(Printers, DamagedRasterFontEntriesAreLeftOut) {
  struct Case {
    const char* value;
    size_t faces;
  };
  for (Case c : {Case{"A:10,20", 1}, Case{"A:10;B:x", 1}, Case{":10", 0}, Case{"A", 0}, Case{"A:", 0},
                 Case{"A:0", 0}, Case{"A:-5", 0}, Case{"A:99999999999", 0}, Case{"A:10,,20", 0}, Case{";;A:1;", 1},
                 Case{"", 0}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(parse_raster_fonts(c.value).size(), c.faces);
  }
}

}  // namespace
}  // namespace platform::print
