// Registry members on the settings store under a root of the test's own,
// and spooler members against an IPP Everywhere printer (ippeveprinter on
// loopback), compared with what ipptool reads of the same printer.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "forms/platform/api_members.h"
#include "forms/platform/tests/platform_test_support.h"
#include "platform/os/settings/registry.h"
#include "testing/ipp_test_printers.h"
#include "testing/local_processes.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {


// Compares what the registry and spooler members return with a second source for the same facts.
// The registry test writes a key through the settings store's own functions and reads it back
// through the members. The default-printer test needs only a destinations file, which it rewrites
// midway. The last test starts a printer, reads its attributes through ask_ipptool and expects the
// same values in the records the members fill. Environment variables point the lookups at each
// test's own data, so they are set before the first member call.
TEST(RegistryMembers, OpenQueryAndClose) {
  testing_support::TempDir store;
  testing_support::ScopedEnv user("COBPLAT_REGISTRY_USER", store.path().c_str());
  platform::os::RegistryKey created;
  ASSERT_EQ(platform::os::create_key(platform::os::registry_root(platform::os::RegistryRoot::kCurrentUser),
                                     "Software\\Forms", platform::os::KeyAccess::kReadWrite, created, nullptr),
            platform::os::RegistryResult::kSuccess);
  // The length is given because the value holds nulls: 8 characters, the written null and the
  // literal's own terminator make the 10 bytes expected back as the size below.
  ASSERT_EQ(platform::os::set_value(created, "Folder", 1, std::string_view("C:\\forms\0", 10)),
            platform::os::RegistryResult::kSuccess);

  uint32_t error = 99;
  void* key = nullptr;
  // The key was created as "Software\\Forms"; opening it in other capitals checks that case does
  // not matter in key names, as the queries below do for the value name.
  ASSERT_EQ(ExApi_RegOpenKeyEx(platform_testing::kCurrentUser, "software\\FORMS", 0, 0x20019, &key, &error), 0);
  EXPECT_EQ(error, 0u);
  char data[4] = {};
  uint32_t type = 0, size = sizeof data;
  // Too small a buffer: the status tells, the error word stays 0 and no
  // attempt is repeated.
  EXPECT_EQ(ExApi_RegQueryValueEx(key, "folder", nullptr, &type, reinterpret_cast<uint8_t*>(data), &size, &error),
            234);
  EXPECT_EQ(error, 0u);
  // The size goes in as the room, 4, and comes out as the room needed, 10.
  EXPECT_EQ(size, 10u);
  char whole[16] = {};
  // The failed query left 10 in size, so it must be set to the new buffer's 16 before the next
  // call.
  size = sizeof whole;
  EXPECT_EQ(ExApi_RegQueryValueEx(key, "Folder", nullptr, &type, reinterpret_cast<uint8_t*>(whole), &size, &error), 0);
  EXPECT_STREQ(whole, "C:\\forms");
  EXPECT_EQ(type, 1u);
  EXPECT_EQ(ExApi_RegCloseKey(key, &error), 0);
  // The handle is dead after the first close, and the second one says so in its return value.
  EXPECT_EQ(ExApi_RegCloseKey(key, &error), 6);

  void* missing = nullptr;
  EXPECT_EQ(ExApi_RegOpenKey(platform_testing::kCurrentUser, "Software\\Nothing", &missing, &error), 2);
  EXPECT_EQ(missing, nullptr);
}

// What ipptool reads of the printer.
struct IppAnswer {
  // Stays 0 when the report has no matching line, which the caller checks before comparing.
  int dpi = 0;
  int width = 0;  // hundredths of a millimetre
  std::string media;
  std::string all;  // the whole report
};

// Runs ipptool once and picks single values out of its text report. A pattern that does not match
// leaves its field at the default instead of failing, and the whole report is kept so that tests
// can search it for more.
IppAnswer ask_ipptool(const std::string& uri) {
  const std::string out = testing_support::command_output("ipptool -tv " + uri + " get-printer-attributes.test");
  IppAnswer answer;
  answer.all = out;
  std::smatch m;
  // Only a single number directly before "dpi" matches: 600dpi gives 600, while 600x300dpi would
  // leave 0.
  if (std::regex_search(out, m, std::regex("printer-resolution-default \\(resolution\\) = (\\d+)dpi")))
    answer.dpi = std::stoi(m[1]);
  // The part before x-dimension cannot cross a line break, so the width comes from the default
  // medium's own line and not from another attribute.
  if (std::regex_search(out, m, std::regex("media-col-default[^\\n]*x-dimension=(\\d+)")))
    answer.width = std::stoi(m[1]);
  if (std::regex_search(out, m, std::regex("media-default \\(keyword\\) = (\\S+)"))) answer.media = m[1];
  return answer;
}

// The print system's default destination by name, and the room it needs.
TEST(SpoolerMembers, DefaultPrinterNameAndItsRoom) {
  using GetDefaultPrinter = int32_t (*)(char*, uint32_t*, uint32_t*);
  // The member is looked up by name at run time, so the compiler cannot check the signature
  // declared above; it has to agree with the member's own.
  auto get_default = reinterpret_cast<GetDefaultPrinter>(ExZqProbeInternalMember("ExApi_GetDefaultPrinter"));
  ASSERT_NE(get_default, nullptr);
  testing_support::TempDir folder;
  const std::string file = folder.file("printers");
  testing_support::ScopedEnv destinations("COBPLAT_PRINTERS", file.c_str());
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // member reads it.
  std::ofstream(file) << "Dest Alpha device-uri=ipp://127.0.0.1:9/ipp/print\n"
                      << "Default Beta device-uri=ipp://127.0.0.1:9/ipp/print\n";
  struct Case {
    bool buffer;
    uint32_t room;
    int32_t result;
    uint32_t error;
    uint32_t room_after;
  } cases[] = {
      {true, 64, 1, 0, 5},    // "Beta" and its null
      {true, 5, 1, 0, 5},     // exactly its room
      {true, 4, 0, 122, 5},   // one short: the room needed
      {false, 64, 0, 122, 5}, // no buffer: the room needed
  };
  for (const Case& c : cases) {
    char name[64] = "old";
    // The call overwrites the room with the length needed, so each case works on a copy.
    uint32_t room = c.room;
    uint32_t error = 99;
    EXPECT_EQ(get_default(c.buffer ? name : nullptr, &room, &error), c.result) << c.room;
    EXPECT_EQ(error, c.error) << c.room;
    EXPECT_EQ(room, c.room_after) << c.room;
    // A failed call must not touch the buffer, not even with a shortened name.
    EXPECT_STREQ(name, c.result == 1 ? "Beta" : "old") << c.room;
  }
  // Opening the stream again empties the file, so the Default line is gone and only a plain
  // destination remains.
  std::ofstream(file) << "Dest Alpha device-uri=ipp://127.0.0.1:9/ipp/print\n";
  char name[64] = "old";
  uint32_t room = sizeof name;
  uint32_t error = 99;
  EXPECT_EQ(get_default(name, &room, &error), 0);
  EXPECT_EQ(error, 2u);  // no default printer
  EXPECT_STREQ(name, "old");
}

// Follows one printer from open to close. Later steps reuse earlier results, such as the handle,
// the level 2 record and the paper count, so the order of the blocks matters.
TEST(SpoolerMembers, AgainstAnIppPrinter) {
  testing_support::IppTestPrinters printers({{"Alpha", ""}}, "ipptool");
  if (!printers.available()) GTEST_SKIP() << "needs root, unshare, ippeveprinter, ipptool and avahi-daemon";
  testing_support::TempDir folder;
  std::ofstream(folder.file("printers")) << "Default Alpha port=LPT1: device-uri=" << printers.uri("Alpha") << "\n";
  testing_support::ScopedEnv destinations("COBPLAT_PRINTERS", folder.file("printers").c_str());
  const IppAnswer ipp = ask_ipptool(printers.uri("Alpha"));
  // Stops here if the resolution could not be read from the report, since the comparisons below
  // would then be made against 0.
  ASSERT_GT(ipp.dpi, 0);

  uint32_t error = 99;
  void* printer = nullptr;
  // Opened in lower case; the record below must still carry the name as the destinations file
  // spells it.
  ASSERT_EQ(ExApi_OpenPrinter("alpha", &printer, nullptr, &error), 1);
  EXPECT_EQ(error, 0u);

  // Level 2 asks for the size first.
  uint32_t needed = 0;
  EXPECT_EQ(ExApi_GetPrinter(printer, 2, nullptr, 0, &needed, &error), 0);
  EXPECT_EQ(error, 122u);
  ASSERT_GT(needed, sizeof(printplatform::PrinterInfo2) + sizeof(printplatform::DevMode));
  std::vector<uint8_t> buffer(needed);
  ASSERT_EQ(ExApi_GetPrinter(printer, 2, buffer.data(), needed, &needed, &error), 1);
  // A view into buffer, not a copy: the buffer must keep its size and contents as long as info is
  // read, down to the driver comparison.
  const auto* info = reinterpret_cast<const printplatform::PrinterInfo2*>(buffer.data());
  EXPECT_STREQ(info->printer_name, "Alpha");
  EXPECT_STREQ(info->port_name, "LPT1:");
  EXPECT_STRNE(info->driver_name, "");  // the destination's make and model, else "CUPS"
  EXPECT_TRUE(info->attributes & printplatform::kPrinterAttributeDefault);
  ASSERT_NE(info->dev_mode, nullptr);
  EXPECT_EQ(info->dev_mode->print_quality, ipp.dpi);
  EXPECT_EQ(info->dev_mode->form_name, ipp.media);
  // The printer reports hundredths of a millimetre and the record holds tenths, rounded to the
  // nearest: 10478 becomes 10483 / 10 = 1048.
  EXPECT_EQ(info->dev_mode->paper_width, (ipp.width + 5) / 10);
  // The refused level gets the same buffer, and info is read again afterwards, so the call must
  // leave the level 2 record intact.
  EXPECT_EQ(ExApi_GetPrinter(printer, 3, buffer.data(), needed, &needed, &error), 0);
  EXPECT_EQ(error, 124u);
  // The printer's own description, state and queue.
  std::smatch value;
  ASSERT_TRUE(std::regex_search(ipp.all, value, std::regex("printer-info \\(textWithoutLanguage\\) = ([^\\n]*)")));
  EXPECT_EQ(info->comment, value[1].str());
  ASSERT_TRUE(std::regex_search(ipp.all, value, std::regex("queued-job-count \\(integer\\) = (\\d+)")));
  EXPECT_EQ(info->jobs, static_cast<uint32_t>(std::stoi(value[1])));
  EXPECT_STREQ(info->print_processor, "Alpha");

  // Levels 1 and 5.
  std::vector<uint8_t> level1(1024);
  ASSERT_EQ(ExApi_GetPrinter(printer, 1, level1.data(), 1024, &needed, &error), 1);
  const auto* summary = reinterpret_cast<const printplatform::PrinterInfo1*>(level1.data());
  EXPECT_EQ(summary->flags, printplatform::kPrinterEnumIcon8);
  EXPECT_STREQ(summary->name, "Alpha");
  std::vector<uint8_t> port(256);
  ASSERT_EQ(ExApi_GetPrinter(printer, 5, port.data(), 256, &needed, &error), 1);
  EXPECT_STREQ(reinterpret_cast<const printplatform::PrinterInfo5*>(port.data())->port_name, "LPT1:");

  // The data types of the printer's processor: "RAW" for raw documents,
  // the page-description type for PDF, by the formats it takes.
  std::vector<uint8_t> types(4096);
  uint32_t type_count = 0;
  ASSERT_EQ(ExApi_EnumPrintProcessorDatatypes(nullptr, "Alpha", 1, types.data(), 4096, &needed, &type_count, &error),
            1);
  ASSERT_TRUE(std::regex_search(ipp.all, value, std::regex("document-format-supported \\([^)]*\\) = ([^\\n]*)")));
  // Commas at both ends let the first and last formats match the same comma-enclosed search as
  // those in between, and keep a longer format name from matching by its beginning.
  const std::string formats = "," + value[1].str() + ",";
  std::vector<std::string> expected;
  if (formats.find(",application/vnd.cups-raw,") != std::string::npos) expected.push_back("RAW");
  if (formats.find(",application/pdf,") != std::string::npos) expected.push_back("NT EMF 1.008");
  // With neither format listed, "RAW" is still expected, so the list is never empty.
  if (expected.empty()) expected.push_back("RAW");
  std::vector<std::string> type_names;
  // The buffer starts with an array of string pointers, one for each type counted.
  for (uint32_t i = 0; i < type_count; ++i) type_names.push_back(reinterpret_cast<char* const*>(types.data())[i]);
  EXPECT_EQ(type_names, expected) << formats;

  ASSERT_EQ(ExApi_GetPrinterDriver(printer, nullptr, 3, nullptr, 0, &needed, &error), 0);
  EXPECT_EQ(error, 122u);
  std::vector<uint8_t> driver(needed);
  ASSERT_EQ(ExApi_GetPrinterDriver(printer, nullptr, 3, driver.data(), needed, &needed, &error), 1);
  const auto* driver_info = reinterpret_cast<const printplatform::DriverInfo3*>(driver.data());
  EXPECT_STREQ(driver_info->name, info->driver_name);
  EXPECT_STREQ(driver_info->default_datatype, "RAW");
  // Must be an empty string and not a null pointer, as EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(driver_info->dependent_files, "");

  // With no buffers and flags of 0 the call only reports the size of the settings record.
  EXPECT_EQ(ExApi_DocumentProperties(nullptr, printer, "Alpha", nullptr, nullptr, 0, &error),
            static_cast<int32_t>(sizeof(printplatform::DevMode)));
  printplatform::DevMode settings{};
  printplatform::DevMode wanted{};
  // The fields word tells which members of wanted count. Only the orientation is marked, so the
  // zero resolution beside it must not replace the printer's own, which is checked below.
  wanted.fields = printplatform::kFieldOrientation;
  wanted.orientation = 2;
  EXPECT_EQ(ExApi_DocumentProperties(nullptr, printer, "Alpha", &settings, &wanted,
                                     printplatform::kDmOutBuffer | printplatform::kDmInBuffer, &error),
            1);
  EXPECT_STREQ(settings.device_name, "Alpha");
  EXPECT_EQ(settings.y_resolution, ipp.dpi);
  EXPECT_EQ(settings.orientation, 2);

  void* dc = ExApi_CreateDC("WINSPOOL", "Alpha", nullptr, nullptr, &error);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(ExApi_GetDeviceCaps(dc, 88, &error), ipp.dpi);
  EXPECT_EQ(ExApi_DeleteDC(dc, &error), 1);

  // The printers of the print system, as one printer's record reads.
  uint32_t returned = 0;
  EXPECT_EQ(ExApi_EnumPrinters(2, nullptr, 2, nullptr, 0, &needed, &returned, &error), 0);
  EXPECT_EQ(error, 122u);
  std::vector<uint8_t> all(needed);
  ASSERT_EQ(ExApi_EnumPrinters(2, nullptr, 2, all.data(), needed, &needed, &returned, &error), 1);
  // One record, because the destinations file names one printer.
  ASSERT_EQ(returned, 1u);
  const auto* listed = reinterpret_cast<const printplatform::PrinterInfo2*>(all.data());
  EXPECT_STREQ(listed->printer_name, "Alpha");
  EXPECT_EQ(listed->dev_mode->print_quality, ipp.dpi);

  // Papers by name and size, each a paper ipptool lists too.
  const int32_t papers = ExApi_DeviceCapabilities("Alpha", "LPT1:", 16, nullptr, nullptr, &error);
  ASSERT_GT(papers, 0);
  // Each name takes 64 bytes and each size two numbers, so paper 2 has its name at byte 128 and
  // its width at element 4.
  std::vector<char> names(static_cast<size_t>(papers) * 64);
  std::vector<int32_t> sizes(static_cast<size_t>(papers) * 2);
  EXPECT_EQ(ExApi_DeviceCapabilities("Alpha", "LPT1:", 16, names.data(), nullptr, &error), papers);
  EXPECT_EQ(ExApi_DeviceCapabilities("Alpha", "LPT1:", 3, reinterpret_cast<char*>(sizes.data()), nullptr, &error),
            papers);
  for (int32_t i = 0; i < papers; ++i) {
    const std::string paper(&names[static_cast<size_t>(i) * 64]);
    EXPECT_NE(ipp.all.find(paper), std::string::npos) << paper;
    EXPECT_GT(sizes[static_cast<size_t>(i) * 2], 0);
  }
  // Paper codes: A4 is the Windows number 9 where the printer lists it. The
  // bounded form writes no more than its room and tells the whole count.
  std::vector<uint16_t> codes(static_cast<size_t>(papers) + 1, 0xEEEE);
  // Room for one code: the first element changes, the second keeps its filler, and the result is
  // still the full count.
  EXPECT_EQ(ExApi_DeviceCapabilitiesBounded("Alpha", 2, reinterpret_cast<char*>(codes.data()), 1, &error), papers);
  EXPECT_NE(codes[0], 0xEEEE);
  EXPECT_EQ(codes[1], 0xEEEE);
  for (int32_t i = 0; i < papers; ++i) {
    if (std::string(&names[static_cast<size_t>(i) * 64]) == "iso_a4_210x297mm") {
      // The unbounded form fills in every code, in the same order as the names, so index i means
      // the same paper in both arrays.
      ExApi_DeviceCapabilities("Alpha", "LPT1:", 2, reinterpret_cast<char*>(codes.data()), nullptr, &error);
      EXPECT_EQ(codes[static_cast<size_t>(i)], 9);
    }
  }
  // Query 1 answers with a set of bits, so one bit is tested and not the whole value.
  EXPECT_NE(ExApi_DeviceCapabilities("Alpha", nullptr, 1, nullptr, nullptr, &error) & 0x2, 0);  // paper sizes
  // Level 1 of the printer list: flags, description, name and comment.
  EXPECT_EQ(ExApi_EnumPrinters(2, nullptr, 1, nullptr, 0, &needed, &returned, &error), 0);
  std::vector<uint8_t> names_only(needed);
  ASSERT_EQ(ExApi_EnumPrinters(2, nullptr, 1, names_only.data(), needed, &needed, &returned, &error), 1);
  ASSERT_EQ(returned, 1u);
  const auto* first = reinterpret_cast<const printplatform::PrinterInfo1*>(names_only.data());
  EXPECT_STREQ(first->name, "Alpha");
  // Searching backwards from position 0 can only match at the start, so this checks that the
  // description begins with the name and a comma.
  EXPECT_EQ(std::string(first->description).rfind("Alpha,", 0), 0u);
  EXPECT_EQ(ExApi_EnumPrinters(2, nullptr, 3, nullptr, 0, &needed, &returned, &error), 0);
  EXPECT_EQ(error, 124u);
  // Here 0 is a proper answer; an unknown query is told apart by -1 and the error word, as the
  // next call shows.
  EXPECT_EQ(ExApi_DeviceCapabilities("Alpha", "LPT1:", 7, nullptr, nullptr, &error), 0);  // one-sided
  EXPECT_EQ(ExApi_DeviceCapabilities("Alpha", "LPT1:", 99, nullptr, nullptr, &error), -1);
  EXPECT_EQ(error, 87u);

  EXPECT_EQ(ExApi_ClosePrinter(printer, &error), 1);
  // The variable still holds the closed handle, and closing it again must fail with an error.
  EXPECT_EQ(ExApi_ClosePrinter(printer, &error), 0);
  EXPECT_EQ(error, 6u);
  EXPECT_EQ(ExApi_OpenPrinter("Nobody", &printer, nullptr, &error), 0);
  EXPECT_EQ(error, 1801u);
}

}  // namespace
