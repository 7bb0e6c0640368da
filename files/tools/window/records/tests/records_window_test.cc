// The record window driven with messages: what it paints, where the caret
// goes, what typing stores, and the refusals that beep.
#include "files/tools/window/records/tests/records_window_fixture.h"


namespace {

using namespace records_testing;



TEST_F(RecordWindowTest, ShortRecordShowsBlanksToTheMaximumAndTheCaretStopsAtItsLastByte) {
  make("seq.dat", kVariable80, {"ABCDEFGHIJKLMNOPQRST", "second"});
  // The contents are read before the run and compared at the end, since browsing must leave the
  // file as it was.
  Records before = records("seq.dat", kVariable80);
  auto outcome = play(fw::FU1BROWS, {"FU1BROWS", "-iSv(80)", path("seq.dat")},
                      {[&] {
                         EXPECT_EQ(status(), "SEQUENTIAL  RECORD 1  LENGTH 20/80");
                         EXPECT_EQ(rows().at(3),
                                   "[OFFSET] +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F 0123456789ABCDEF");
                         EXPECT_EQ(dump_row(0),
                                   "00000000 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 ABCDEFGHIJKLMNOP");
                         EXPECT_EQ(dump_row(1), "00000010 51 52 53 54                                     QRST");
                         // The fifth line covers bytes 64 to 79, all past the 20 held, so only its
                         // offset remains once rows() drops the blanks at the end. A maximum of 80
                         // gives exactly five such lines.
                         EXPECT_EQ(dump_row(4), "00000040");
                         EXPECT_EQ(dump_row(5), "");  // drawing stops at the maximum length
                         for (int i = 0; i < 30; ++i) command(fw::kCaretRightCommand);
                         EXPECT_EQ(shown().caret_offset, 19);
                         command(fw::kCaretDownCommand);  // 35 lies beyond the record
                         EXPECT_EQ(shown().caret_offset, 19);
                         // One line up from 19 is 3, which shows that the refused step down left
                         // the caret where it was.
                         command(fw::kCaretUpCommand);
                         EXPECT_EQ(shown().caret_offset, 3);
                         // The offset takes 9 columns and each byte 3, so byte 3 starts at column
                         // 18.
                         EXPECT_EQ(ui::caret().x, shown().dump_area.left + (9 + 3 * 3) * shown().char_width);
                       },
                       [&] {
                         // Browsing a sequential file takes no typing.
                         uint32_t beeped = beeps();
                         type("4");
                         EXPECT_EQ(beeps(), beeped + 1);
                         command(fw::kNextCommand);
                         EXPECT_EQ(status(), "SEQUENTIAL  RECORD 2  LENGTH 6/80");
                         // The caret keeps its offset when the next record is shown; 3 still lies
                         // within the 6 bytes of this one.
                         EXPECT_EQ(shown().caret_offset, 3);
                         // This call returns only after the dialog has ended. The dialog's own
                         // loop plays the next step while this one is still running, so the
                         // command has to come last here.
                         command(fw::kRecordAboutCommand);
                       },
                       [&] {
                         ASSERT_NE(open_dialog(), nullptr);
                         EXPECT_EQ(ui::dialog_owner(open_dialog()), window());
                         ui::click_item(open_dialog(), ui::kOkCommand);
                       },
                       [&] {
                         // This step runs from the record window's loop again, after the command
                         // that opened the dialog has returned.
                         EXPECT_EQ(open_dialog(), nullptr);
                         command(fw::kLeaveCommand);
                       }});
  EXPECT_EQ(outcome.result, 0) << outcome.boxes;
  EXPECT_EQ(outcome.boxes, "");
  EXPECT_EQ(records("seq.dat", kVariable80), before);
}

}  // namespace
