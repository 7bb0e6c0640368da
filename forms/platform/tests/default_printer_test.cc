// The default printer is the print system's default destination.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "forms/platform/printplatform.h"
#include "testing/ipp_test_printers.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

TEST(DefaultPrinter, TheDefaultDestination) {
  testing_support::IppTestPrinters printers(std::vector<testing_support::IppTestPrinters::Printer>{{"Alpha", ""}, {"Beta", ""}});
  if (!printers.available()) GTEST_SKIP() << "needs root, unshare, ippeveprinter and avahi-daemon";
  testing_support::TempDir folder;
  const std::string file = folder.file("printers");
  std::ofstream(file) << "Dest Alpha device-uri=" << printers.uri("Alpha") << "\n"
                      << "Default Beta device-uri=" << printers.uri("Beta") << "\n";
  testing_support::ScopedEnv destinations("COBPLAT_PRINTERS", file.c_str());

  testing_support::ScopedEnv windows("COBPLAT_WINDOWS_FOLDER", folder.path().c_str());

  char name[64] = "old";
  uint32_t error = 99;
  EXPECT_EQ(ExZqPrtGetDefault(name, sizeof name, &error), 1);
  EXPECT_STREQ(name, "Beta");
  // Too small a buffer gives none.
  EXPECT_EQ(ExZqPrtGetDefault(name, 4, &error), 0);
  EXPECT_STREQ(name, "");
  // A platform older than NT 5 reads the system profile's "device" entry,
  // whose name part is the printer; without one in the profile that is the
  // print system's default too.
  testing_support::ScopedEnv old_platform("COBPLAT_OS_VERSION", "4.0.1381 Service Pack 6");
  std::strcpy(name, "old");
  EXPECT_EQ(ExZqPrtGetDefault(name, sizeof name, &error), 1);
  EXPECT_STREQ(name, "Beta");
  struct Case {
    const char* device;  // the profile's entry, null for none
    const char* version;
    int32_t result;
    const char* name;
  } cases[] = {
      {"Alpha,winspool,LPT1:", "4.0.1381 Service Pack 6", 1, "Alpha"},
      {"Alpha,winspool,LPT1:", "5.1.2600", 1, "Beta"},  // the print system answers first
      {"Alpha", "9x:4.10.2222", 1, "Alpha"},
      {",winspool,LPT1:", "4.0.1381", 0, ""},
      {"", "4.0.1381", 0, ""},
  };
  for (const Case& c : cases) {
    std::ofstream(folder.file("win.ini")) << "[windows]\ndevice=" << c.device << "\n";
    testing_support::ScopedEnv version("COBPLAT_OS_VERSION", c.version);
    std::strcpy(name, "old");
    EXPECT_EQ(ExZqPrtGetDefault(name, sizeof name, &error), c.result) << c.device << " " << c.version;
    EXPECT_STREQ(name, c.name) << c.device << " " << c.version;
  }
  // A name that does not fit the buffer is none, with error 122.
  std::ofstream(folder.file("win.ini")) << "[windows]\ndevice=" << std::string(70, 'P') << ",winspool,LPT1:\n";
  EXPECT_EQ(ExZqPrtGetDefault(name, sizeof name, &error), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(error, 122u);
  std::filesystem::remove(folder.file("win.ini"));

  // Without a default destination, and without a profile entry, there is none.
  std::ofstream(file) << "Dest Alpha device-uri=" << printers.uri("Alpha") << "\n";
  for (const char* version : {"5.1.2600", "4.0.1381"}) {
    testing_support::ScopedEnv platform("COBPLAT_OS_VERSION", version);
    EXPECT_EQ(ExZqPrtGetDefault(name, sizeof name, &error), 0) << version;
    EXPECT_STREQ(name, "") << version;
  }
}

}  // namespace
