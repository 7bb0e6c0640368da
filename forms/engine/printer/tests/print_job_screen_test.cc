// The abort dialog of a print job on a desktop of its own (Xvfb): shown with
// the document, its cancel button clicked while the job prints ends the job.
#include "forms/engine/printer/tests/print_job_fixture.h"
#include "platform/os/codepages/code_page.h"
#include "platform/ui/dialogs/dialog.h"
#include "testing/screen_pictures.h"
#include "testing/xvfb_display.h"

namespace engine_testing {
namespace {

namespace ui = platform::ui;
using testing_support::XvfbDisplay;

TEST_F(PrintJobTest, TheAbortDialogOnScreen) {
  SKIP_WITHOUT_XVFB(display);
  const intptr_t handle = open_job("PRTDIALG Y\nCANBTTN Y\n", "screen");
  ASSERT_NE(handle, -1) << status();
  ASSERT_EQ(page(handle), 0) << status() << std::hex << code();
  const std::vector<ui::WindowHandle> dialogs = ui::windows_of_class(u"CobplatDialog");
  ASSERT_EQ(dialogs.size(), 1u);
  ui::WindowHandle dialog = dialogs[0];
  const std::string title = platform::os::utf16_to_utf8(ui::window_title(dialog)).value_or("");
  ASSERT_FALSE(title.empty());
  const std::string window = display->window_named(title);
  ASSERT_FALSE(window.empty()) << title;
  if (const char* keep = getenv("SCREENSHOT_FOLDER")) display->screenshot(window, std::string(keep) + "/abort-dialog.png");
  ASSERT_TRUE(testing_support::click_on(*display, window, ui::dialog_item(dialog, 603)));
  // The click waits in the job's queue until the next page serves it.
  ASSERT_TRUE(XvfbDisplay::wait_until([] { return ui::look_at_next_message().has_value(); }));
  EXPECT_EQ(page(handle), -1);
  EXPECT_EQ(code(), 0x12b63932u) << std::hex << code();
  EXPECT_EQ(close_job(handle), 0) << status();
  EXPECT_EQ(job_state("screen"), "canceled");
  EXPECT_TRUE(kept_documents().empty());
  EXPECT_TRUE(spool_empty());
}

}  // namespace
}  // namespace engine_testing
