// The key list dialogs, the list-position dialog and the key choice dialog,
// played by a user through the window layer's actions.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "files/tools/window/keys/key_dialogs.h"
#include "files/tools/window/keys/key_list_area.h"
#include "files/tools/window/program/program_state.h"
#include "files/tools/window/tests/keys_user_script.h"
#include "platform/ui/menus/accelerators.h"
#include "platform/ui/windows/beep.h"
#include "platform/ui/common_dialogs/html_help.h"

namespace {

using namespace filetoolwin;
using keys_test::UserScript;
namespace ui = platform::ui;
using Lines = std::vector<std::u16string>;

// The button numbers are shared by the index key and sort key dialogs, while each has its own
// list: 1812 for index keys and 1802 for sort keys.
enum : uint32_t {
  kPrimaryEdit = 1801,
  kAlternateEdit = 1811,
  kIndexList = 1812,
  kAdd = 1421,
  kUpdate = 1423,
  kMove = 1831,
  kDelete = 1422,
  kAttribute = 2141,
  kPosition = 2101,
  kLength = 2111,
  kLengthLabel = 2113,
  kAscending = 2121,
  kDescending = 2131,
  kSortList = 1802,
};

using KeyArea = std::array<char, kKeyListSize>;

// Builds the area with the program's own writer on zeroed memory, so whole areas can be compared
// byte by byte. Entries that do not fit fail the test here.
KeyArea key_area(const std::vector<std::string>& entries) {
  KeyArea area{};
  EXPECT_TRUE(write_key_list(area.data(), entries));
  return area;
}

// Gives -1 when no entry is selected.
intptr_t selection(ui::WindowHandle dialog, uint32_t list) {
  return ui::send_item_message(dialog, list, ui::kListGetSelectionMessage, 0, 0);
}

bool checked(ui::WindowHandle dialog, uint32_t id) {
  return ui::send_item_message(dialog, id, ui::kButtonGetCheckMessage, 0, 0) == ui::kChecked;
}

// Answers the list-position dialog with `typed` and OK.
void answer_position(ui::WindowHandle dialog, std::u16string typed) {
  EXPECT_EQ(ui::window_title(dialog), u"Move");
  // A failed ASSERT leaves only this helper; the step that called it carries on.
  ASSERT_TRUE(ui::type_into_item(dialog, 1801, typed));
  ASSERT_TRUE(ui::click_item(dialog, ui::kOkCommand));
}

// Help requests are recorded outside the dialogs and outlast them, so they are cleared before each
// test for the counts to hold. The help file is set to a known name that the requests can be
// compared with.
class KeyDialogTest : public UserScript {
 protected:
  void SetUp() override {
    UserScript::SetUp();
    ui::clear_help_requests();
    filetoolwin::program_state().help_file = "/opt/help/filetoolwin.chm";
  }
};

// Walks one index key dialog through each button. The script is split into steps wherever another
// dialog or a message box comes in between, so the order of the steps has to follow the clicks
// exactly.
TEST_F(KeyDialogTest, IndexKeysAreEditedAndWrittenBack) {
  // The first entry is the primary key and goes to its own field; the other three fill the list.
  KeyArea area = key_area({"(0,8)", "D(8,4)", "(12,2)", "(14,2)"});
  // The beep counter keeps running across tests, so the checks are made against its value at the
  // start.
  uint32_t beeps = ui::beep_count();
  play({
      [&](ui::WindowHandle dialog) {
        EXPECT_EQ(ui::window_title(dialog), u"Index Keys");
        EXPECT_EQ(ui::item_text(dialog, kPrimaryEdit), u"(0,8)");
        EXPECT_EQ(ui::list_items(dialog, kIndexList), (Lines{u"D(8,4)", u"(12,2)", u"(14,2)"}));
        EXPECT_EQ(selection(dialog, kIndexList), -1);
        // The widest entries have 6 characters, and one more is added: 7 * 8 = 56 pixels.
        EXPECT_EQ(ui::send_item_message(dialog, kIndexList, ui::kListGetHorizontalExtentMessage, 0, 0), 7 * 8);
        EXPECT_EQ(ui::focus(), ui::dialog_item(dialog, kPrimaryEdit));
        // Update, move and delete want a selected entry.
        EXPECT_TRUE(ui::click_item(dialog, kUpdate));
        EXPECT_TRUE(ui::click_item(dialog, kMove));
        EXPECT_TRUE(ui::click_item(dialog, kDelete));
        EXPECT_EQ(ui::beep_count(), beeps + 3);
        // The last of three deleted: the new last one is selected and shown.
        EXPECT_TRUE(ui::select_list_item(dialog, kIndexList, 2));
        EXPECT_EQ(ui::item_text(dialog, kAlternateEdit), u"(14,2)");
        EXPECT_TRUE(ui::click_item(dialog, kDelete));
        EXPECT_EQ(ui::list_items(dialog, kIndexList), (Lines{u"D(8,4)", u"(12,2)"}));
        // Entry 2 is gone and only 0 and 1 are left, so the selection steps back to 1 and its text
        // goes into the edit field.
        EXPECT_EQ(selection(dialog, kIndexList), 1);
        EXPECT_EQ(ui::item_text(dialog, kAlternateEdit), u"(12,2)");
        // Add appends and selects; an empty field adds nothing.
        EXPECT_TRUE(ui::type_into_item(dialog, kAlternateEdit, u"D(20,4/30,2,N)"));
        EXPECT_TRUE(ui::click_item(dialog, kAdd));
        EXPECT_EQ(selection(dialog, kIndexList), 2);
        EXPECT_TRUE(ui::type_into_item(dialog, kAlternateEdit, u""));
        // No beep is expected here, as the later count of beeps + 3 shows; the sort key dialog
        // does beep for incomplete fields.
        EXPECT_TRUE(ui::click_item(dialog, kAdd));
        EXPECT_EQ(ui::list_items(dialog, kIndexList), (Lines{u"D(8,4)", u"(12,2)", u"D(20,4/30,2,N)"}));
        // Update replaces in place; with an empty field it only removes.
        EXPECT_TRUE(ui::select_list_item(dialog, kIndexList, 1));
        EXPECT_TRUE(ui::type_into_item(dialog, kAlternateEdit, u"(12,3)"));
        EXPECT_TRUE(ui::click_item(dialog, kUpdate));
        EXPECT_EQ(ui::list_items(dialog, kIndexList), (Lines{u"D(8,4)", u"(12,3)", u"D(20,4/30,2,N)"}));
        EXPECT_EQ(selection(dialog, kIndexList), 1);
        EXPECT_TRUE(ui::select_list_item(dialog, kIndexList, 0));
        EXPECT_TRUE(ui::type_into_item(dialog, kAlternateEdit, u""));
        EXPECT_TRUE(ui::click_item(dialog, kUpdate));
        // Entry 0 was replaced by nothing, so the two that followed moved up one place.
        EXPECT_EQ(ui::list_items(dialog, kIndexList), (Lines{u"(12,3)", u"D(20,4/30,2,N)"}));
        EXPECT_EQ(ui::beep_count(), beeps + 3);
        EXPECT_TRUE(ui::select_list_item(dialog, kIndexList, 0));
        // Opens the list-position dialog, which the next step receives.
        EXPECT_TRUE(ui::click_item(dialog, kMove));
      },
      [](ui::WindowHandle position) {
        EXPECT_EQ(ui::item_text(position, 1801), u"0") << "starts at the entry's place";
        // Positions count from 0. Moving entry 0 of two to place 1 swaps them, and the selection
        // follows the moved entry.
        answer_position(position, u"1");
      },
      [](ui::WindowHandle dialog) {
        EXPECT_EQ(ui::list_items(dialog, kIndexList), (Lines{u"D(20,4/30,2,N)", u"(12,3)"}));
        EXPECT_EQ(selection(dialog, kIndexList), 1);
        // A move to the place the entry has leaves the list as it was.
        EXPECT_TRUE(ui::click_item(dialog, kMove));
      },
      [](ui::WindowHandle position) { answer_position(position, u"1"); },
      [](ui::WindowHandle dialog) {
        EXPECT_EQ(ui::list_items(dialog, kIndexList), (Lines{u"D(20,4/30,2,N)", u"(12,3)"}));
        // No primary key: the message, and the dialog stays.
        EXPECT_TRUE(ui::type_into_item(dialog, kPrimaryEdit, u""));
        EXPECT_TRUE(ui::click_item(dialog, ui::kOkCommand));
      },
      [](ui::WindowHandle dialog) {
        EXPECT_EQ(ui::window_title(dialog), u"Index Keys");
        // The Help button and F1 must ask for the same topic; the two requests are counted after
        // the dialog ends.
        EXPECT_TRUE(ui::click_item(dialog, 3201));
        EXPECT_TRUE(ui::press_key(dialog, kPrimaryEdit, ui::kKeyF1));
        EXPECT_TRUE(ui::type_into_item(dialog, kPrimaryEdit, u"D(0,10)"));
        EXPECT_TRUE(ui::click_item(dialog, ui::kOkCommand));
      },
  });
  EXPECT_EQ(run_index_key_dialog(nullptr, area.data()), 1);
  // The primary key is written first and the list follows in its displayed order, the same layout
  // that key_area used on the way in.
  EXPECT_EQ(read_key_list(area.data()), (std::vector<std::string>{"D(0,10)", "D(20,4/30,2,N)", "(12,3)"}));
  // Exactly one box in the whole run: the moves, updates and empty adds above must not have shown
  // any.
  EXPECT_EQ(boxes(), "COBOL FILE UTILITY|warning|normal|Enter the prime key.\n\n");
  std::vector<ui::HelpRequest> help = ui::help_requests();
  ASSERT_EQ(help.size(), 2u) << "Help and F1";
  EXPECT_EQ(help[0].file, "/opt/help/filetoolwin.chm");
  EXPECT_EQ(help[0].topic, 20u);
  EXPECT_EQ(help[1].topic, 20u);
}

TEST_F(KeyDialogTest, CancelLeavesTheListAndAListBeyondTheAreaIsRefused) {
  KeyArea area = key_area({"(0,8)"});
  KeyArea before = area;
  play({
      [](ui::WindowHandle dialog) {
        EXPECT_TRUE(ui::type_into_item(dialog, kPrimaryEdit, u"(1,1)"));
        EXPECT_TRUE(ui::click_item(dialog, ui::kCancelCommand));
      },
  });
  EXPECT_EQ(run_index_key_dialog(nullptr, area.data()), 0);
  // The whole area is compared, not just its entries, so a stray byte written on cancel would be
  // noticed.
  EXPECT_EQ(area, before);

  // Two entries of 2,100 characters need more than the 4,096 bytes.
  std::u16string long_key(2100, u'9');
  play({
      [&](ui::WindowHandle dialog) {
        EXPECT_TRUE(ui::type_into_item(dialog, kPrimaryEdit, long_key));
        EXPECT_TRUE(ui::type_into_item(dialog, kAlternateEdit, long_key));
        EXPECT_TRUE(ui::click_item(dialog, kAdd));
        // OK is refused with a message and the dialog stays open, so the next step has to cancel
        // it. The result 0 comes from that cancel.
        EXPECT_TRUE(ui::click_item(dialog, ui::kOkCommand));
      },
      [](ui::WindowHandle dialog) { EXPECT_TRUE(ui::click_item(dialog, ui::kCancelCommand)); },
  });
  EXPECT_EQ(run_index_key_dialog(nullptr, area.data()), 0);
  EXPECT_EQ(area, before);
  EXPECT_EQ(boxes(), "COBOL FILE UTILITY|warning|normal|Not correct: Alternate keys: \n\n");
}

TEST_F(KeyDialogTest, KeyListAreaIsReadWithinItsBounds) {
  KeyArea unterminated;
  // No terminator anywhere, so the reader must stop at the end of the area and report no entry.
  unterminated.fill('k');
  EXPECT_TRUE(read_key_list(unterminated.data()).empty());
  // The 12 bytes are two entries of 5 characters with a terminator each, the second being the
  // literal's own. The fill of 'k' follows directly, with no empty entry to end the list.
  std::memcpy(unterminated.data(), "(0,8)\0(1,1)", 12);
  EXPECT_EQ(read_key_list(unterminated.data()), (std::vector<std::string>{"(0,8)", "(1,1)"}))
      << "the entry without its terminator is left out";
  KeyArea full{};
  // The longest single entry: 4,094 characters, its terminator and the list's terminator make
  // 4,096 bytes. One character more would need 4,097.
  EXPECT_TRUE(write_key_list(full.data(), {std::string(kKeyListSize - 2, 'x')}));
  EXPECT_FALSE(write_key_list(full.data(), {std::string(kKeyListSize - 1, 'y')}));
  EXPECT_EQ(full[0], 'x') << "a refused list writes nothing";
}

TEST_F(KeyDialogTest, ListPositionTakesOnlyANumberWithinTheBounds) {
  std::vector<keys_test::Step> steps;
  // With bounds 0 to 2 these are empty, not a number, below, just above, 2 to the power 32, which
  // would become 0 and pass if cut to 32 bits, and a number after a space.
  for (const char16_t* typed : {u"", u"x1", u"-1", u"3", u"4294967296", u" 1"}) {
    // The pointer is captured by value. The literals it points to live for the whole program,
    // while the loop variable is gone when the step is played.
    steps.push_back([typed](ui::WindowHandle dialog) { answer_position(dialog, typed); });
  }
  // The upper bound itself is accepted. This is the answer that ends the dialog after the six
  // refusals.
  steps.push_back([](ui::WindowHandle dialog) { answer_position(dialog, u"2"); });
  play(std::move(steps));
  int32_t position = 1;
  // position is both the starting value and the result, and it is written only when OK is
  // accepted.
  EXPECT_EQ(run_list_position_dialog(nullptr, &position, 0, 2), 1);
  EXPECT_EQ(position, 2);
  std::string refused;
  for (int i = 0; i < 6; ++i) refused += "COBOL FILE UTILITY|warning|normal|Not correct: keys \n\n";
  EXPECT_EQ(boxes(), refused);

  play({[](ui::WindowHandle dialog) { EXPECT_TRUE(ui::click_item(dialog, ui::kCancelCommand)); }});
  EXPECT_EQ(run_list_position_dialog(nullptr, &position, 0, 2), 0);
  EXPECT_EQ(position, 2);
}

// Follows one dialog through adding, showing, updating and deleting. Fields keep their values
// between actions, so the expected entries often contain a value typed much earlier.
TEST_F(KeyDialogTest, SortKeysAreBuiltFromTheFields) {
  KeyArea area = key_area({"PIC X(),0,4,Ascending"});
  uint32_t beeps = ui::beep_count();
  play({
      [&](ui::WindowHandle dialog) {
        EXPECT_EQ(ui::window_title(dialog), u"Sort Keys");
        EXPECT_EQ(ui::list_items(dialog, kAttribute).size(), 15u);
        EXPECT_TRUE(checked(dialog, kAscending));
        EXPECT_EQ(ui::list_items(dialog, kSortList), (Lines{u"PIC X(),0,4,Ascending"}));
        EXPECT_EQ(ui::focus(), ui::dialog_item(dialog, kAttribute));
        EXPECT_TRUE(ui::click_item(dialog, 3201));
        ASSERT_FALSE(ui::help_requests().empty());
        EXPECT_EQ(ui::help_requests().back().topic, 54u);
        // Incomplete fields: a beep and nothing added.
        EXPECT_TRUE(ui::type_into_item(dialog, kPosition, u"8"));
        EXPECT_TRUE(ui::click_item(dialog, kAdd));
        EXPECT_EQ(ui::beep_count(), beeps + 1);
        // COMP-1 and COMP-2 set their lengths; the bit item names bits.
        EXPECT_TRUE(ui::select_list_item(dialog, kAttribute, 11));
        EXPECT_EQ(ui::item_text(dialog, kLength), u"8");
        EXPECT_TRUE(ui::select_list_item(dialog, kAttribute, 14));
        EXPECT_EQ(ui::item_text(dialog, kLengthLabel), u"Length in bits:");
        EXPECT_TRUE(ui::select_list_item(dialog, kAttribute, 10));
        EXPECT_EQ(ui::item_text(dialog, kLength), u"4");
        EXPECT_EQ(ui::item_text(dialog, kLengthLabel), u"Length:");
        EXPECT_TRUE(ui::click_item(dialog, kDescending));
        EXPECT_TRUE(ui::click_item(dialog, kAdd));
        // Position 8 is left from the refused add, and length 4 came with the choice of COMP-1.
        EXPECT_EQ(ui::list_items(dialog, kSortList), (Lines{u"PIC X(),0,4,Ascending", u"COMP-1,8,4,Descending"}));
        EXPECT_EQ(selection(dialog, kSortList), 1);
        // Selecting an entry shows it in the fields.
        EXPECT_TRUE(ui::select_list_item(dialog, kSortList, 0));
        EXPECT_EQ(ui::item_text(dialog, kAttribute), u"PIC X()");
        EXPECT_EQ(ui::item_text(dialog, kPosition), u"0");
        EXPECT_EQ(ui::item_text(dialog, kLength), u"4");
        EXPECT_TRUE(checked(dialog, kAscending));
        // Picking an attribute does not touch the selected list entry; only Update writes the
        // fields back, here with position 0 and ascending still in place from showing the entry.
        EXPECT_TRUE(ui::select_list_item(dialog, kAttribute, 1));
        EXPECT_TRUE(ui::type_into_item(dialog, kLength, u"12"));
        EXPECT_TRUE(ui::click_item(dialog, kUpdate));
        EXPECT_EQ(ui::list_items(dialog, kSortList), (Lines{u"PIC N(),0,12,Ascending", u"COMP-1,8,4,Descending"}));
        // Delete shows the entry now in the place; the only one left
        // deleted: a beep, the fields as they were.
        EXPECT_TRUE(ui::click_item(dialog, kDelete));
        EXPECT_EQ(ui::item_text(dialog, kAttribute), u"COMP-1");
        EXPECT_TRUE(checked(dialog, kDescending));
        EXPECT_TRUE(ui::click_item(dialog, kDelete));
        // The first beep was for the incomplete add and the second for the emptied list. Deleting
        // an entry while another remains does not beep.
        EXPECT_EQ(ui::beep_count(), beeps + 2);
        EXPECT_TRUE(ui::list_items(dialog, kSortList).empty());
        EXPECT_EQ(ui::item_text(dialog, kPosition), u"8");
        // An empty list is refused.
        EXPECT_TRUE(ui::click_item(dialog, ui::kOkCommand));
      },
      [](ui::WindowHandle dialog) {
        // Position 8 and descending are still in the fields from the deleted entry, which is why
        // the result reads "PIC 1() BIT,8,3,Descending".
        EXPECT_TRUE(ui::select_list_item(dialog, kAttribute, 14));
        EXPECT_TRUE(ui::type_into_item(dialog, kLength, u"3"));
        EXPECT_TRUE(ui::click_item(dialog, kAdd));
        // An update with a field emptied removes the entry and beeps.
        EXPECT_TRUE(ui::select_list_item(dialog, kAttribute, 0));
        // The added entry becomes the selected one, so the update that follows removes this PIC
        // X() entry and leaves the bit item alone.
        EXPECT_TRUE(ui::click_item(dialog, kAdd));
        EXPECT_TRUE(ui::type_into_item(dialog, kPosition, u""));
        EXPECT_TRUE(ui::click_item(dialog, kUpdate));
        EXPECT_TRUE(ui::click_item(dialog, ui::kOkCommand));
      },
  });
  EXPECT_EQ(run_sort_key_dialog(nullptr, area.data()), 1);
  // The third beep is the update with the empty position.
  EXPECT_EQ(ui::beep_count(), beeps + 3);
  EXPECT_EQ(read_key_list(area.data()), (std::vector<std::string>{"PIC 1() BIT,8,3,Descending"}));
  EXPECT_EQ(boxes(), "COBOL FILE UTILITY|warning|normal|Enter the sort keys.\n\n");
}

// A file block whose key component table holds the parts given as
// {length, flags, offset}.
UtilityFileBlock keyed_file(std::initializer_list<std::array<uint32_t, 3>> parts) {
  UtilityFileBlock file{};
  for (const auto& [length, flags, offset] : parts) {
    // The count grows with each part, so the parts fill the table from its start in the order
    // given.
    UtilityKeyPart& part = file.keyParts[file.keyPartCount++];
    part.length = static_cast<uint8_t>(length);
    part.flags = static_cast<uint8_t>(flags);
    // The offset is stored in two bytes: 300 is 1 * 256 + 44, so offsetLow is 44 and offsetHigh is
    // 1.
    part.offsetLow = static_cast<uint8_t>(offset);
    part.offsetHigh = static_cast<uint8_t>(offset >> 8);
  }
  return file;
}

TEST_F(KeyDialogTest, KeyChoiceListsEachKeyOfTheFile) {
  // Five parts make three keys, because kPartContinues joins a part to the one after it: part 0
  // alone, parts 1 and 2, and parts 3 and 4.
  UtilityFileBlock file = keyed_file({{8, 0, 0},
                                      {10, kPartContinues | kPartNational, 4},
                                      {2, 0, 20},
                                      {4, kPartContinues, 300},
                                      {2, kPartNational | kPartDuplicates, 30}});
  play({
      [](ui::WindowHandle dialog) {
        EXPECT_EQ(ui::window_title(dialog), u"Key of Reference");
        // Each part is shown as offset, length and an N if it is national, with slashes between
        // parts. A leading D marks duplicates, here set on the last part of the key; a key without
        // them starts with a space.
        EXPECT_EQ(ui::list_items(dialog, 1812), (Lines{u" (0,8)", u" (4,10,N/20,2)", u"D(300,4/30,2,N)"}));
        EXPECT_EQ(selection(dialog, 1812), 1) << "the current key";
        EXPECT_TRUE(ui::select_list_item(dialog, 1812, 2));
        EXPECT_TRUE(ui::click_item(dialog, ui::kOkCommand));
      },
      [](ui::WindowHandle dialog) {
        EXPECT_TRUE(ui::select_list_item(dialog, 1812, 0));
        EXPECT_TRUE(ui::click_item(dialog, ui::kCancelCommand));
      },
  });
  // Keys count from 0, so 1 selects the second line when the dialog opens.
  int32_t key = 1;
  EXPECT_EQ(run_key_choice_dialog(nullptr, &file, &key), 1);
  EXPECT_EQ(key, 2);
  // The second run selects another key before it cancels, which shows that a selection alone does
  // not change the result.
  EXPECT_EQ(run_key_choice_dialog(nullptr, &file, &key), 0);
  EXPECT_EQ(key, 2);
}

}  // namespace
