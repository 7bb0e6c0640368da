#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "testing/read_file.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace {

// A batch program run in a pipeline, with no terminal and the default
// console: its ACCEPTs read the piped lines and end, its DISPLAYs reach
// standard output and standard error with lines that end in a line feed.
TEST(BatchSessionTest, APipedProgramReadsItsStandardInputAndWritesPlainLines) {
  testing_support::TempDir dir;
  std::string out = dir.file("out");
  std::string err = dir.file("err");
  std::string command = "printf 'ABC\\nXYZ\\n' | env -u COBPLAT_CONSOLE -u DISPLAY -u WAYLAND_DISPLAY @WinCloseMsg=OFF timeout 20 " +
                        testing_support::built(CONSOLE_BATCH_FILE) + " >" + out + " 2>" + err;
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "124 is the timeout: the program waited for keys\n"
                                    << testing_support::read_file(err);
  std::string output = testing_support::read_file(out);
  std::string errors = testing_support::read_file(err);
  EXPECT_EQ(output, "FIRST=ABC  \nSECOND=XYZ  \nAT END=[     ]\n") << "the end of input blank-fills the item";
  EXPECT_NE(errors.find("TO SYSERR XYZ  \n"), std::string::npos) << errors;
  EXPECT_EQ(output.find('\r'), std::string::npos);
  EXPECT_EQ(errors.find('\r'), std::string::npos) << errors;
}

}  // namespace
