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

// What the batch program writes to standard output and standard error with
// `lines` piped in and `environment` ("NAME=value ..." for env) set.
struct BatchRun {
  int status;
  std::string output;
  std::string errors;
};
BatchRun run_batch(const std::string& environment, const std::string& lines = "ABC\\nXYZ\\n") {
  testing_support::TempDir dir;
  std::string command = "printf '" + lines + "' | env -u COBPLAT_CONSOLE -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL " +
                        "-u LC_MESSAGES -u LANG -u COBPLAT_LANGUAGE COBPLAT_REGISTRY_MACHINE=" + dir.path().string() +
                        " @WinCloseMsg=OFF " + environment + " timeout 20 " +
                        testing_support::built(CONSOLE_BATCH_FILE) + " >" + dir.file("out") + " 2>" + dir.file("err");
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing_support::read_file(dir.file("out")),
          testing_support::read_file(dir.file("err"))};
}

// Piped input is the program's input whatever the console setting says:
// no window waits for keys that cannot come.
TEST(BatchSessionTest, PipedInputIsReadWhateverTheConsoleSettingSays) {
  for (const char* setting : {"HEADLESS", "TERMINAL", "SCREEN"}) {
    BatchRun run = run_batch(std::string("COBPLAT_CONSOLE=") + setting);
    EXPECT_EQ(run.status, 0) << setting << ": 124 is the timeout\n" << run.errors;
    EXPECT_EQ(run.output, "FIRST=ABC  \nSECOND=XYZ  \nAT END=[     ]\n") << setting;
  }
}

// The runtime's messages (the ACCEPT prompt among them) are in the user's
// language, from the locale unless the setting names one, and reach a
// UTF-8 locale's standard error in UTF-8.
TEST(BatchSessionTest, MessagesFollowTheLocalesLanguageAndCode) {
  struct Case {
    const char* environment;
    const char* prompt;
  } cases[] = {
      {"LANG=ja_JP.UTF-8", "QTR0201I-I ACCEPT のデータを入力してください。"},
      {"LC_MESSAGES=ja_JP.UTF-8 LANG=C", "QTR0201I-I ACCEPT のデータを入力してください。"},
      {"LANG=C", "QTR0201I-I ENTER THE INPUT FOR ACCEPT."},
      {"LANG=ja_JP.UTF-8 COBPLAT_LANGUAGE=E", "QTR0201I-I ENTER THE INPUT FOR ACCEPT."},
      {"LANG=C COBPLAT_LANGUAGE=J", "QTR0201I-I ACCEPT のデータを入力してください。"},
  };
  for (const Case& c : cases) {
    BatchRun run = run_batch(c.environment);
    EXPECT_EQ(run.status, 0) << c.environment;
    EXPECT_NE(run.errors.find(c.prompt), std::string::npos) << c.environment << "\n" << run.errors;
  }
}

}  // namespace
