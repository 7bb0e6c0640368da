// The default printer is the print system's default destination.
#include <gtest/gtest.h>

#include <cstring>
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

  char name[64] = "old";
  uint32_t error = 99;
  EXPECT_EQ(ExZqPrtGetDefault(name, sizeof name, &error), 1);
  EXPECT_STREQ(name, "Beta");
  // Too small a buffer, and a platform older than NT 5, give none.
  EXPECT_EQ(ExZqPrtGetDefault(name, 4, &error), 0);
  EXPECT_STREQ(name, "");
  {
    testing_support::ScopedEnv old_platform("COBPLAT_OS_VERSION", "4.0.1381 Service Pack 6");
    std::strcpy(name, "old");
    EXPECT_EQ(ExZqPrtGetDefault(name, sizeof name, &error), 0);
    EXPECT_STREQ(name, "");
  }
  // Without a default destination there is none.
  std::ofstream(file) << "Dest Alpha device-uri=" << printers.uri("Alpha") << "\n";
  EXPECT_EQ(ExZqPrtGetDefault(name, sizeof name, &error), 0);
  EXPECT_STREQ(name, "");
}

}  // namespace
