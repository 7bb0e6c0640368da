// The [PRINTER] section of a check report against two IPP Everywhere test
// printers (ippeveprinter) given their papers and paper sources; ipptool
// tells what the printers list.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "forms/engine/printerinfo/tests/report_fixture.h"
#include "testing/ipp_test_printers.h"

namespace {

using printerinfo_testing::file_text;
using printerinfo_testing::Reports;

// The values of one attribute in ipptool's report, in its order.
std::vector<std::string> ipp_values(const std::string& uri, const std::string& attribute) {
  // Kept in a named variable because the match below holds positions inside this string, not
  // copies.
  const std::string out = testing_support::command_output("ipptool -tv " + uri + " get-printer-attributes.test");
  std::smatch m;
  std::vector<std::string> values;
  // Matches a line such as "media-source-supported (1setOf keyword) = auto,main" and captures what
  // follows the equals sign. An attribute that is not listed gives an empty result.
  if (!std::regex_search(out, m, std::regex(attribute + " \\([^)]*\\) = ([^\\n]*)"))) return values;
  std::stringstream list(m[1].str());
  for (std::string value; std::getline(list, value, ',');) values.push_back(value);
  return values;
}

// Cuts out one section from its header through the two empty lines that end it. A missing header
// gives an empty string, and a section without that ending runs to the end of the report.
std::string section(const std::string& report, const std::string& name) {
  const size_t start = report.find("[" + name + "]\r\n");
  if (start == std::string::npos) return "";
  const size_t end = report.find("\r\n\r\n\r\n", start);
  // The ending is six characters long and is included: with start 10 and end 50 the length is 46,
  // reaching through position 55.
  return report.substr(start, end == std::string::npos ? std::string::npos : end + 6 - start);
}

class PrinterSection : public Reports {
 protected:
  // An attribute file for ippeveprinter: the papers, sources and sides
  // given, and what a printer needs to answer beside them.
  std::string attributes(const std::string& name, const std::string& sources, const std::string& media,
                         const std::string& sides) {
    // The sizes here are in hundredths of a millimetre, so A4 is 21000 by 29700; the report gives
    // the same paper as 2100 and 2970, in tenths.
    return "attributes=" +
           put(name, "ATTR keyword media-source-supported " + sources + "\nATTR keyword media-supported " + media +
                         "\nATTR keyword media-default iso_a4_210x297mm\nATTR keyword sides-supported " + sides +
                         "\nATTR collection media-col-default {\n MEMBER collection media-size {\n"
                         "  MEMBER integer x-dimension 21000\n  MEMBER integer y-dimension 29700\n }\n}\n"
                         "ATTR text printer-make-and-model \"Test Printer\"\n"
                         "ATTR enum orientation-requested-supported 3,4\nATTR rangeOfInteger copies-supported 1-99\n"
                         "ATTR resolution printer-resolution-supported 300dpi\n"
                         "ATTR resolution printer-resolution-default 300dpi\n"
                         "ATTR keyword print-color-mode-supported monochrome,color\n");
  }
};

TEST_F(PrinterSection, ListsPrintersPapersAndTraysAsTheyAreListed) {
  // 35 characters, of which the report keeps the first 24: "tray-name-longer-than-24".
  const std::string long_tray = "tray-name-longer-than-24-characters";
  const std::string alpha = attributes("alpha.conf", "auto,main,manual,large-capacity," + long_tray,
                                       "iso_a4_210x297mm,na_letter_8.5x11in,jis_b5_182x257mm", "one-sided");
  const std::string beta = attributes("beta.conf", "auto", "iso_a4_210x297mm", "one-sided,two-sided-long-edge");
  // The printers must stay in scope for the whole test, since ipptool and both checks ask them.
  testing_support::IppTestPrinters printers({{"Alpha", alpha}, {"Beta", beta}}, "ipptool");
  if (!printers.available()) GTEST_SKIP() << "needs root, unshare, ippeveprinter, ipptool and avahi-daemon";
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // check reads it. Beta is the default although Alpha is the printer checked first.
  std::ofstream(printers_) << "Dest Alpha device-uri=" << printers.uri("Alpha") << "\nDefault Beta device-uri="
                           << printers.uri("Beta") << "\n";
  const std::vector<std::string> sources = ipp_values(printers.uri("Alpha"), "media-source-supported");
  // Must stop the test on another count, because sources[0] to sources[4] are indexed below.
  ASSERT_EQ(sources.size(), 5u);
  const std::string media = testing_support::command_output("ipptool -tv " + printers.uri("Alpha") +
                                                            " get-printer-attributes.test");

  ASSERT_NE(open(""), nullptr);
  set_env("ZELDPTCHK", "ALL!!!");
  ASSERT_EQ(check("PRTFILE", -1, "", 0, "Alpha"), 0) << out_;
  const std::string printer = section(file_text(name_), "PRINTER");
  // rfind with position 0 tests for a prefix: it returns 0 only if the section begins with exactly
  // this text.
  EXPECT_EQ(printer.rfind("[PRINTER]\r\nPRINTER001=\"Alpha\"\r\nPRINTER002=\"Beta\"\r\nDEFAULT=\"Beta\"\r\n\r\n"
                          "' Capability : \"Alpha\"\r\nORIENTATION=TRUE\r\nPAPERSIZE=TRUE\r\n",
                          0),
            0u)
      << printer;
  // Each paper one that ipptool lists, with its code, name, length and width.
  std::smatch m;
  std::string rest = printer;
  int papers = 0;
  // The groups are the running number, the code, the name, the length and the width, with the
  // length before the width.
  while (std::regex_search(rest, m, std::regex("PAPER(\\d{3})=(-?\\d+),\"([^\"]*)\",(\\d+),(\\d+)\r\n"))) {
    ++papers;
    // Papers are numbered from 1 without gaps, so the number equals the count so far.
    EXPECT_EQ(std::stoi(m[1]), papers);
    EXPECT_NE(media.find(m[3].str()), std::string::npos) << m[3];
    if (m[3] == "iso_a4_210x297mm") {
      EXPECT_EQ(m[2], "9");
      EXPECT_EQ(m[4], "2970");
      EXPECT_EQ(m[5], "2100");
    }
    // Drops the part already matched so that the search moves on. The groups of m point into the
    // old text and must not be used after this.
    rest = m.suffix();
  }
  // Guards the loop above, which would pass without a single check if no line matched the pattern.
  EXPECT_GE(papers, 3);
  // The trays in ipptool's order, Windows codes where a source has one.
  const std::string trays = "TRAY001=7,\"" + sources[0] + "\"\r\nTRAY002=257,\"" + sources[1] +
                            "\"\r\nTRAY003=4,\"" + sources[2] + "\"\r\nTRAY004=11,\"" + sources[3] +
                            "\"\r\nTRAY005=260,\"" + sources[4].substr(0, 24) + "\"\r\n";
  // The keys on either side are part of the searched text, so an extra, missing or reordered tray
  // fails too.
  EXPECT_NE(printer.find("DEFAULTSOURCE=TRUE\r\n" + trays + "RESOLUTION=TRUE\r\n"), std::string::npos) << printer;
  EXPECT_NE(printer.find("DUPLEX=FALSE\r\n\r\n\r\n"), std::string::npos) << printer;

  // Without all keys only the names; the two-sided printer says so.
  set_env("ZELDPTCHK", "Y");
  ASSERT_EQ(check("PRTFILE", -1, "", 0, "Beta"), 0) << out_;
  const std::string second = section(file_text(name_), "PRINTER");
  EXPECT_NE(second.find("PAPER001=\"iso_a4_210x297mm\"\r\n"), std::string::npos) << second;
  EXPECT_NE(second.find("TRAY001=\"auto\"\r\n"), std::string::npos) << second;
  EXPECT_NE(second.find("DUPLEX=TRUE\r\n"), std::string::npos) << second;
  // The printer named in the call ends up in the table as PRTDRV.
  EXPECT_EQ(read("PRTDRV"), "Beta");
}

}  // namespace
