// The printer sections of the print-information file: the printer list and
// map, the device capabilities, the device settings and the spooler's
// structures, against two IPP Everywhere printers (ippeveprinter) and what
// ipptool reads of them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "forms/platform/api_members.h"
#include "forms/platform/journal/printjournal.h"
#include "forms/platform/journal/tests/job_logs.h"
#include "testing/ipp_test_printers.h"
#include "testing/scoped_env.h"

namespace {

using printplatform::DevMode;
using testing_support::ScopedEnv;

const std::string kLongLocation(1000, 'L');

class PrinterSections : public journal_testing::JobLogs {
 protected:
  std::string log() { return text_of("PRT-000.TMP"); }
};

// A device record with the given bin and paper tables.
template <size_t Bins, size_t Papers>
ZqLogDeviceRecord with_tables(uint16_t bin_size, const char* bins, const int16_t (&bin_ids)[Bins],
                              uint16_t paper_size, const char* papers, const int16_t (&paper_ids)[Papers]) {
  ZqLogDeviceRecord device{};
  device.bin_count = Bins;
  device.bin_name_size = bin_size;
  device.bin_names = bins;
  device.bin_ids = bin_ids;
  device.paper_count = Papers;
  device.paper_name_size = paper_size;
  device.paper_names = papers;
  device.paper_ids = paper_ids;
  return device;
}

// Two printers, Alpha the default; what ipptool reads of Alpha.
class PrinterSectionsOnIpp : public PrinterSections {
 protected:
  void SetUp() override {
    PrinterSections::SetUp();
    if (HasFatalFailure()) return;
    if (!printers_.available()) GTEST_SKIP() << "needs root, unshare, ippeveprinter, ipptool and avahi-daemon";
    std::ofstream(folder_.file("printers")) << "Default Alpha port=LPT1: device-uri=" << printers_.uri("Alpha")
                                            << "\nDest Beta device-uri=" << printers_.uri("Beta") << "\n";
    destinations_.emplace("COBPLAT_PRINTERS", folder_.file("printers").c_str());
    ipp_ = testing_support::command_output("ipptool -tv " + printers_.uri("Alpha") + " get-printer-attributes.test");
    uint32_t error = 0;
    ASSERT_EQ(ExApi_OpenPrinter("Alpha", &device_.printer, nullptr, &error), 1);
    device_.printer_name = "Alpha";
    device_.driver_name = "Alpha driver";
    device_.port_name = "LPT1:";
  }
  void TearDown() override {
    uint32_t error = 0;
    if (device_.printer != nullptr) ExApi_ClosePrinter(device_.printer, &error);
    PrinterSections::TearDown();
  }
  // The value ipptool reports for an attribute of Alpha.
  std::string ipp_value(const std::string& attribute) {
    std::smatch match;
    if (!std::regex_search(ipp_, match, std::regex("\\b" + attribute + " \\([^)]*\\) = ([^\\n]*)"))) return "";
    return match[1];
  }

  testing_support::IppTestPrinters printers_{{{"Alpha", "-l~Room-12"}, {"Beta", "-l~" + kLongLocation}}, "ipptool"};
  std::optional<ScopedEnv> destinations_;
  std::string ipp_;
  ZqLogDeviceRecord device_{};
};

TEST_F(PrinterSectionsOnIpp, PrinterListByPlatformAndServerPart) {
  ZqLog_MapInfomation(table_, &device_);
  {
    // A server part asks that server (none answers here): only the heading.
    ScopedEnv system("COBPLAT_OS_VERSION", "9x:4.10");
    device_.printer_name = "\\\\127.0.0.1:1\\Alpha";
    ZqLog_MapInfomation(table_, &device_);
  }
  const std::string text = log();
  EXPECT_EQ(text.find("\n[EnumPrinter Infomation]\t\n\"Alpha\"\n\"Beta\"\n\n出力先ﾌﾟﾘﾝﾀ\tﾄﾞﾗｲﾊﾞ名\n"), 0u) << text;
  EXPECT_NE(text.find("\n[EnumPrinter Infomation]\t\n\n出力先ﾌﾟﾘﾝﾀ\tﾄﾞﾗｲﾊﾞ名\n\"\\\\127.0.0.1:1\\Alpha\"\t"),
            std::string::npos)
      << text;
}

// The enumeration flags: no flags list nothing, the local flags the local
// printers, a named server that printers of that server.
TEST_F(PrinterSectionsOnIpp, EnumerationByFlagsAndName) {
  uint32_t needed = 0, returned = 0, error = 0;
  struct Case {
    uint32_t flags;
    const char* name;
    int32_t result;
    uint32_t returned;
  } cases[] = {{0, nullptr, 1, 0}, {2, nullptr, 1, 2}, {6, nullptr, 1, 2}, {12, "", 1, 2},
               {8, "\\\\127.0.0.1:1", 0, 0}, {12, "\\\\127.0.0.1:1", 0, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> buffer(65536);
    EXPECT_EQ(ExApi_EnumPrinters(c.flags, c.name, 1, buffer.data(), 65536, &needed, &returned, &error), c.result)
        << c.flags;
    EXPECT_EQ(returned, c.returned) << c.flags;
  }
  EXPECT_EQ(error, 1722u);
}

// Bins and papers by their slot sizes: a slot without its null is not read
// past; the map values follow.
TEST_F(PrinterSections, PrinterMapOfBinsAndPapers) {
  ScopedEnv destinations("COBPLAT_PRINTERS", "/dev/null");
  const char bins[] = "Tray 1\0\0\0\0\0\0\0\0\0\0ManualFeedSlot16";      // two slots of 16 bytes
  const int16_t bin_ids[] = {1, 4};
  const char papers[] = "LetterXXA4\0\0\0\0\0";   // two slots of 8, the first without its null
  const int16_t paper_ids[] = {1, 9};
  const int32_t sizes[][2] = {{2159, 2794}, {2100, 2970}};
  ZqLogDeviceRecord device = with_tables(16, bins, bin_ids, 8, papers, paper_ids);
  device.printer_name = "Office";
  device.driver_name = "Office driver";
  device.paper_sizes = sizes;
  for (uint16_t i = 0; i < 18; ++i) device.map_values[i] = static_cast<uint16_t>(i * 10);
  ZqLog_MapInfomation(table_, &device);
  std::string map = "\nMAP_A3\t0\n";
  const char* labels[] = {"A4",       "A5",      "A6",      "B4",      "B5",      "LETTER",  "LEGAL",  "POST", "USER",
                          "TRACTOR", "HOPPER1", "HOPPER2", "HOPPER3", "HOPPER4", "MANUAL",  "CFYD",   "AUTO"};
  for (int i = 0; i < 17; ++i) map += "MAP_" + std::string(labels[i]) + "\t" + std::to_string((i + 1) * 10) + "\n";
  EXPECT_EQ(log(),
            "\n[EnumPrinter Infomation]\t\n"
            "\n出力先ﾌﾟﾘﾝﾀ\tﾄﾞﾗｲﾊﾞ名\n\"Office\"\t\"Office driver\"\n\n給紙口名\t給紙口ID\n"
            "\"Tray 1\"\t1\n\"ManualFeedSlot16\"\t4\n"
            "\n用紙名\t用紙ID\t用紙高さ\t用紙幅\n\"LetterXX\"\t1\t2794\t2159\n\"A4\"\t9\t2970\t2100\n" +
                map);
}

// Null tables with counts, and names too long for the map.
TEST_F(PrinterSections, DamagedDeviceRecords) {
  ScopedEnv destinations("COBPLAT_PRINTERS", "/dev/null");
  ZqLogDeviceRecord device{};
  device.bin_count = 300;
  device.paper_count = 300;
  ZqLog_MapInfomation(table_, &device);
  const std::string long_printer(3000, 'P'), long_driver(1100, 'D');
  device.printer_name = long_printer.c_str();
  device.driver_name = long_driver.c_str();
  ZqLog_MapInfomation(table_, &device);
  ZqLog_DevmodeStruct(table_, &device, nullptr, 1);
  const std::string text = log();
  EXPECT_EQ(text.find("\n[EnumPrinter Infomation]\t\n\n出力先ﾌﾟﾘﾝﾀ\tﾄﾞﾗｲﾊﾞ名\n\"\"\t\"\"\n\n給紙口名\t給紙口ID\n"
                      "\n用紙名\t用紙ID\t用紙高さ\t用紙幅\n\nMAP_A3\t0\n"),
            0u)
      << text;
  EXPECT_EQ(text.find("PPPP"), std::string::npos);
  EXPECT_EQ(text.rfind("[EnumPrinter Infomation]"), text.size() - std::strlen("[EnumPrinter Infomation]\t\n"));
}

TEST_F(PrinterSections, DeviceSettings) {
  const char papers[] = "A4 Plain\0\0\0\0\0\0\0\0";
  const int16_t paper_ids[] = {9};
  const char bins[] = "Upper\0\0\0";
  const int16_t bin_ids[] = {15};
  ZqLogDeviceRecord device = with_tables(8, bins, bin_ids, 16, papers, paper_ids);
  DevMode mode{};
  std::memcpy(mode.device_name, "Office printer with a long name!", 32);   // no null in the field
  mode.spec_version = 0x401;
  mode.driver_version = 0x0102;
  mode.fields = 0x1 | 0x2 | 0x400000 | 0x8000000 | 0x10000000 | 0x800000;
  mode.orientation = 2;
  mode.paper_size = 9;
  mode.default_source = 7;
  mode.print_quality = -3;
  mode.color = 2;
  mode.duplex = 2;
  mode.tt_option = 9;
  mode.collate = 1;
  std::strcpy(mode.form_name, "iso_a4_210x297mm");
  mode.display_flags = 4;
  mode.icm_method = 256;
  mode.icm_intent = 7;
  mode.media_type = 3;
  mode.dither_type = 10;
  ZqLog_DevmodeStruct(table_, &device, &mode, 3);
  mode.paper_size = 70;
  mode.default_source = 15;
  mode.orientation = 1;
  ZqLog_DevmodeStruct(table_, &device, &mode, 3);
  const std::string head =
      "\n[DEVMODE struct Infomation]\t\ndmDeviceName\t\"Office printer with a long name!\"\n"
      "dmSpecVersion\t0x401\ndmDriverVersion\t1.02\n"
      "dmFields\tDM_ORIENTATION\tDM_PAPERSIZE\tDM_DISPLAYFREQUENCY\tDM_PANNINGWIDTH\tDM_PANNINGHEIGHT\tDM_ICMMETHOD\t\n";
  const std::string tail =
      "dmPaperLength\t0\ndmPaperWidth\t0\ndmScale\t0\ndmCopies\t0\n";
  const std::string rest =
      "dmPrintQuality\tDMRES_MEDIUM\ndmColor\tDMCOLOR_COLOR\ndmDuplex\tDMDUP_VERTICAL\ndmYResolution\t0\n"
      "dmTTOption\t9\ndmCollate\tDMCOLLATE_TRUE\ndmFormName\t\"iso_a4_210x297mm\"\ndmLogPixels\t0\n"
      "dmDisplayFlags\tDMDISPLAYFLAGS_TEXTMODE\ndmICMMethod\tDMICMMETHOD_USER\ndmICMIntent\t7\n"
      "dmMediaType\tDMMEDIA_GLOSSY\ndmDitherType\tDMDITHER_GRAYSCALE\n";
  EXPECT_EQ(log(), head + "dmOrientation\tDMORIENT_LANDSCAPE\ndmPaperSize\t\"A4 Plain\"\n" + tail +
                       "dmDefaultSource\t7\n" + rest + head + "dmOrientation\tDMORIENT_PORTRAIT\ndmPaperSize\t70\n" +
                       tail + "dmDefaultSource\t\"Upper\"\n" + rest);
}

TEST_F(PrinterSectionsOnIpp, CapabilitiesAgainstIpptool) {
  ZqLog_Capability(table_, &device_);
  const std::string text = log();
  std::smatch copies;
  ASSERT_TRUE(std::regex_search(ipp_, copies, std::regex("copies-supported \\(rangeOfInteger\\) = 1-(\\d+)")));
  std::string resolutions;
  const std::string supported = ipp_value("printer-resolution-supported");
  std::regex each("(\\d+)(?:x(\\d+))?dpi");
  int i = 0;
  for (std::sregex_iterator at(supported.begin(), supported.end(), each), end; at != end; ++at, ++i) {
    const std::string x = (*at)[1], y = (*at)[2].matched ? (*at)[2].str() : x;
    resolutions += "DC_ENUMRESOLUTIONS[" + std::to_string(i) + "].Y\t" + y + "\nDC_ENUMRESOLUTIONS[" +
                   std::to_string(i) + "].X\t" + x + "\n";
  }
  ASSERT_GT(i, 0) << ipp_;
  const bool landscape = ipp_value("orientation-requested-supported").find("landscape") != std::string::npos;
  EXPECT_EQ(text, "\n[Other ExApi_DeviceCapabilities Infomation]\t\nDC_COPIES\t" + copies[1].str() +
                      "\nDC_DRIVER\t256\nDC_DUPLEX\t0\n" + resolutions + "DC_ORENTATION\t" +
                      (landscape ? "90" : "0") + "\nDC_BINADJUST\tDCTT_DOWNLOAD\t\nDC_VERSION\t1025\n");
  // Nothing in collection mode.
  table_->flags |= kLogCollectionMode;
  table_->job_limit_mib = 10;
  ZqLog_Capability(table_, &device_);
  EXPECT_EQ(log(), text);
}

TEST_F(PrinterSectionsOnIpp, DeviceContextValues) {
  uint32_t error = 0;
  device_.dc = ExApi_CreateDC("WINSPOOL", "Alpha", nullptr, nullptr, &error);
  ASSERT_NE(device_.dc, nullptr);
  ZqLog_DeviceCaps(table_, &device_);
  const int32_t dpi = ExApi_GetDeviceCaps(device_.dc, 88, &error);
  const int32_t width = ExApi_GetDeviceCaps(device_.dc, 110, &error);
  const int32_t pixels = ExApi_GetDeviceCaps(device_.dc, 8, &error);
  ExApi_DeleteDC(device_.dc, &error);
  const std::string text = log();
  EXPECT_EQ(text.find("\n[DeviceCaps Infomation]\t\nDRIVERVERSION\t"), 0u) << text;
  EXPECT_NE(text.find("\nLOGPIXELSX\t" + std::to_string(dpi) + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nPHYSICALWIDTH\t" + std::to_string(width) + "\n"), std::string::npos);
  EXPECT_NE(text.find("\nTECHNOLOGY\tDT_RASPRINTER\t\nHORZSIZE\t" +
                      std::to_string((pixels * 254 + dpi * 5) / (dpi * 10)) + "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nPLANES\t1\n"), std::string::npos);
  const std::regex shape(
      "\n\\[DeviceCaps Infomation\\]\t\nDRIVERVERSION\t[0-9a-f]+\\.[0-9a-f]{2}\nTECHNOLOGY\t(DT_[A-Z]+\t)?\n"
      "HORZSIZE\t-?\\d+\nVERTSIZE\t-?\\d+\nHORZRES\t-?\\d+\nVERTRES\t-?\\d+\nLOGPIXELSX\t\\d+\nLOGPIXELSY\t\\d+\n"
      "BITSPIXEL\t-?\\d+\nPLANES\t-?\\d+\nNUMBRUSHES\t-?\\d+\nNUMPENS\t-?\\d+\nNUMFONTS\t-?\\d+\nNUMCOLORS\t-?\\d+\n"
      "ASPECTX\t-?\\d+\nASPECTY\t-?\\d+\nASPECTXY\t-?\\d+\nCLIPCAPS\t(CP_[A-Z]+\t)+\nSIZEPALETTE\t-?\\d+\n"
      "NUMRESERVED\t-?\\d+\nCOLORRES\t-?\\d+\nRASTERCAPS\t(RC_[A-Z0-9_]+\t)+\nCURVECAPS\t(CC_[A-Z]+\t)+\n"
      "LINECAPS\t(LC_[A-Z]+\t)+\nPOLYGONALCAPS\t(PC_[A-Z]+\t)+\nTEXTCAPS\t(TC_[A-Z0-9_]+\t)*\n"
      "PHYSICALWIDTH\t\\d+\nPHYSICALHEIGHT\t\\d+\nPHYSICALOFFSETX\t-?\\d+\nPHYSICALOFFSETY\t-?\\d+\n"
      "SCALINGFACTORX\t-?\\d+\nSCALINGFACTORY\t-?\\d+\n");
  EXPECT_TRUE(std::regex_match(text, shape)) << text;
}

// The spooler's structures of Alpha, read against ipptool; Beta's
// location of 1,000 bytes is cut at its line's 256 characters.
TEST_F(PrinterSectionsOnIpp, DriverAndPrinterStructures) {
  ZqLog_DriverInfomation(table_, &device_);
  const std::string text = log();
  // The data types by the formats the printer takes: "RAW" for raw
  // documents, the page-description type for PDF, else "RAW" alone.
  const std::string supported = "," + ipp_value("document-format-supported") + ",";
  std::string formats;
  if (supported.find(",application/vnd.cups-raw,") != std::string::npos) formats += "pName\t\"RAW\"\n";
  if (supported.find(",application/pdf,") != std::string::npos) formats += "pName\t\"NT EMF 1.008\"\n";
  if (formats.empty()) formats = "pName\t\"RAW\"\n";
  const std::string model = ipp_value("printer-make-and-model");
  const std::string expected_head = "\n[DRIVER_INFO_3 struct Infomation]\t\ncVersion\t0.03\npName\t\"";
  EXPECT_EQ(text.find(expected_head), 0u) << text;
  EXPECT_NE(text.find("\n[LPPRINTER_INFO_1 struct Infomation]\t\nFlags\tPRINTER_ENUM_ICON8\t\n"
                      "pDescription\t\"Alpha,"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(",Room-12\"\npName\t\"Alpha\"\npComment\t\"" + ipp_value("printer-info") + "\"\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n[LPPRINTER_INFO_2 struct Infomation]\t\npServerName\t\npPrinterName\t\"Alpha\"\n"
                      "pShareName\t\"\"\npPortName\t\"LPT1:\"\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("pLocation\t\"Room-12\"\npDevMode\t\"Please Look Next DevMode Struct Log\"\n"),
            std::string::npos);
  // LOCAL and DEFAULT together match no listed value.
  EXPECT_NE(text.find("\nAttributes\t\nPriority\t1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ncJobs\t" + ipp_value("queued-job-count") + "\nAveragePPM\t0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n[DATATYPES_INFO_1 struct Infomation]\t\n" + formats + "\n[LPPRINTER_INFO_5 struct Infomation]\t\n"
                      "pPrinterName\t\"Alpha\"\npPortName\t\"LPT1:\"\nAttributes\t\n"
                      "DeviceNotSelectedTimeout\t0x3a98\nTransmissionRetryTimeout\t0xafc8\n"
                      "\n[DEVMODE struct Infomation]\t\ndmDeviceName\t\"Alpha\"\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(ipp_value("printer-location"), "Room-12");
  EXPECT_FALSE(model.empty());

  uint32_t error = 0;
  void* beta = nullptr;
  ASSERT_EQ(ExApi_OpenPrinter("Beta", &beta, nullptr, &error), 1);
  ZqLogDeviceRecord beta_device = device_;
  beta_device.printer = beta;
  ZqLog_DriverInfomation(table_, &beta_device);
  ExApi_ClosePrinter(beta, &error);
  const std::string both = log();
  EXPECT_NE(both.find("pLocation\t\"" + kLongLocation.substr(0, 256) + "\"\npDevMode"), std::string::npos);
}

// A printer the spooler does not know ends the entry before any section.
TEST_F(PrinterSections, UnknownPrinterWritesNothing) {
  ZqLogDeviceRecord device{};
  int unknown = 0;
  device.printer = &unknown;
  ZqLog_DriverInfomation(table_, &device);
  EXPECT_EQ(log(), "");
}

}  // namespace
