// The record window on relative files: record numbers asked in a dialog
// for search and insert, the nearest record shown when the number is
// missing, deletes that show the following (or at the end the preceding)
// record, and an empty file edited.
#include "files/tools/window/records/tests/records_window_fixture.h"

#include "platform/ui/menus/menu.h"

namespace {

using namespace records_testing;


// Fixed-length records: the layout gives no variable flag, and the runs below pass the matching
// f(30).
const Layout kRelative30{kFileRelative, 30};

// The number is part of the content, R2 and 28 dots for 2, so a test can tell which record's bytes
// are shown apart from the record number in the status line.
std::string numbered(int number) {
  std::string record = "R" + std::to_string(number);
  record.resize(30, '.');
  return record;
}

class RecordsRelativeTest : public RecordWindowTest {
 protected:
  // Answers the relative number dialog with `text`.
  void answer_number(const char16_t* text) {
    // A failed assertion leaves only this helper; the step that called it goes on.
    ASSERT_NE(open_dialog(), nullptr);
    ui::type_into_item(open_dialog(), 3101, text);
    ui::click_item(open_dialog(), ui::kOkCommand);
  }
  std::string boxes_since(const std::function<void()>& action) {
    std::remove(box_file_.c_str());
    action();
    return testing_support::read_file(box_file_);
  }
};

// Follows one file through its deletes and its insert. Each step that opens the number dialog ends
// there, and the next step answers it. Record numbers are fixed places: deleting 2 leaves a gap
// and 3 keeps its number, which the later searches and the insert into the gap depend on.
TEST_F(RecordsRelativeTest, SearchInsertAndDeleteByRecordNumber) {
  make("rel.dat", kRelative30, {numbered(1), numbered(2), numbered(3), numbered(4), numbered(5)});
  std::string shown_boxes;
  auto outcome = play(
      fw::FU1EDIT, {"FU1EDIT", "-iRf(30)", path("rel.dat")},
      {[&] {
         EXPECT_EQ(status(), "RELATIVE  RECORD 1  LENGTH 30/30  [HEX]");
         // A relative file has no keys to choose from, so the button does not respond.
         EXPECT_FALSE(click_button(fw::kKeyChoiceCommand));
         EXPECT_FALSE(click_button(fw::kRecordLengthCommand));  // fixed-length records
         command(fw::kSearchCommand);
       },
       [&] { answer_number(u"2"); },
       [&] {
         EXPECT_EQ(record(), numbered(2));
         EXPECT_TRUE(click_button(fw::kDeleteRecordCommand));
         EXPECT_EQ(record(), numbered(3));  // the following record
         EXPECT_EQ(status(), "RELATIVE  RECORD 3  LENGTH 30/30  [HEX]");
         // Clearing the box file before a search leaves only that search's message to compare in
         // the step after the dialog.
         std::remove(box_file_.c_str());
         command(fw::kSearchCommand);
       },
       [&] { answer_number(u"2"); },  // deleted: the next record
       [&] {
         EXPECT_EQ(record(), numbered(3));
         EXPECT_EQ(testing_support::read_file(box_file_),
                   "COBOL FILE UTILITY|warning|normal|No record has this key; the record after it is shown.\n\n");
         std::remove(box_file_.c_str());
         command(fw::kSearchCommand);
       },
       [&] { answer_number(u"9"); },  // beyond the last: the last
       [&] {
         EXPECT_EQ(record(), numbered(5));
         EXPECT_EQ(testing_support::read_file(box_file_),
                   "COBOL FILE UTILITY|warning|normal|No record has this key; the record before it is shown.\n\n");
         command(fw::kDeleteRecordCommand);  // the last record: the one before it
         EXPECT_EQ(record(), numbered(4));
         EXPECT_EQ(shown().record_number, 4u);
         std::remove(box_file_.c_str());
         // The insert takes its bytes from the record on display, here record 4, and asks only for
         // the number.
         command(fw::kInsertCommand);
       },
       [&] {
         answer_number(u"0");  // not a record number: message 1003, the dialog stays
         EXPECT_EQ(testing_support::read_file(box_file_),
                   "COBOL FILE UTILITY|warning|normal|Not correct: relative record number \n\n");
         // This answer goes to the dialog that refused 0, so it belongs to the same step; number 2
         // is free since the delete above.
         answer_number(u"2");
       },
       [&] {
         // Content and number now differ: the bytes are those of record 4, but the record stands
         // at number 2.
         EXPECT_EQ(record(), numbered(4));
         EXPECT_EQ(status(), "RELATIVE  RECORD 2  LENGTH 30/30  [HEX]");
         command(fw::kPreviousCommand);
         EXPECT_EQ(shown().record_number, 1u);
         command(fw::kPreviousCommand);  // before the first: the first again
         EXPECT_EQ(shown().record_number, 1u);
         command(fw::kEditExitCommand);
       }});
  EXPECT_EQ(outcome.result, 0) << outcome.boxes;
  // Read in order of number: 1 is untouched, 2 holds the copy of record 4, 3 and 4 are untouched,
  // and 5 was deleted.
  EXPECT_EQ(records("rel.dat", kRelative30), (Records{numbered(1), numbered(4), numbered(3), numbered(4)}));
}

TEST_F(RecordsRelativeTest, EmptyFileEditedAndBrowsingOffersNoInputModes) {
  make("empty.dat", kRelative30, {});
  auto outcome = play(fw::FU1EDIT, {"FU1EDIT", "-iRf(30)", path("empty.dat")},
                      {[&] {
                         // With no record read the record number is 0, and the status line leaves
                         // out its RECORD part.
                         EXPECT_EQ(status(), "RELATIVE  LENGTH 30/30  [HEX]");
                         EXPECT_EQ(record(), std::string(30, '\0'));
                         command(fw::kCharacterInputCommand);
                         // Three characters replace the first three zero bytes of the empty
                         // record; the other 27 are stored as they are, which the comparison after
                         // the run expects.
                         type("new");
                         command(fw::kInsertCommand);
                       },
                       [&] { answer_number(u"7"); },
                       [&] {
                         EXPECT_EQ(status(), "RELATIVE  RECORD 7  LENGTH 30/30  [CHAR]");
                         command(fw::kEditExitCommand);
                       }});
  EXPECT_EQ(outcome.result, 0) << outcome.boxes;
  // Only the record at number 7 comes back; the unused numbers 1 to 6 yield no records.
  EXPECT_EQ(records("empty.dat", kRelative30), (Records{"new" + std::string(27, '\0')}));

  outcome = play(fw::FU1BROWS, {"FU1BROWS", "-iRf(30)", path("empty.dat")},
                 {[&] {
                    // Browsing starts on the first record that exists, number 7, and its status
                    // line shows no input mode.
                    EXPECT_EQ(status(), "RELATIVE  RECORD 7  LENGTH 30/30");
                    ui::MenuHandle menu = ui::window_menu(window());
                    for (uint32_t id : {402u, 403u}) {
                      // Both flags are masked but only grayed is expected, so a checked item would
                      // fail as well as an enabled one.
                      EXPECT_EQ(ui::menu_item_state(menu, id, ui::MenuBy::kCommand) & (ui::kMenuChecked | ui::kMenuGrayed),
                                ui::kMenuGrayed);
                    }
                    EXPECT_FALSE(ui::choose_window_menu_command(window(), fw::kUpdateCommand));
                    EXPECT_TRUE(ui::choose_window_menu_command(window(), fw::kLeaveCommand));
                  }});
  EXPECT_EQ(outcome.result, 0) << outcome.boxes;
  // Browsing an empty relative file: the first read fails, no window.
  make("none.dat", kRelative30, {});
  // No steps are given because there is no window to play them in. Editing such a file does open a
  // window, as the first run shows, since a record can be inserted there.
  EXPECT_EQ(play(fw::FU1BROWS, {"FU1BROWS", "-iRf(30)", path("none.dat")}, {}).result, -1);
}

}  // namespace
