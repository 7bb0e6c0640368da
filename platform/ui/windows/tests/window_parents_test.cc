/*
 * Checks parent links, the enabled state and the desktop window, then the save-as dialog answered
 * from environment variables. The window test goes through one sequence in which later checks
 * depend on earlier calls, while the dialog test keeps one record file across two questions.
 */
#include "platform/ui/windows/window_parents.h"

#include <gtest/gtest.h>

#include "platform/ui/common_dialogs/save_as_dialog.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace platform::ui {
namespace {

intptr_t plain_procedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  return default_window_procedure(window, message, first, second);
}

const char kParentsInstance = 0;

TEST(WindowParents, ParentsEnabledStateAndTheDesktop) {
  register_class({u"ParentsTestClass", plain_procedure, 0, 0, &kParentsInstance, {}});
  WindowHandle frame = create_window(u"ParentsTestClass", u"frame", 0, &kParentsInstance);
  WindowHandle child = create_window(u"ParentsTestClass", u"child", 0, &kParentsInstance);
  EXPECT_EQ(window_parent(child), nullptr);
  ASSERT_TRUE(set_window_parent(child, frame));
  EXPECT_EQ(window_parent(child), frame);
  // The address of a plain char stands for a handle that was never a window, and it must be
  // refused as a parent.
  EXPECT_FALSE(set_window_parent(child, reinterpret_cast<WindowHandle>(const_cast<char*>(&kParentsInstance))));

  EXPECT_TRUE(window_enabled(frame));
  // The result tells whether the window was disabled before the call, not whether the call worked,
  // so false is right here.
  EXPECT_FALSE(enable_window(frame, false));  // was enabled
  EXPECT_FALSE(window_enabled(frame));
  EXPECT_TRUE(enable_window(frame, true));  // was disabled
  EXPECT_TRUE(window_enabled(frame));

  WindowHandle desktop = desktop_window();
  EXPECT_TRUE(is_window(desktop));
  EXPECT_EQ(desktop_window(), desktop);
  EXPECT_EQ(window_parent(desktop), nullptr);

  // A destroyed parent leaves its child top-level.
  destroy_window(frame);
  EXPECT_EQ(window_parent(child), nullptr);
  // With the window gone the result is false too, so false alone does not show that a window was
  // changed.
  EXPECT_FALSE(enable_window(frame, false));
  EXPECT_FALSE(window_enabled(frame));
  destroy_window(child);
  unregister_class(u"ParentsTestClass", &kParentsInstance);
}

TEST(SaveAsDialog, AnswerFromTheSettingAndARecordOfTheQuestion) {
  testing_support::TempDir dir;
  // Set outside both inner scopes, so the two questions land in the same file.
  testing_support::ScopedEnv record("COBPLAT_DIALOG_FILE", dir.file("dialogs").c_str());
  SaveAsRequest request;
  request.initial_name = "item.txt";
  request.filter = "All|*.*||";
  {
    testing_support::ScopedEnv answer("COBPLAT_SAVE_AS_ANSWER", "/tmp/chosen");
    EXPECT_EQ(save_as_dialog(request), "/tmp/chosen");
  }
  {
    testing_support::ScopedEnv answer("COBPLAT_SAVE_AS_ANSWER", "");
    EXPECT_EQ(save_as_dialog(request), std::nullopt);
  }
  // The second record follows the first instead of replacing it. The filter contains bars itself,
  // so a bar does not always end a field.
  EXPECT_EQ(testing_support::read_file(dir.file("dialogs")), "save-as|item.txt|All|*.*||\nsave-as|item.txt|All|*.*||\n");
}

}  // namespace
}  // namespace platform::ui
