// The record window on indexed files: the key of reference typed into the
// record and searched for, its bytes highlighted, records deleted and
// inserted; the file checked afterwards by the file manager's verifier.
#include "files/tools/window/records/tests/records_window_fixture.h"

#include "files/tools/window/program/owner_window.h"
#include "files/tools/window/program/program_state.h"
#include "platform/ui/common_dialogs/html_help.h"
#include "platform/ui/windows/window_parents.h"

namespace {

using namespace records_testing;


// A 4-byte prime key and a 3-byte alternate key with duplicates.
const Layout kKeyed20{kFileIndexed, 20, 0, {{0, 4, 0}, {4, 3, kKeyDuplicates}}};

std::string keyed(const char* key, const char* alternate) { return std::string(key) + alternate + "-record-....."; }

const char kNextShown[] = "COBOL FILE UTILITY|warning|normal|No record has this key; the record after it is shown.\n\n";
const char kPreviousShown[] =
    "COBOL FILE UTILITY|warning|normal|No record has this key; the record before it is shown.\n\n";

TEST_F(RecordWindowTest, BrowsingSearchesForTheKeyTypedIntoTheRecord) {
  make("keys.idx", kKeyed20, {keyed("0001", "AAA"), keyed("0003", "BBB"), keyed("0005", "CCC")});
  std::string before = testing_support::read_file(path("keys.idx"));
  ui::register_class(ui::WindowClass{u"RecordsOwner", &ui::default_window_procedure, 0, 0, nullptr, {}});
  ui::WindowHandle owner = ui::create_window(u"RecordsOwner", u"owner", 0, nullptr);
  fw::set_current_owner_window(owner);
  auto outcome = play(
      fw::FU1BROWS, {"FU1BROWS", "-iI", path("keys.idx")},
      {[&] {
         EXPECT_EQ(status(), "INDEXED  LENGTH 20/20  [HEX]");
         EXPECT_EQ(record(), keyed("0001", "AAA"));
         // The prime key's bytes are highlighted: their hexadecimal cells
         // with the blanks between them, and their characters.
         std::string colours = ui::surface_colour_rows(window()).at(4);
         EXPECT_EQ(colours.substr(8, 14), "whhhhhhhhhhhww");
         EXPECT_EQ(colours.substr(56, 6), "whhhhw");
         EXPECT_EQ(ui::surface_colour_rows(window()).at(3).substr(0, 73), std::string(73, 'i'));
         // Outside the key typing beeps and changes nothing.
         for (int i = 0; i < 4; ++i) command(fw::kCaretRightCommand);
         uint32_t beeped = beeps();
         type("41");
         EXPECT_EQ(beeps(), beeped + 2);
         EXPECT_EQ(record(), keyed("0001", "AAA"));
         for (int i = 0; i < 4; ++i) command(fw::kCaretLeftCommand);
         type("30303034");  // "0004", between two keys
         EXPECT_EQ(record().substr(0, 4), "0004");
         std::remove(box_file_.c_str());
         EXPECT_TRUE(click_button(fw::kSearchCommand));
         EXPECT_EQ(record(), keyed("0005", "CCC"));
         EXPECT_EQ(testing_support::read_file(box_file_), kNextShown);
       },
       [&] {
         command(fw::kScrollTopCommand);  // nothing to scroll: a beep
         ui::send_message(window(), ui::kLeftButtonDownMessage, 0,
                          ui::mouse_position(shown().dump_area.left + 9 * shown().char_width, shown().dump_area.top));
         EXPECT_EQ(shown().caret_offset, 0);
         type("30303039");  // "0009", beyond the last key
         std::remove(box_file_.c_str());
         command(fw::kSearchCommand);
         EXPECT_EQ(record(), keyed("0005", "CCC"));
         EXPECT_EQ(testing_support::read_file(box_file_), kPreviousShown);
         command(fw::kPreviousCommand);
         EXPECT_EQ(record(), keyed("0003", "BBB"));
         command(fw::kLastCommand);
         command(fw::kNextCommand);  // at the end: the last record again
         EXPECT_EQ(record(), keyed("0005", "CCC"));
         command(fw::kFirstCommand);
         EXPECT_EQ(record(), keyed("0001", "AAA"));
         // The key choice dialog: the alternate key, then its first record.
         EXPECT_TRUE(click_button(fw::kKeyChoiceCommand));
       },
       [&] {
         EXPECT_TRUE(ui::select_list_item(open_dialog(), 1812, 1));
         EXPECT_TRUE(ui::click_item(open_dialog(), ui::kOkCommand));
       },
       [&] {
         EXPECT_EQ(shown().key_of_reference, 1);
         EXPECT_EQ(record(), keyed("0001", "AAA"));
         command(fw::kNextCommand);
         EXPECT_EQ(record(), keyed("0003", "BBB"));
         std::string colours = ui::surface_colour_rows(window()).at(4);
         EXPECT_EQ(colours.substr(20, 10), "whhhhhhhhw");  // bytes 4 to 6
         ui::clear_help_requests();
         fw::program_state().help_file = "/opt/filetool.chm";
         command(fw::kWindowHelpCommand);
         fw::program_state().help_file.clear();
         ASSERT_EQ(ui::help_requests().size(), 1u);
         EXPECT_EQ(ui::help_requests()[0].topic, 33u);
         // The owner is disabled while the window runs.
         EXPECT_FALSE(ui::window_enabled(owner));
         command(fw::kLeaveCommand);
       }});
  EXPECT_EQ(outcome.result, 0) << outcome.boxes;
  EXPECT_EQ(testing_support::read_file(path("keys.idx")), before);
  EXPECT_TRUE(ui::window_enabled(owner));
  EXPECT_EQ(fw::current_owner_window(), owner);
  ui::destroy_window(owner);
  fw::set_current_owner_window(nullptr);
}

TEST_F(RecordWindowTest, EditingDeletesTheLastRecordAndInsertsAndRewritesByKey) {
  make("keys.idx", kKeyed20, {keyed("0001", "AAA"), keyed("0003", "BBB"), keyed("0005", "CCC")});
  auto outcome = play(fw::FU1EDIT, {"FU1EDIT", "-iI", path("keys.idx")},
                      {[&] {
                         EXPECT_EQ(status(), "INDEXED  LENGTH 20/20  [HEX]");
                         EXPECT_TRUE(fw::record_command_enabled(shown(), fw::kUpdateCommand));
                         // Fixed-length records keep their length.
                         EXPECT_FALSE(click_button(fw::kRecordLengthCommand));
                         command(fw::kLastCommand);
                         EXPECT_EQ(record(), keyed("0005", "CCC"));
                         EXPECT_TRUE(click_button(fw::kDeleteRecordCommand));
                         EXPECT_EQ(record(), keyed("0003", "BBB"));  // the new last record
                         EXPECT_EQ(shown().record_number, 1u);
                       },
                       [&] {
                         // A new record from the one shown: key "0004".
                         command(fw::kCharacterInputCommand);
                         EXPECT_EQ(status(), "INDEXED  LENGTH 20/20  [CHAR]");
                         for (int i = 0; i < 3; ++i) command(fw::kCaretRightCommand);
                         type("4ZZZ");
                         EXPECT_TRUE(click_button(fw::kInsertCommand));
                         EXPECT_EQ(record(), keyed("0004", "ZZZ"));
                         // And rewritten with another alternate key.
                         for (int i = 0; i < 3; ++i) command(fw::kCaretLeftCommand);
                         type("Y");
                         EXPECT_TRUE(click_button(fw::kUpdateCommand));
                         // A rewrite spends the current record.
                         EXPECT_FALSE(fw::record_command_enabled(shown(), fw::kUpdateCommand));
                         command(fw::kEditExitCommand);
                       }});
  EXPECT_EQ(outcome.result, 0) << outcome.boxes;
  EXPECT_EQ(outcome.boxes, "");
  EXPECT_EQ(records("keys.idx", kKeyed20),
            (Records{keyed("0001", "AAA"), keyed("0003", "BBB"), keyed("0004", "YZZ")}));
  EXPECT_EQ(records("keys.idx", kKeyed20, 1),
            (Records{keyed("0001", "AAA"), keyed("0003", "BBB"), keyed("0004", "YZZ")}));
  EXPECT_EQ(tree_check("keys.idx"), "sound 3");
}

TEST_F(RecordWindowTest, AnEmptyIndexedFileOpensOnAnEmptyRecordReadyForInsert) {
  make("empty.idx", kKeyed20, {});
  auto outcome = play(fw::FU1EDIT, {"FU1EDIT", "-iI", path("empty.idx")},
                      {[&] {
                         EXPECT_EQ(shown().record_number, 0u);
                         EXPECT_EQ(record(), std::string(20, '\0'));
                         EXPECT_FALSE(fw::record_command_enabled(shown(), fw::kUpdateCommand));
                         type("3030303741424344");
                         command(fw::kInsertCommand);
                         EXPECT_EQ(record().substr(0, 8), "0007ABCD");
                         command(fw::kEditExitCommand);
                       }});
  EXPECT_EQ(outcome.result, 0);
  // The start on the empty file told its end of file before the window opened.
  EXPECT_NE(outcome.boxes, "");
  EXPECT_EQ(records("empty.idx", kKeyed20), (Records{"0007ABCD" + std::string(12, '\0')}));
  EXPECT_EQ(tree_check("empty.idx"), "sound 1");
}

}  // namespace
