// The test printers' script says "ready" only for printers of its own: a
// port another test's printer took first answers too, but the script's
// printer there cannot listen, and the script says "failed".
#include "testing/ipp_test_printers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/local_processes.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace testing_support {
namespace {

TEST(IppTestPrintersTest, APortAnotherPrinterHoldsIsNotTakenForReady) {
  IppTestPrinters first(std::vector<IppTestPrinters::Printer>{{"Alpha", ""}});
  if (!first.available()) GTEST_SKIP() << "needs root, unshare, ippeveprinter and avahi-daemon";
  TempDir dir;
  command_output("touch " + dir.file("run"));
  FILE* script = popen(("unshare -m sh " + in_source("print/files/gdi/tests/ipp_printers.sh") + " " +
                        dir.path().string() + " " + std::to_string(getpid()) + " " +
                        std::to_string(first.port("Alpha")) + ":Beta")
                           .c_str(),
                       "r");
  ASSERT_NE(script, nullptr);
  char line[64] = {};
  const std::string said = fgets(line, sizeof line, script) != nullptr ? line : "";
  std::remove(dir.file("run").c_str());  // a script that said "ready" ends now
  pclose(script);
  EXPECT_EQ(said, "failed\n");
}

}  // namespace
}  // namespace testing_support
