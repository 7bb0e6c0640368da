// Property sheets: pages made when first shown, leaving and applying them,
// the Apply button and the end of the sheet, driven by the user's actions.

#include "platform/ui/dialogs/property_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/windows/window_parents.h"

namespace platform::ui {
namespace sheet_testing {

// One message a page got. The defaulted comparison lets a test check the whole log, order
// included, with one EXPECT_EQ.
struct Seen {
  intptr_t page;  // the page's parameter
  int32_t code;   // the notify code, or 1 for the init-dialog message
  bool operator==(const Seen&) const = default;
};
// Shared by the pages of a sheet and by the tests, so a test clears it to look at one action
// alone.
std::vector<Seen> seen;
// What each page answers to being left and applied, by its parameter.
intptr_t refuse_leaving[3];
intptr_t apply_answer[3];

// One procedure serves the three pages. Only the init-dialog message brings a page's parameter (in
// `second`); a later notification brings a header instead, so the parameter is remembered by
// window and looked up.
intptr_t page_procedure(WindowHandle page, uint32_t message, uintptr_t, intptr_t second) {
  // The list outlives each test. The lookup below runs to the end without a break, so the latest
  // entry wins should a window handle come again.
  static std::vector<std::pair<WindowHandle, intptr_t>> parameters;
  if (message == kInitDialogMessage) {
    parameters.emplace_back(page, second);
    seen.push_back({second, 1});
    return 1;
  }
  if (message != kNotifyMessage) return 0;
  intptr_t parameter = -1;
  for (auto& [window, value] : parameters) {
    if (window == page) parameter = value;
  }
  int32_t code = reinterpret_cast<const NotifyHeader*>(second)->code;
  seen.push_back({parameter, code});
  // The parameter is an index here: a page must have had its init-dialog message before it is left
  // or applied. Nonzero keeps the page shown.
  if (code == kPageKillActive) return refuse_leaving[parameter];
  if (code == kPageApply) return apply_answer[parameter];
  return 0;
}

WindowHandle initialized_sheet = nullptr;

PropertySheet three_pages() {
  PropertySheet sheet;
  sheet.title = u"Sheet";
  for (intptr_t index = 0; index < 3; ++index) {
    DialogTemplate page{u"Page " + std::u16string(1, static_cast<char16_t>(u'0' + index)),
                        {{100, ControlKind::kEdit, u""}}, {}};
    sheet.pages.push_back({page, &page_procedure, index});
  }
  // The title becomes "Seven" only if the sheet's own parameter arrives, so one look at the title
  // proves both the call and its argument.
  sheet.initialized = [](WindowHandle window, intptr_t parameter) {
    initialized_sheet = window;
    set_window_title(window, parameter == 7 ? u"Seven" : u"?");
  };
  sheet.parameter = 7;
  return sheet;
}

class PropertySheetTest : public testing::Test {
 protected:
  // The answers and the log are reset before the sheet is made, since making it already shows page
  // 0 and logs {0, 1} and {0, kPageSetActive}.
  void SetUp() override {
    seen.clear();
    for (int i = 0; i < 3; ++i) refuse_leaving[i] = apply_answer[i] = 0;
    sheet_ = create_property_sheet(three_pages(), nullptr);
    ASSERT_NE(sheet_, nullptr);
  }
  void TearDown() override { destroy_window(sheet_); }
  bool apply_enabled() { return window_enabled(dialog_item(sheet_, kSheetApplyButton)); }
  WindowHandle sheet_ = nullptr;
};

TEST_F(PropertySheetTest, PagesAreMadeWhenFirstShownAndTheSheetIsSetUpByItsCallback) {
  EXPECT_EQ(initialized_sheet, sheet_);
  EXPECT_EQ(window_title(sheet_), u"Seven");
  EXPECT_EQ(list_items(sheet_, kSheetTabControl), (std::vector<std::u16string>{u"Page 0", u"Page 1", u"Page 2"}));
  EXPECT_NE(sheet_page(sheet_, 0), nullptr);
  EXPECT_EQ(window_parent(sheet_page(sheet_, 0)), sheet_) << "a page lies inside its sheet";
  EXPECT_EQ(sheet_page(sheet_, 2), nullptr);
  ASSERT_TRUE(select_tab(sheet_, kSheetTabControl, 2));
  EXPECT_EQ(current_sheet_page(sheet_), 2u);
  // A hidden page takes no input.
  EXPECT_FALSE(type_into_item(sheet_page(sheet_, 0), 100, u"x"));
  EXPECT_TRUE(type_into_item(sheet_page(sheet_, 2), 100, u"x"));
  // The first two entries come from SetUp. Choosing tab 2 then leaves page 0 before page 2 is made
  // and activated; page 1, passed over, gets nothing.
  EXPECT_EQ(seen, (std::vector<Seen>{{0, 1}, {0, kPageSetActive}, {0, kPageKillActive}, {2, 1}, {2, kPageSetActive}}));
}

TEST_F(PropertySheetTest, APageThatRefusesToBeLeftStaysShown) {
  refuse_leaving[0] = 1;
  ASSERT_TRUE(select_tab(sheet_, kSheetTabControl, 1));
  EXPECT_EQ(current_sheet_page(sheet_), 0u);
  // The tab control has to go back to tab 0 as well, or it would disagree with the page still
  // shown.
  EXPECT_EQ(send_item_message(sheet_, kSheetTabControl, kTabGetSelectionMessage, 0, 0), 0);
  EXPECT_EQ(sheet_page(sheet_, 1), nullptr);
}

TEST_F(PropertySheetTest, OkAppliesTheShownPagesInOrderAndAnInvalidPageKeepsTheSheetOpen) {
  // Page 1 stays unmade, so OK has only pages 0 and 2 to apply.
  ASSERT_TRUE(select_tab(sheet_, kSheetTabControl, 2));
  apply_answer[0] = kPageInvalid;
  seen.clear();
  ASSERT_TRUE(click_item(sheet_, kOkCommand));
  EXPECT_EQ(sheet_result(sheet_), -1);
  EXPECT_EQ(current_sheet_page(sheet_), 0u);
  // The shown page 2 is asked first whether it can be left. Page 0 then answers invalid, which
  // ends the round before page 2 is applied and brings page 0 to the front.
  EXPECT_EQ(seen, (std::vector<Seen>{{2, kPageKillActive}, {0, kPageApply}, {0, kPageSetActive}}));
  apply_answer[0] = kPageAccepted;
  seen.clear();
  ASSERT_TRUE(click_item(sheet_, kOkCommand));
  // Page 0 is the shown page by now, so it is the one asked; both applies pass and the result
  // turns from -1 (still open) to 1.
  EXPECT_EQ(seen, (std::vector<Seen>{{0, kPageKillActive}, {0, kPageApply}, {2, kPageApply}}));
  EXPECT_EQ(sheet_result(sheet_), 1);
}

TEST_F(PropertySheetTest, ApplyIsEnabledWhileAPageIsChangedAndCancelResetsThePages) {
  EXPECT_FALSE(apply_enabled());
  EXPECT_FALSE(click_item(sheet_, kSheetApplyButton));
  page_changed(sheet_page(sheet_, 0), true);
  EXPECT_TRUE(apply_enabled());
  page_changed(sheet_page(sheet_, 0), false);
  EXPECT_FALSE(apply_enabled());
  page_changed(sheet_page(sheet_, 0), true);
  // Applying turns the button off again, yet the result stays -1: unlike OK, it leaves the sheet
  // open.
  ASSERT_TRUE(click_item(sheet_, kSheetApplyButton));
  EXPECT_FALSE(apply_enabled());
  EXPECT_EQ(sheet_result(sheet_), -1);
  ASSERT_TRUE(click_item(sheet_, kSheetHelpButton));
  seen.clear();
  ASSERT_TRUE(click_item(sheet_, kCancelCommand));
  // Only page 0 was ever made, so it alone is reset; a cancelled sheet ends with 0.
  EXPECT_EQ(seen, (std::vector<Seen>{{0, kPageReset}}));
  EXPECT_EQ(sheet_result(sheet_), 0);
}

}  // namespace sheet_testing
}  // namespace platform::ui
