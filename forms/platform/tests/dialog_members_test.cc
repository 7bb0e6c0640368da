// Window and dialog members on the platform's windows: places, the enabled
// state and titles, a dialog from a resource library and its items, message
// boxes answered by the platform's settings.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "forms/platform/api_members.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/windows/window.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

// A dialog procedure with no behaviour of its own: it hands each message to the default window
// procedure, so the dialog test sees only what the members do.
intptr_t plain_dialog(platform::ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  return platform::ui::default_window_procedure(window, message, first, second);
}

// Gives each test its own window of a class that uses the default procedure. The error starts at
// 99, so a call that sets it to 0 can be told from one that leaves it alone.
class DialogMembers : public testing::Test {
 protected:
  void SetUp() override {
    // Only the address matters: it stands for the module in both the class and the window, and
    // being static it is the same for each test.
    static const int instance = 0;
    WndClassA window_class{};
    window_class.procedure = platform::ui::default_window_procedure;
    window_class.instance = &instance;
    window_class.class_name = "DialogMembersWindow";
    ExApi_RegisterClass(&window_class, &error_);
    window_ = ExApi_CreateWindow("DialogMembersWindow", "Title", 0, 0, 0, 0, 0, nullptr, nullptr, &instance, nullptr,
                                 &error_);
    // The result of registering the class isn't checked above, so a class that could not be used
    // shows up here as a null window.
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { ExApi_DestroyWindow(window_, &error_); }
  void* window_ = nullptr;
  uint32_t error_ = 99;
};

TEST_F(DialogMembers, PlacesStatesAndTitles) {
  EXPECT_NE(ExApi_GetDesktopWindow(&error_), nullptr);
  ASSERT_EQ(ExApi_SetWindowPos(window_, nullptr, 10, 20, 300, 200, 0, &error_), 1);
  // The flag makes the call ignore the two zero sizes, so the rectangle read next runs from 50,60
  // to 350,260.
  ASSERT_EQ(ExApi_SetWindowPos(window_, nullptr, 50, 60, 0, 0, 0x0001, &error_), 1);  // the size kept
  platform::ui::Rect rect;
  ASSERT_EQ(ExApi_GetWindowRect(window_, &rect, &error_), 1);
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.top, 60);
  EXPECT_EQ(rect.right - rect.left, 300);
  EXPECT_EQ(rect.bottom - rect.top, 200);

  EXPECT_EQ(ExApi_IsWindowEnabled(window_, &error_), 1);
  EXPECT_EQ(ExApi_EnableWindow(window_, 0, &error_), 0);  // was enabled
  EXPECT_EQ(ExApi_IsWindowEnabled(window_, &error_), 0);
  EXPECT_NE(ExApi_EnableWindow(window_, 1, &error_), 0);  // was disabled
  // The return value is the window that was active before: none the first time, then this same
  // window.
  EXPECT_EQ(ExApi_SetActiveWindow(window_, &error_), nullptr);
  EXPECT_EQ(ExApi_SetActiveWindow(window_, &error_), window_);

  // The second byte of the last character is 0x5B, which alone is an ASCII bracket, so the title
  // comes back right only if the bytes are read in pairs. It is read back as UTF-16 past the ANSI
  // member.
  EXPECT_EQ(ExApi_SetWindowText(window_, "\x92\xA0\x95\x5B", &error_), 1);  // "帳票" in Shift-JIS
  EXPECT_EQ(platform::ui::window_title(static_cast<platform::ui::WindowHandle>(window_)), u"帳票");

  // The address of a local integer serves as a handle that belongs to no window.
  int missing = 0;
  EXPECT_EQ(ExApi_SetWindowText(&missing, "x", &error_), 0);
  EXPECT_EQ(error_, 1400u);
  // A result of 0 also means that the window was enabled before, so only the error tells this
  // failure apart.
  EXPECT_EQ(ExApi_EnableWindow(&missing, 1, &error_), 0);
  EXPECT_EQ(error_, 1400u);
}

TEST_F(DialogMembers, DialogFromAResourceLibrary) {
  void* library = platform::os::load_library("uitestdialogs");
  ASSERT_NE(library, nullptr);
  // The template is named by number: 7 is carried in the pointer itself and is not the address of
  // a string. The library has a template 7 but no 8, which is why the later call fails with 1814.
  void* dialog = ExApi_CreateDialogParam(library, reinterpret_cast<const char*>(uintptr_t{7}), window_, plain_dialog, 0,
                                         &error_);
  ASSERT_NE(dialog, nullptr) << error_;
  void* edit = ExApi_GetDlgItem(dialog, 11, &error_);
  EXPECT_NE(edit, nullptr);
  EXPECT_EQ(ExApi_SetDlgItemText(dialog, 11, "typed", &error_), 1);
  // Reads the text through the window layer and not through another member, so the two sides are
  // checked independently.
  EXPECT_EQ(platform::ui::item_text(static_cast<platform::ui::WindowHandle>(dialog), 11), u"typed");
  EXPECT_EQ(ExApi_GetDlgItem(dialog, 99, &error_), nullptr);
  EXPECT_EQ(ExApi_CreateDialogParam(library, reinterpret_cast<const char*>(uintptr_t{8}), window_, plain_dialog, 0,
                                    &error_),
            nullptr);
  EXPECT_EQ(error_, 1814u);
  // The dialog goes before the library whose template it was made from, so it never outlives that
  // library.
  ExApi_DestroyWindow(dialog, &error_);
  platform::os::free_library(library);
}

TEST_F(DialogMembers, MessageBoxesAnswerAsTheSettingsSay) {
  testing_support::TempDir folder;
  testing_support::ScopedEnv record("COBPLAT_MSGBOX_FILE", folder.file("boxes").c_str());
  // The answers are used up in order, one per box: NO gives the first call 7 and RETRY gives the
  // second 4.
  testing_support::ScopedEnv answers("COBPLAT_MSGBOX_ANSWERS", "NO,RETRY");
  EXPECT_EQ(ExApi_MessageBox(window_, "Print?", "Forms", 0x24, &error_), 7);  // yes/no, question: no
  EXPECT_EQ(error_, 0u);
  EXPECT_EQ(ExApi_MessageBox(window_, "Again?", "Forms", 0x40035, &error_), 4);  // retry/cancel, topmost
  // Both boxes are recorded in the one file, so it is read after the second. The searches check
  // that the parts are present, not which box wrote them.
  const std::string boxes = testing_support::read_file(folder.file("boxes"));
  EXPECT_NE(boxes.find("Forms|"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("|Print?"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("topmost"), std::string::npos) << boxes;
}

}  // namespace
