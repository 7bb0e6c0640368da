// printpreview's command line: run as a program for exit codes and messages,
// and read in-process for the options it sets.

#include <gtest/gtest.h>

#include "forms/preview/command_line/command_line.h"
#include "forms/preview/messages/preview_messages.h"
#include "forms/preview/program/preview_program.h"
#include "forms/preview/tests/preview_test_support.h"
#include "platform/os/threads/named_mutex.h"
#include "platform/ui/windows/window.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"

namespace {

using preview_test::JobFolder;
using preview_test::run_printpreview;
using preview_test::shell_quoted;
using testing_support::ScopedEnv;

// Compared with a program's whole output below, so it has to match message 1004 to the letter,
// line end included.
const std::string kBadOption = "There is a mistake in the start option.\n";

// Starting with nothing to do is no failure: the usage text comes with exit code 0, not the 2 of a
// refused line.
TEST(PreviewCommandLineRun, NoArgumentsPrintsTheUsage) {
  auto run = run_printpreview("");
  EXPECT_EQ(run.exit_code, 0);
  // rfind with position 0 can only match at the very start, so this checks that the output begins
  // with the text, not merely that it holds it.
  EXPECT_EQ(run.output.rfind("Usage: printpreview -options\n    -options:\n        -i\"Tracing file name\"\n", 0), 0u);
  EXPECT_NE(run.output.find("        [-d]       Printing resources elimination option\n"), std::string::npos);
  EXPECT_NE(run.output.find("        [-debug]   Printing reappearance option\n"), std::string::npos);
}

// Each case changes one thing in a line that would otherwise be read, so the message can be traced
// to that change. The whole output is compared, so an extra message fails the test as much as a
// missing one. The last case is refused for its -d like an earlier one, but -m silences the
// message and leaves only the exit code to tell of it.
TEST(PreviewCommandLineRun, RefusedLinesGiveTheirMessageAndExitCodeTwo) {
  JobFolder job;
  std::string f = "-f\"" + job.folder.string() + "\"";
  // The two names are relative and are looked for in the -f folder, which is why the "isn't found"
  // cases expect paths below job.folder.
  std::string files = "-i\"trace.log\" -pi\"printer.ini\" " + f;
  struct Case {
    std::string line;
    std::string message;
  } cases[] = {
      {"-i -pi\"printer.ini\" " + f, kBadOption},          // no value after -i
      {files + " -p", kBadOption},                           // -p without -e
      {files + " -e\"pvw\" -ep\"0\"", kBadOption},
      {files + " -e\"pvw\" -ep\"100000\"", kBadOption},
      {files + " -e\"pvw\" -ep\"1x\"", kBadOption},
      {files + " -e\"pvw\" -ep\"1234567\"", kBadOption},    // more than six digits
      {files + " -zm\"12345678\"", kBadOption},              // more than seven characters
      {files + " -d", kBadOption},
      {files + " -i\"trace.log\"", kBadOption},              // repeated
      {files + " -w@-w", kBadOption},                        // repeated -w: shown on the standard output
      {"-i\"trace.log\" -pi\"printer.ini\"", kBadOption},    // no -f
      {"-debug -debug2", kBadOption},
      {"-i\"trace.log\" -pi\"printer.ini\" -f\"" + job.top.file("none") + "\"",
       "Directory " + job.top.file("none") + " is not found.\n"},
      {"-i\"trace.log\" -pi\"printer.ini\" -f\"" + job.header.string() + "\"",
       "Directory " + job.header.string() + " is not found.\n"},
      {"-i\"gone.log\" -pi\"printer.ini\" " + f, (job.folder / "gone.log").string() + " isn't found.\n"},
      {"-i\"trace.log\" -pi\"sub/gone.ini\" " + f, (job.folder / "sub/gone.ini").string() + " isn't found.\n"},
      {files + " -p -e\"nopage\"", "The preview cannot be done. There is no page.\n"},
      {files + " -m -zm\"W\" -d", ""},  // -m: no message at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The line goes to the program as one argument with its quotes kept, so the program's own
    // splitting at blanks and "@" is what runs here. Putting -x1 first keeps the job folder for
    // the next case; without it a failed start could remove the files that later cases rely on.
    auto run = run_printpreview(shell_quoted("-x1 " + c.line));
    EXPECT_EQ(run.exit_code, printpreview::kFailedStart);
    EXPECT_EQ(run.output, c.message);
  }
  EXPECT_TRUE(job.has("trace.log"));  // -x1 left the folder alone
}

// What a user types at a shell: the shell takes the quotes away and a value
// may stand apart from its option. Each line is read as the engine's own
// (the start then stops at the missing page of -p -e, with its message, so
// the window never opens).
TEST(PreviewCommandLineRun, ValuesAsAShellPassesThem) {
  JobFolder job;
  std::string folder = shell_quoted(job.folder.string());
  // The same options in four spellings: quoted, joined to the option, standing apart, and a
  // mixture. Reaching the missing page message shows that the values were understood, since a
  // misread option, folder or file name would have stopped the start earlier with another text.
  const std::string lines[] = {
      "-x1 -i\"trace.log\" -pi\"printer.ini\" -f\"" + job.folder.string() + "\" -p -e\"nopage\"",
      "-x1 -itrace.log -piprinter.ini -f" + folder + " -p -enopage",
      "-x1 -i trace.log -pi printer.ini -f " + folder + " -p -e nopage -ep 3 -zm W",
      "-x1 -i 'trace.log' -pi \"printer.ini\" -f " + folder + " -p -e\"nopage\" -ep\"3\"",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    auto run = run_printpreview(line);
    EXPECT_EQ(run.output, "The preview cannot be done. There is no page.\n");
    EXPECT_EQ(run.exit_code, printpreview::kFailedStart);
  }
  printpreview::PreviewCommandLine o;
  // parse_arguments returns a refusal, so a false result means the line was accepted. "-pip.ini"
  // has to be read as -pi with "p.ini" and not as -p, while "-ep" followed by "12" is the page
  // count.
  ASSERT_FALSE(printpreview::parse_arguments({"-i", "t.log", "-pip.ini", "-f", "/tmp/job", "-eprefix", "-ep", "12",
                                              "-zm", "150"},
                                             o));
  EXPECT_EQ(o.trace_file, "t.log");
  EXPECT_EQ(o.printer_info_file, "p.ini");
  EXPECT_EQ(o.work_folder, "/tmp/job");
  EXPECT_EQ(o.page_file_prefix, "prefix");  // -e, since "refix" is no page count
  EXPECT_EQ(o.total_pages, 12);
  EXPECT_EQ(o.zoom_percent, 150);
}

// The second half leaves trace.log unreadable and also takes the read right from the folder. The
// message then names the folder, so the folder is checked before the files in it.
TEST(PreviewCommandLineRun, UnreadableFilesAreAccessErrors) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  JobFolder job;
  std::filesystem::permissions(job.folder / "trace.log", std::filesystem::perms::none);
  auto run = run_printpreview(shell_quoted(job.engine_line("-x1")));
  EXPECT_EQ(run.output, "The access error of " + (job.folder / "trace.log").string() + ".\n");
  std::filesystem::permissions(job.folder, std::filesystem::perms::owner_write);
  run = run_printpreview(shell_quoted(job.engine_line("-x1")));
  EXPECT_EQ(run.output, "The access error of a directory " + job.folder.string() + ".\n");
  // Without its rights back the folder could not be listed or emptied by an ordinary user.
  std::filesystem::permissions(job.folder, std::filesystem::perms::owner_all);
}

// The order in the line matters: -w is already read when -ep"0" is refused, so the message goes to
// a box. The box file holds title, icon, topmost mark and text, and the standard output must stay
// empty.
TEST(PreviewCommandLineRun, MessageBoxesGoToTheMessageFile) {
  JobFolder job;
  ScopedEnv box_file("COBPLAT_MSGBOX_FILE", job.top.file("boxes.txt").c_str());
  auto run = run_printpreview(shell_quoted(job.engine_line("-w -ep\"0\" -x1")));
  EXPECT_EQ(run.exit_code, printpreview::kFailedStart);
  EXPECT_EQ(run.output, "");
  EXPECT_NE(testing_support::read_file(job.top.file("boxes.txt")).find("printpreview|warning|topmost|" + kBadOption),
            std::string::npos);
}

TEST(PreviewCommandLineRun, ReproductionModeRefusesWhileTheInstanceMutexExists) {
  JobFolder job;
  // The program started below inherits this setting, so both processes look for named objects in
  // the same folder, apart from those of other runs.
  ScopedEnv named("COBPLAT_NAMED_OBJECTS", job.top.file("named").c_str());
  std::string line = shell_quoted("-debug -i\"trace.log\" -f\"" + job.folder.string() + "\"");
  {
    // The mutex stands for a preview that is already running and lasts until the end of this
    // block. The program has to be started inside it, or there would be nothing to refuse it.
    auto mutex = platform::os::NamedMutex::create(printpreview::kInstanceMutex);
    ASSERT_NE(mutex, nullptr);
    auto run = run_printpreview(line);
    EXPECT_EQ(run.exit_code, printpreview::kFailedStart);
    EXPECT_EQ(run.output, "Has already been carried out by printing Preview Command.\n");
  }
  // Once the holder is gone the name must be free again, so the refused program may not have left
  // a mutex of its own behind.
  EXPECT_FALSE(platform::os::named_mutex_exists(printpreview::kInstanceMutex));
  EXPECT_TRUE(job.has("trace.log"));  // reproduction mode keeps everything
  EXPECT_FALSE(job.has("ZELDPREVIEW"));
}

TEST(PreviewMessages, InsertsTakeTheirForms) {
  using printpreview::message_text;
  EXPECT_EQ(message_text(1506, {int64_t{4}}), "There is not the  4th-page EMF file.\n");  // a sign column
  // A negative number puts its minus in the sign column, so only the template's own blank stands
  // before "-2". Inserts are used up from left to right, here first the library and then the code.
  EXPECT_EQ(message_text(1030, {std::string("libprintapi.so"), int64_t{-2}}),
            "The error occurred by the link of a library.\n   [library= libprintapi.so]\n   [Error Code= -2]");
  // 0x1a2 is filled up with zeros to eight capital hexadecimal digits.
  EXPECT_EQ(message_text(1040, {int64_t{0x1a2}}), "The error was found in log data.\n   [offset=000001A2]");
  EXPECT_EQ(message_text(1508, {std::string("C020503"), std::string("ael_Preview")}),
            "Inside error (CODE:C020503,MSG:ael_Preview)\n");
  EXPECT_EQ(message_text(1007, {}), " isn't found.\n");  // a missing insert is empty
}

TEST(PreviewArguments, SplitAtBlanksAndAtSignsOutsideQuotes) {
  using V = std::vector<std::string>;
  // Leading blanks and the "@" at the end give no empty arguments. The quotes stay in the
  // argument, since removing them is left to parse_arguments, and the blank and "@" between them
  // do not split.
  EXPECT_EQ(printpreview::split_arguments("  -p@-w  -f\"a b@c\"@ -m"), (V{"-p", "-w", "-f\"a b@c\"", "-m"}));
  EXPECT_EQ(printpreview::split_arguments("-e\"\x81@\""), (V{"-e\"\x81@\""}));
  EXPECT_EQ(printpreview::split_arguments("-e\x81@ -m"), (V{"-e\x81@", "-m"}));  // a trail byte never separates
}

TEST(PreviewArguments, ZoomPagesFolderAndReproductionMode) {
  using printpreview::ZoomMode;
  // An unusable zoom is no mistake in the line: 401, just past the upper limit of 400, and "x1"
  // are accepted and fall back to the whole page. The text is kept unchanged in each case, even
  // when the mode ignores it.
  struct Case {
    const char* zoom;
    ZoomMode mode;
  } zooms[] = {{"5", ZoomMode::kWholePage}, {"150", ZoomMode::kPercent}, {"p", ZoomMode::kWholePage},
               {"W", ZoomMode::kPageWidth}, {"400", ZoomMode::kPercent},  {"401", ZoomMode::kWholePage},
               {"x1", ZoomMode::kWholePage}};
  for (const Case& c : zooms) {
    printpreview::PreviewCommandLine o;
    // The option is written in capitals here to show that -ZM is read like -zm.
    ASSERT_FALSE(printpreview::parse_arguments(
        {"-i\"t\"", "-pi\"p\"", "-f\"/tmp/job\\\"", std::string("-ZM\"") + c.zoom + "\""}, o));
    EXPECT_EQ(o.zoom_mode, c.mode) << c.zoom;
    EXPECT_EQ(o.zoom_text, c.zoom);
    EXPECT_EQ(o.work_folder, "/tmp/job");  // the trailing backslash dropped
  }
  printpreview::PreviewCommandLine o;
  // Reproduction mode is looser than a normal start: "-debugX" still counts as -debug, the
  // repeated -i is accepted, and neither -pi nor -f is needed. It also sets keep_all though no -xa
  // was given.
  ASSERT_FALSE(printpreview::parse_arguments({"-p", "-m", "-w", "-debugX", "-iA.log", "-i\"B.log\"", "-e\"pvw\""}, o));
  EXPECT_TRUE(o.debug_mode && o.keep_all && o.quiet_mode);
  EXPECT_FALSE(o.preview_mode || o.message_boxes);  // reproduction clears -p, -m clears -w
  EXPECT_EQ(o.trace_file, "B.log");                  // the later repeat counts
}

// "jobs\J1" has a separator, so it goes below the first ZELDTMP folder, with "\" turned into "/".
// "J1" is a bare name and stays as it is, relative to the current folder. The results of
// parse_arguments are not looked at, because the lines give nothing but the folder.
TEST(PreviewArguments, RelativeFolderIsTakenInTheFirstZeldtmpFolder) {
  ScopedEnv zeldtmp("ZELDTMP", "/var/zeld;/other");
  printpreview::PreviewCommandLine o;
  printpreview::parse_arguments({"-f\"jobs\\J1\""}, o);
  EXPECT_EQ(o.work_folder, "/var/zeld/jobs/J1");
  printpreview::PreviewCommandLine bare;
  printpreview::parse_arguments({"-f\"J1\""}, bare);
  EXPECT_EQ(bare.work_folder, "J1");
}

// A normal run: the window opens, the user closes it, the folder is cleaned.
platform::ui::WindowHandle shown_frame = nullptr;

// Plays the user. A hidden frame is passed over, so a close is asked for only after the window has
// really been shown, and shown_frame records that this happened. Posting the message lets the
// preview's own loop handle it.
void close_the_preview(int32_t) {
  for (auto window : platform::ui::windows_of_class(u"printpreview frame")) {
    if (platform::ui::is_visible(window)) {
      shown_frame = window;
      platform::ui::post_message(window, platform::ui::kCloseMessage, 0, 0);
    }
  }
}

// The preview runs inside the test process because close_the_preview must reach its windows.
// Ending normally gives 1, and with no -x option both the job folder and the header are removed.
TEST(PreviewRun, NormalRunEndsWithExitCodeOneAndCleansTheFolder) {
  JobFolder job;
  ScopedEnv console("COBPLAT_CONSOLE", "HEADLESS");
  platform::ui::set_input_source(close_the_preview);
  EXPECT_EQ(printpreview::run_preview(job.engine_line()), 1);
  // Taken out before the checks so that later window use in this process does not call it.
  platform::ui::set_input_source(nullptr);
  EXPECT_NE(shown_frame, nullptr);
  EXPECT_FALSE(std::filesystem::exists(job.folder));
  EXPECT_FALSE(std::filesystem::exists(job.header));
}

}  // namespace
