/*
 * Checks the printer functions against small destination files written to a temporary folder and
 * named by COBPLAT_PRINTERS, so that no print server is needed. The file and the variable have to
 * be in place before the first lookup. Failure is provoked with destinations that are expected not
 * to answer, and the font parser is tested directly on strings.
 */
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
  // The stream is a temporary that closes at the end of this statement, so the contents are on
  // disk before printers() reads them.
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
  // The name differs from the file's "Gamma" in letter case only, and must still be found.
  ASSERT_TRUE(printer_named("gAMMA"));
  ASSERT_EQ(printer_named("gAMMA")->raster_fonts.size(), 2u);
  EXPECT_EQ(printer_named("gAMMA")->raster_fonts[0].heights, (std::vector<int32_t>{24, 30}));
  EXPECT_FALSE(printer_named("Delta"));
  // A printer that does not answer has no defaults.
  PageDefaults d;
  EXPECT_NE(read_page_defaults(*printer_named("Alpha"), d), 0u);
}

// A local printer answers for itself, the others of the file are asked
// at their own URI.
TEST(Printers, ALocalPrinterAnswersForItself) {
  testing_support::TempDir folder;
  std::string path = folder.file("printers");
  // The three lines cover the option set to yes, left out and set to no; only the first may answer
  // for itself.
  std::ofstream(path) << "Default Office local-printer=yes\nDest Alpha device-uri=ipp://localhost:1/ipp/print\n"
                         "Dest Other local-printer=no\n";
  testing_support::ScopedEnv env("COBPLAT_PRINTERS", path.c_str());
  PageDefaults d;
  ASSERT_EQ(read_page_defaults(*printer_named("office"), d), 0u);
  EXPECT_EQ(d.media, "iso_a4_210x297mm");
  // 210 mm by 297 mm in hundredths of a millimetre.
  EXPECT_EQ(d.width, 21000);
  EXPECT_EQ(d.length, 29700);
  EXPECT_EQ(d.dpi_x, 600);
  EXPECT_EQ(d.dpi_y, 600);
  PrinterCapabilities c;
  ASSERT_EQ(read_capabilities(*printer_named("Office"), c), 0u);
  ASSERT_EQ(c.media.size(), 1u);
  EXPECT_EQ(c.media[0].keyword, "iso_a4_210x297mm");
  EXPECT_TRUE(c.sources.empty());
  EXPECT_FALSE(c.two_sided);
  EXPECT_FALSE(c.color);
  PrinterStatus s;
  ASSERT_EQ(read_status(*printer_named("Office"), s), 0u);
  EXPECT_EQ(s.document_formats, (std::vector<std::string>{"application/pdf"}));
  // `d` still holds the values from Office, so the nonzero answer cannot be put down to empty
  // fields.
  for (const char* asked : {"Alpha", "Other"}) EXPECT_NE(read_page_defaults(*printer_named(asked), d), 0u) << asked;
}

TEST(Printers, DamagedRasterFontEntriesAreLeftOut) {
  struct Case {
    const char* value;
    size_t faces;
  };
  // The heights fail for different reasons: none given, zero, negative, too large, or an empty
  // field between commas, which drops the whole face even though 10 and 20 are good. In ";;A:1;"
  // the empty entries are skipped and A remains.
  for (Case c : {Case{"A:10,20", 1}, Case{"A:10;B:x", 1}, Case{":10", 0}, Case{"A", 0}, Case{"A:", 0},
                 Case{"A:0", 0}, Case{"A:-5", 0}, Case{"A:99999999999", 0}, Case{"A:10,,20", 0}, Case{";;A:1;", 1},
                 Case{"", 0}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(parse_raster_fonts(c.value).size(), c.faces);
  }
}

}  // namespace
}  // namespace platform::print
