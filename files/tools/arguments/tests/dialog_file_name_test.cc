// FU0GETFN: a name typed into a dialog item, in the ANSI code page and
// trimmed of blanks and one pair of quotes.
#include <gtest/gtest.h>

#include "files/tools/filetools.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/windows/window.h"
#include "testing/scoped_env.h"

namespace {

intptr_t quiet_dialog(platform::ui::WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }

TEST(DialogFileName, TrimmedAnsiText) {
  using namespace platform::ui;
  testing_support::ScopedEnv code_page("COBPLAT_ANSI_CODEPAGE", "932");
  WindowHandle dialog =
      create_dialog(DialogTemplate{u"Names", {{5, ControlKind::kEdit, u"", 0}}, {}}, &quiet_dialog, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  char buffer[32];
  ASSERT_TRUE(set_item_text(dialog, 5, u"  \"データ.dat\" "));
  EXPECT_EQ(FU0GETFN(dialog, 5, buffer, sizeof buffer), 10);
  EXPECT_STREQ(buffer, "\x83\x66\x81\x5b\x83\x5e.dat");
  // A name longer than the buffer is cut to it before the trimming.
  ASSERT_TRUE(set_item_text(dialog, 5, u"abcdefgh"));
  EXPECT_EQ(FU0GETFN(dialog, 5, buffer, 5), 4);
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(FU0GETFN(dialog, 5, buffer, 0), 0);
  destroy_window(dialog);
}

}  // namespace
