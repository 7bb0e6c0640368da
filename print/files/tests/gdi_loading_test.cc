// libprintfiles.so as a program links it: the GDI print driver and the
// drawing and printing libraries behind it are loaded at the first call of
// a GDI entry, not with printfiles.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "print/files/printfiles.h"

namespace {

std::string mapped_files() {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str();
}

TEST(GdiLoading, DriverLoadedAtItsFirstEntryCall) {
  std::string before = mapped_files();
  ASSERT_NE(before.find("libprintfiles.so"), std::string::npos);
  EXPECT_EQ(before.find("libprintgdi.so"), std::string::npos);
  EXPECT_EQ(before.find("libcairo"), std::string::npos);
  EXPECT_EQ(before.find("libcups"), std::string::npos);

  // A request below the driver's limit that is none of its own: the driver
  // answers 0, the forwarding entry without a driver COB_VECTOR_NOT_PRESENT.
  EXPECT_EQ(QTR5PGDI(nullptr, 0, nullptr), 0);
  std::string after = mapped_files();
  EXPECT_NE(after.find("libprintgdi.so"), std::string::npos);
  EXPECT_NE(after.find("libcairo"), std::string::npos);
}

}  // namespace
