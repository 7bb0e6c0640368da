/*
 * Drives the help and print dialogs through their public functions, with environment variables
 * giving the user's answers and files in a temporary directory catching the log lines. Each test
 * checks both the state kept in memory and the exact text written.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/common_dialogs/html_help.h"
#include "platform/ui/common_dialogs/print_dialog.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace platform::ui {
namespace {

TEST(HtmlHelpTest, RequestsAreKeptAndWrittenAndCloseAllClosesEveryWindow) {
  testing_support::TempDir dir;
  std::string log = dir.file("help.txt");
  testing_support::ScopedEnv env("COBPLAT_HELP_FILE", log.c_str());
  // The help state is shared by the whole process, so requests left by other tests are cleared
  // before counting.
  clear_help_requests();
  EXPECT_TRUE(show_help_contents(nullptr, "/opt/tool/help.chm"));
  EXPECT_TRUE(show_help_topic(nullptr, "/opt/tool/help.chm", 28));
  EXPECT_FALSE(show_help_topic(nullptr, "", 1));
  EXPECT_EQ(open_help_windows(), 2);
  close_all_help_windows();
  EXPECT_EQ(open_help_windows(), 0);
  // The refused request without a file is not kept: contents, topic and close-all make three.
  ASSERT_EQ(help_requests().size(), 3u);
  EXPECT_EQ(help_requests()[1].topic, 28u);
  EXPECT_EQ(testing_support::read_file(log), "contents|/opt/tool/help.chm\ntopic|/opt/tool/help.chm|28\nclose-all\n");
}

TEST(PrintDialogTest, TheSetUpChoiceIsKeptForTheNextPrintAndCancelChangesNothing) {
  testing_support::TempDir dir;
  std::string log = dir.file("dialogs.txt");
  testing_support::ScopedEnv dialogs("COBPLAT_DIALOG_FILE", log.c_str());
  PrintDialogRecord record;
  record.flags = kPrintReturnDeviceContext | kPrintNoPageNumbers | kPrintNoSelection | kPrintSetupOnly;
  {
    testing_support::ScopedEnv answer("COBPLAT_PRINTER_ANSWER", "Office");
    EXPECT_TRUE(print_dialog(record));
  }
  ASSERT_TRUE(record.device_names);
  EXPECT_EQ(record.device_names->device, "Office");
  ASSERT_TRUE(record.device_mode);
  EXPECT_EQ(record.device_mode->copies, 1);
  record.flags &= ~kPrintSetupOnly;
  {
    testing_support::ScopedEnv answer("COBPLAT_PRINTER_ANSWER", "CANCEL");
    EXPECT_FALSE(print_dialog(record));
  }
  EXPECT_EQ(record.device_names->device, "Office");
  // The device is empty in the first line because the record held no printer yet. The cancelled
  // print is logged too, with the printer kept from the set-up.
  EXPECT_EQ(testing_support::read_file(log), "print|setup||1\nprint|print|Office|1\n");
}

}  // namespace
}  // namespace platform::ui
