// The preview launch at the device close: the program's arguments, the
// cases that start nothing, and mode 2 waiting for printpreview on the
// job's page files while the caller's window messages are served.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/engine/printer/pages/preview_launch.h"
#include "forms/engine/printer/tests/drawing_fixture.h"
#include "platform/ui/windows/window.h"
#include "testing/read_file.h"

namespace engine_testing {
namespace {

using formengine::preview_arguments;

// Each test starts from a launch that would go ahead: mode 1, zoom "P", and the table's error
// context pointing at ctx_, where status() looks for the outcome.
class PreviewLaunch : public DrawingDeviceTest {
 protected:
  void SetUp() override {
    DrawingDeviceTest::SetUp();
    ditbl_->error_context = &ctx_;
    settings().pre_mode = 1;
    std::snprintf(settings().pre_zoom, sizeof settings().pre_zoom, "P");
  }
  // The status is two characters packed in 16 bits, high byte first: 0x394E reads "9N".
  std::string status() const {
    const uint16_t s = formengine::status_of(ctx_.primary.code);
    return {static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)};
  }
  // Reads the session log's flag, not the process list. No test clears it, so one late check also
  // covers the calls before it.
  bool started() const { return (session_->log->flags & formengine::kLogPreviewStarted) != 0; }
};

TEST_F(PreviewLaunch, TheArgumentsOfAJobEndWithItsPagesZoomAndLogOptions) {
  formengine::PreviewFiles files{};
  std::snprintf(files.trace_file, sizeof files.trace_file, "/job dir/trace.log");
  std::snprintf(files.info_file, sizeof files.info_file, "/job dir/printer.ini");
  std::snprintf(files.folder, sizeof files.folder, "/job dir");
  const std::vector<std::string> expected = {
      "-i\"/job dir/trace.log\"", "-pi\"/job dir/printer.ini\"", "-f\"/job dir\"", "-p", "-w",
      "-e\"pvw\"", "-ep\"12\"", "-zm\"P\"", "-xe", "-xt"};
  // The count 12 ends up in -ep and the zoom in -zm, while the flags 0x1 and 0x8 together give the
  // closing -xe and -xt.
  EXPECT_EQ(preview_arguments(files, 0x1 | 0x8, 12, "P"), expected);
  // A high flag displaces the low one beside it: 0x00800000 with 0x1 gives -xa alone, and
  // 0x80000000 with 0x2 gives -x1 alone.
  struct Case {
    uint32_t flags;
    std::vector<std::string> options;
  } cases[] = {{0x00800000 | 0x1, {"-xa"}}, {0x08000000, {"-xa"}}, {0x80000000 | 0x2, {"-x1"}},
               {0x2 | 0x4, {"-xp", "-xf"}}, {0, {}}};
  for (const Case& c : cases) {
    const std::vector<std::string> got = preview_arguments(files, c.flags, 1, "W");
    // The first eight arguments, -i to -zm, don't depend on the flags, so the options start at
    // index 8; flags of 0 leave none.
    EXPECT_EQ(std::vector<std::string>(got.begin() + 8, got.end()), c.options) << std::hex << c.flags;
  }
}

TEST_F(PreviewLaunch, NothingStartsWithoutAPreviewAfterAnErrorOrForTooManyPages) {
  ditbl_->page_counter = 12;
  // A mode without a launch is no failure: the call returns 0.
  for (uint8_t mode : {0, 3}) {
    settings().pre_mode = mode;
    EXPECT_EQ(zqfpv_callviewer(ditbl_, &dev_), 0);
  }
  settings().pre_mode = 1;
  // An earlier failure of the job.
  ctx_.primary.code = formengine::result_code("10", 0x3E10);
  EXPECT_EQ(zqfpv_callviewer(ditbl_, &dev_), 0);
  // Clears the error code, so that the log's mark alone has to stop the next call.
  Zqccm_ErrInit(&ctx_);
  session_->log->flags |= formengine::kLogErrorMarked;
  EXPECT_EQ(zqfpv_callviewer(ditbl_, &dev_), 0);
  session_->log->flags &= ~formengine::kLogErrorMarked;
  EXPECT_FALSE(started());

  // The first count with six digits. Unlike the silent cases above, it returns -1 and sets a
  // status.
  ditbl_->page_counter = 100000;
  EXPECT_EQ(zqfpv_callviewer(ditbl_, &dev_), -1);
  EXPECT_EQ(status(), "9N");
  EXPECT_FALSE(started());

  // The preview settings file that could not be used, by its error's class.
  struct Case {
    uint32_t error;
    const char* status;
  } cases[] = {{28, "20"}, {12, "21"}, {13, "18"}};  // ENOSPC, ENOMEM, EACCES
  ditbl_->page_counter = 12;
  for (const Case& c : cases) {
    // Without this reset the code left by the previous case would count as an earlier failure, and
    // the call would return 0 instead of -1.
    Zqccm_ErrInit(&ctx_);
    settings().preview.error_marker = 1;
    settings().preview.error = c.error;
    EXPECT_EQ(zqfpv_callviewer(ditbl_, &dev_), -1);
    EXPECT_EQ(status(), c.status) << c.error;
  }
  EXPECT_FALSE(started());
}

int messages_served = 0;
intptr_t counting_procedure(platform::ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  // Counts only the test's own message, as creating and destroying the window can bring others.
  if (message == platform::ui::kUserMessage + 7) ++messages_served;
  return platform::ui::default_window_procedure(window, message, first, second);
}

TEST_F(PreviewLaunch, ModeTwoWaitsForThePreviewAndServesTheCallersWindows) {
  // A job folder whose name holds a blank and a quote, without its trace:
  // printpreview refuses the job, names the trace whole in its message box,
  // and ends.
  const std::filesystem::path folder = dir_.path() / "job \"1\"";
  std::filesystem::create_directory(folder);
  std::ofstream(folder / "printer.ini") << "PRTID \"Office\"\n";
  formengine::PreviewFiles& files = settings().preview;
  std::snprintf(files.trace_file, sizeof files.trace_file, "%s", (folder / "trace.log").c_str());
  std::snprintf(files.info_file, sizeof files.info_file, "%s", (folder / "printer.ini").c_str());
  std::snprintf(files.folder, sizeof files.folder, "%s", folder.c_str());
  testing_support::ScopedEnv boxes("COBPLAT_MSGBOX_FILE", dir_.file("boxes.txt").c_str());
  settings().pre_mode = 2;
  ditbl_->page_counter = 3;
  session_->log->flags |= 0x80000000;  // -x1: the folder is kept

  platform::ui::WindowClass counting;
  counting.name = u"PreviewLaunchTest";
  counting.procedure = counting_procedure;
  ASSERT_TRUE(platform::ui::register_class(counting));
  platform::ui::WindowHandle window = platform::ui::create_window(u"PreviewLaunchTest", u"caller", 0, nullptr);
  ASSERT_NE(window, nullptr);
  // Posted, not sent: it stays queued until someone serves the queue. The test runs no loop, so a
  // count of 1 means the waiting call did.
  ASSERT_TRUE(platform::ui::post_message(window, platform::ui::kUserMessage + 7, 0, 0));
  // The result is that of the launch: it is 0 although printpreview refuses the job.
  EXPECT_EQ(zqfpv_callviewer(ditbl_, &dev_), 0) << status();
  EXPECT_TRUE(started());
  EXPECT_EQ(messages_served, 1);
  // The box can be read at once because mode 2 returns only after printpreview has ended.
  const std::string box = testing_support::read_file(dir_.file("boxes.txt"));
  EXPECT_NE(box.find((folder / "trace.log").string() + " isn't found."), std::string::npos) << box;
  platform::ui::destroy_window(window);
  platform::ui::unregister_class(u"PreviewLaunchTest", nullptr);
}

}  // namespace
}  // namespace engine_testing
