#include <gtest/gtest.h>

#include "platform/ui/dialogs/dialog.h"

namespace platform::ui {
namespace {

intptr_t quiet_dialog(WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }

TEST(DialogCheckBoxTest, EachClickTurnsTheCheckOverAndTheProgramMaySetIt) {
  DialogTemplate form{u"Boxes", {{1, ControlKind::kCheckBox, u"Backup"}, {2, ControlKind::kButton, u"OK"}}, {}};
  WindowHandle dialog = create_dialog(form, &quiet_dialog, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(send_item_message(dialog, 1, kButtonGetCheckMessage, 0, 0), 0);
  ASSERT_TRUE(click_item(dialog, 1));
  EXPECT_EQ(send_item_message(dialog, 1, kButtonGetCheckMessage, 0, 0), 1);
  ASSERT_TRUE(click_item(dialog, 1));
  EXPECT_EQ(send_item_message(dialog, 1, kButtonGetCheckMessage, 0, 0), 0);
  send_item_message(dialog, 1, kButtonSetCheckMessage, kChecked, 0);
  EXPECT_EQ(send_item_message(dialog, 1, kButtonGetCheckMessage, 0, 0), 1);
  ASSERT_TRUE(click_item(dialog, 2));
  EXPECT_EQ(send_item_message(dialog, 2, kButtonGetCheckMessage, 0, 0), 0) << "a push button keeps no check";
  set_focus(nullptr);
  destroy_window(dialog);
}

}  // namespace
}  // namespace platform::ui
