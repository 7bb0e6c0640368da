// Editing and extending record and line sequential files in the record
// window: bytes typed in hexadecimal (the keypad's operator keys too) and
// as characters, keys through the accelerators, the update command spent
// by a rewrite, a record lengthened, records added.
#include "files/tools/window/records/tests/records_window_fixture.h"

#include "platform/ui/menus/accelerators.h"
#include "platform/ui/menus/menu.h"

namespace {

using namespace records_testing;


const Layout kLines40{kFileLineSequential, 40, 1};

class RecordsSequentialTest : public RecordWindowTest {
 protected:
  // A key as the user presses it: the loop's accelerators turn it into a
  // command.
  void press(uint32_t key, uint8_t modifiers = 0) {
    ui::set_keyboard_modifiers(modifiers);
    ui::post_message(window(), ui::kKeyDownMessage, key, 0);
  }
};

TEST_F(RecordsSequentialTest, HexadecimalDigitsMakeBytesAndAPendingDigitRefusesEverythingElse) {
  make("seq.dat", kVariable80, {"0123456789", "second record"});
  uint32_t at_start = beeps();
  auto outcome = play(
      fw::FU1EDIT, {"FU1EDIT", "-iSv(80)", path("seq.dat")},
      {[&] {
         EXPECT_EQ(status(), "SEQUENTIAL  RECORD 1  LENGTH 10/80  [HEX]");
         // Sequential files have no key, no search, no previous or last
         // record, no insert or delete.
         for (uint32_t id : {fw::kSearchCommand, fw::kPreviousCommand, fw::kLastCommand, fw::kInsertCommand,
                             fw::kDeleteRecordCommand}) {
           EXPECT_FALSE(click_button(id)) << id;
         }
         EXPECT_FALSE(ui::choose_window_menu_command(window(), 204));
         EXPECT_TRUE(fw::record_command_enabled(shown(), fw::kRecordLengthCommand) == false);
         type("4");
         EXPECT_EQ(dump_row(0), "00000000 4  31 32 33 34 35 36 37 38 39                   0123456789");
         // A click between the two digits, a command, a scroll: beeps.
         uint32_t beeped = beeps();
         ui::send_message(window(), ui::kLeftButtonDownMessage, 0,
                          ui::mouse_position(shown().dump_area.left + 15 * shown().char_width, shown().dump_area.top));
         command(fw::kCaretRightCommand);
         ui::send_message(window(), ui::kVerticalScrollMessage, ui::kScrollLineDown, 0);
         EXPECT_EQ(beeps(), beeped + 3);
         EXPECT_EQ(shown().caret_offset, 0);
         type("1");
         EXPECT_EQ(shown().caret_offset, 1);
         type("*/");  // the keypad's operator keys: 10 and 11
         type("g");   // not a digit: ignored
         EXPECT_EQ(record(), "A\xAB" "23456789");
         EXPECT_EQ(dump_row(0), "00000000 41 AB 32 33 34 35 36 37 38 39                   A.23456789");
         EXPECT_EQ(ui::caret().x, shown().dump_area.left + (9 + 3 * 2) * shown().char_width);
         // A click on a hexadecimal cell moves the caret there.
         ui::send_message(window(), ui::kLeftButtonDownMessage, 0,
                          ui::mouse_position(shown().dump_area.left + 22 * shown().char_width, shown().dump_area.top));
         EXPECT_EQ(shown().caret_offset, 4);
         EXPECT_TRUE(click_button(fw::kUpdateCommand));
         // The rewrite spent the current record.
         EXPECT_FALSE(fw::record_command_enabled(shown(), fw::kUpdateCommand));
         EXPECT_FALSE(click_button(fw::kUpdateCommand));
         beeped = beeps();
         command(fw::kUpdateCommand);
         EXPECT_EQ(beeps(), beeped + 1);
         press(ui::kKeyRight);
       },
       [&] {
         EXPECT_EQ(shown().caret_offset, 5);
         press(ui::kKeyF1 + 5);  // F6: character input
       },
       [&] {
         EXPECT_EQ(status(), "SEQUENTIAL  RECORD 1  LENGTH 10/80  [CHAR]");
         EXPECT_NE(ui::menu_item_state(ui::window_menu(window()), 403, ui::MenuBy::kCommand) & ui::kMenuChecked, 0u);
         command(fw::kNextCommand);
         EXPECT_TRUE(fw::record_command_enabled(shown(), fw::kUpdateCommand));
         EXPECT_EQ(status(), "SEQUENTIAL  RECORD 2  LENGTH 13/80  [CHAR]");
         type("S");
         command(fw::kUpdateCommand);
         command(fw::kFirstCommand);  // the file opened again
         EXPECT_EQ(record(), "A\xAB" "23456789");
         command(fw::kEditExitCommand);
       }});
  EXPECT_EQ(outcome.result, 0) << outcome.boxes;
  EXPECT_EQ(outcome.boxes, "");
  EXPECT_GT(beeps(), at_start);
  EXPECT_EQ(records("seq.dat", kVariable80), (Records{"A\xAB" "23456789", "seconS record"}));
}

TEST_F(RecordsSequentialTest, AVariableRecordLengthenedShowsZeroBytes) {
  make("lines.txt", kLines40, {"0123456789", "short"});
  auto outcome = play(fw::FU1EDIT, {"FU1EDIT", "-iLv(40)", path("lines.txt")},
                      {[&] {
                         EXPECT_EQ(status(), "LINE SEQUENTIAL  RECORD 1  LENGTH 10/40  [HEX]");
                         command(fw::kRecordLengthCommand);
                       },
                       [&] {
                         // Beyond the maximum: message 1003, the dialog stays.
                         ui::type_into_item(open_dialog(), 3101, u"41");
                         std::remove(box_file_.c_str());
                         ui::click_item(open_dialog(), ui::kOkCommand);
                         EXPECT_EQ(testing_support::read_file(box_file_),
                                   "COBOL FILE UTILITY|warning|normal|Not correct: record length \n\n");
                         ASSERT_NE(open_dialog(), nullptr);
                         ui::type_into_item(open_dialog(), 3101, u"14");
                         ui::click_item(open_dialog(), ui::kOkCommand);
                       },
                       [&] {
                         EXPECT_EQ(open_dialog(), nullptr);
                         EXPECT_EQ(status(), "LINE SEQUENTIAL  RECORD 1  LENGTH 14/40  [HEX]");
                         EXPECT_EQ(dump_row(0), "00000000 30 31 32 33 34 35 36 37 38 39 00 00 00 00       0123456789....");
                         // A line keeps its length when rewritten: the file
                         // manager's refusal is shown, the window stays.
                         std::remove(box_file_.c_str());
                         command(fw::kUpdateCommand);
                         EXPECT_NE(testing_support::read_file(box_file_).find("file error 273"), std::string::npos);
                         command(fw::kEditExitCommand);
                       }});
  EXPECT_EQ(outcome.result, 0) << outcome.boxes;
  EXPECT_EQ(records("lines.txt", kLines40), (Records{"0123456789", "short"}));

  // An indexed file of variable records takes the longer record.
  const Layout keyed{kFileIndexed, 40, 4, {{0, 4, 0}}};
  make("keyed.idx", keyed, {"0123456789"});
  outcome = play(fw::FU1EDIT, {"FU1EDIT", "-iI", path("keyed.idx")},
                 {[&] { command(fw::kRecordLengthCommand); },
                  [&] {
                    ui::type_into_item(open_dialog(), 3101, u"3");  // below the minimum of 4
                    ui::click_item(open_dialog(), ui::kOkCommand);
                    ui::type_into_item(open_dialog(), 3101, u"14");
                    ui::click_item(open_dialog(), ui::kOkCommand);
                  },
                  [&] {
                    EXPECT_EQ(dump_row(0), "00000000 30 31 32 33 34 35 36 37 38 39 00 00 00 00       0123456789....");
                    command(fw::kUpdateCommand);
                    command(fw::kEditExitCommand);
                  }});
  EXPECT_EQ(outcome.result, 0) << outcome.boxes;
  EXPECT_EQ(outcome.boxes, "COBOL FILE UTILITY|warning|normal|Not correct: record length \n\n");
  EXPECT_EQ(records("keyed.idx", keyed), (Records{std::string("0123456789") + std::string(4, '\0')}));
  EXPECT_EQ(tree_check("keyed.idx"), "sound 1");
}

TEST_F(RecordsSequentialTest, ExtendAddsCopiesOfTheRecordShown) {
  make("seq.dat", kVariable80, {"first"});
  auto outcome = play(fw::FU1EXTND, {"FU1EXTND", "-iSv(80)", path("seq.dat")},
                      {[&] {
                         EXPECT_EQ(status(), "SEQUENTIAL  LENGTH 80/80  [HEX]");
                         EXPECT_FALSE(click_button(fw::kKeyChoiceCommand));
                         command(fw::kRecordLengthCommand);
                       },
                       [&] {
                         ui::type_into_item(open_dialog(), 3101, u"3");
                         ui::click_item(open_dialog(), ui::kOkCommand);
                       },
                       [&] {
                         type("58595A");
                         EXPECT_TRUE(click_button(fw::kAddCommand));
                         EXPECT_EQ(shown().record_number, 1u);
                         EXPECT_TRUE(click_button(fw::kAddCommand));
                         EXPECT_EQ(status(), "SEQUENTIAL  LENGTH 3/80  [HEX]");
                         command(fw::kEditExitCommand);
                       }});
  EXPECT_EQ(outcome.result, 0) << outcome.boxes;
  EXPECT_EQ(records("seq.dat", kVariable80), (Records{"first", "XYZ", "XYZ"}));
}

TEST_F(RecordsSequentialTest, ResultsOfTheEntryCommands) {
  make("empty.dat", kVariable80, {});
  make("seq.dat", kVariable80, {"abc"});
  // An empty sequential file cannot be edited: the first read fails and no
  // window opens.
  auto empty = play(fw::FU1EDIT, {"FU1EDIT", "-iSv(80)", path("empty.dat")}, {});
  EXPECT_EQ(empty.result, -1);
  EXPECT_NE(empty.boxes.find("file error 259"), std::string::npos) << empty.boxes;
  auto missing = play(fw::FU1EDIT, {"FU1EDIT", "-iSv(80)", path("none.dat")}, {});
  EXPECT_EQ(missing.result, -1);
  EXPECT_NE(missing.boxes.find("is not found"), std::string::npos) << missing.boxes;
  // Edit left without its Exit command answers -1; browse answers 0.
  EXPECT_EQ(play(fw::FU1EDIT, {"FU1EDIT", "-iSv(80)", path("seq.dat")}, {[&] { command(fw::kLeaveCommand); }}).result,
            -1);
  EXPECT_EQ(play(fw::FU1BROWS, {"FU1BROWS", "-iSv(80)", path("seq.dat")}, {[&] { command(fw::kLeaveCommand); }}).result,
            0);
  auto bad = play(fw::FU1BROWS, {"FU1BROWS", "-iSv(0)", path("seq.dat")}, {});
  EXPECT_EQ(bad.result, -1);
}

}  // namespace
