// Every command dialog's argument vector, as a table of user scripts and
// the vectors the recording commands receive; then the checks that refuse a
// run before the command is called.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "files/tools/window/dialogs/dialog_layouts.h"
#include "files/tools/window/main/main_menu.h"
#include "files/tools/window/tests/main_test_fixture.h"

namespace filetoolwin_testing {
namespace {

using filetoolwin::kBackupCheck;
using filetoolwin::kExtendCheck;
using filetoolwin::kFixedRadio;
using filetoolwin::kIndexedRadio;
using filetoolwin::kInputEdit;
using filetoolwin::kKeysButton;
using filetoolwin::kLengthEdit;
using filetoolwin::kOutputEdit;
using filetoolwin::kOutputIndexedRadio;
using filetoolwin::kOutputLengthEdit;
using filetoolwin::kRelativeRadio;
using filetoolwin::kSequentialFileEdit;
using filetoolwin::kLineSequentialRadio;

// Widens byte by byte, which is right for ASCII only; a multi-byte character in a path would come
// out as several wrong ones.
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A sort key added in the sort key dialog: attribute row, position, length.
std::vector<Step> sort_key(int row, const char16_t* position, const char16_t* length, bool descending) {
  // The row is captured by value because the step runs after this function has returned.
  std::vector<Step> steps{[row](ui::WindowHandle dialog) { ASSERT_TRUE(ui::select_list_item(dialog, 2141, row)); },
                          type(2101, position), type(2111, length)};
  // 2131 ends up as RVRS in the sort option and 2121 as ACND.
  steps.push_back(click(descending ? 2131 : 2121));
  // Adds the entry and leaves the key dialog open, so these steps can be repeated for a second
  // key; the caller's ok() closes it.
  steps.push_back(click(1421));
  return steps;
}

// One run of a dialog and the exact vector expected from it, program name first. The command
// dialog's own OK and Cancel are added by the loop; an ok() inside a row closes a key dialog
// opened on the way.
struct VectorCase {
  const char* name;
  // 604 leads to "-kunicode" and 605 to "-kunicode,BE"; a row with neither runs under Shift JIS,
  // as {105} does.
  std::vector<uint32_t> menu;  // code-set items chosen first, then the command
  std::vector<Step> steps;     // the dialog's fields, before OK
  std::vector<std::string> vector;
};

// The fixture only names the files and creates neither. Recorded commands open nothing, so a path
// that resolves is enough, except where a backup has to be made.
class DialogVectorsTest : public MainWindowTest {
 protected:
  std::string in_ = folder_.file("in.dat");
  std::string out_ = folder_.file("out.dat");
};

TEST_F(DialogVectorsTest, EachDialogBuildsTheVectorOfItsCommand) {
  // Has to come before the first dialog runs; otherwise the real commands would work on these
  // paths.
  record_commands();
  const std::u16string in = wide(in_), out = wide(out_);
  // The input path comes last except in recover, where the file for unrecoverable records follows
  // it. An option holds just the parts that apply: organization S, format v and length 80 give
  // "-iSv(80)", an empty load length gives "-iSv", and an indexed input gives "-iI" even though a
  // format and a length were entered before.
  std::vector<VectorCase> cases{
      {"browse", {105}, {type(kInputEdit, in), type(kLengthEdit, u"80")}, {"FU1BROWS", "-ksjis", "-iSv(80)", in_}},
      {"browse indexed whatever the format and length",
       {105},
       {type(kInputEdit, in), click(kFixedRadio), type(kLengthEdit, u"80"), click(kIndexedRadio)},
       {"FU1BROWS", "-ksjis", "-iI", in_}},
      {"print fixed 120 in Unicode big-endian",
       {605, 107},
       {type(kInputEdit, u"  \"" + in + u"\"  "), click(kFixedRadio), type(kLengthEdit, u"120")},
       {"FU1PRINT", "-kunicode,BE", "-iSf(120)", in_}},
      {"edit relative without backup",
       {604, 106},
       {type(kInputEdit, in), click(kBackupCheck), click(kRelativeRadio), type(kLengthEdit, u"50")},
       {"FU1EDIT", "-kunicode", "-iRv(50)", in_}},
      {"extend line sequential without backup",
       {114},
       {type(kInputEdit, in), click(kBackupCheck), click(kLineSequentialRadio), type(kLengthEdit, u"72")},
       {"FU1EXTND", "-ksjis", "-iLv(72)", in_}},
      {"sort: PIC N() is ASC unless Unicode",
       {108},
       {},
       {"FU1SORT", "-ksjis", "-iSv(80)", "-o" + out_, "-s(0,8,ASC,RVRS)(8,4,AZD,ACND)", in_}},
      {"sort: PIC N() stays UCS in Unicode",
       {604, 108},
       {},
       {"FU1SORT", "-kunicode", "-iSv(80)", "-o" + out_, "-s(0,8,UCS,RVRS)(8,4,AZD,ACND)", in_}},
      {"convert mixed items to text",
       {110},
       {type(kInputEdit, in), type(kOutputEdit, out), click(2202), click(2211), click(2231), click(2232)},
       {"FU1CONV", "-ksjis", "-o" + out_, "-ctchar()txtbin()", in_}},
      {"convert all UCS-2 in Unicode", {604, 110}, {type(kInputEdit, in), type(kOutputEdit, out)},
       {"FU1CONV", "-kunicode", "-o" + out_, "-cballucs2", in_}},
      {"convert all hexadecimal", {110}, {type(kInputEdit, in), type(kOutputEdit, out), click(2213)},
       {"FU1CONV", "-ksjis", "-o" + out_, "-cballtxtbin", in_}},
      {"load indexed with keys",
       {102},
       {type(kInputEdit, in), type(kOutputEdit, out), click(kOutputIndexedRadio), type(kOutputLengthEdit, u"100"),
        click(kKeysButton), type(1801, u"(0,8)"), type(1811, u"D(8,4/20,2)"), click(1421), ok()},
       {"FU1LOAD", "-ksjis", "-iSv", "-dIv(100)k(0,8)kD(8,4/20,2)", "-o" + out_, in_}},
      {"load relative fixed",
       {102},
       {type(kInputEdit, in), type(kOutputEdit, out), click(filetoolwin::kOutputRelativeRadio),
        click(filetoolwin::kOutputFixedRadio), type(kOutputLengthEdit, u"64")},
       {"FU1LOAD", "-ksjis", "-iSv", "-dRf(64)", "-o" + out_, in_}},
      {"unload an indexed file",
       {103},
       {type(kInputEdit, in), type(kOutputEdit, out), click(kIndexedRadio)},
       {"FU1ULOAD", "-iI", "-dSv", "-o" + out_, in_}},
      {"attributes", {104}, {type(kInputEdit, in)}, {"FU1ATTR", in_}},
      {"reorganize", {109}, {type(kInputEdit, in), type(kOutputEdit, out)}, {"FU1REORG", "-o" + out_, in_}},
      {"recover", {101}, {type(kInputEdit, in), type(kSequentialFileEdit, out)}, {"FU1RCVRY", in_, out_}},
      {"copy", {111}, {type(kInputEdit, in), type(kOutputEdit, out)}, {"FU1COPY", "-o" + out_, in_}},
      {"move", {113}, {type(kInputEdit, in), type(kOutputEdit, out)}, {"FU1MOVE", "-o" + out_, in_}},
      {"delete", {112}, {type(kInputEdit, in)}, {"FU1DELET", in_}},
  };
  // The two sort cases add their keys in the sort key dialog.
  for (VectorCase& sort : cases) {
    // 108 is the sort command. Its rows have empty steps in the table and are filled in here,
    // before any case runs.
    if (sort.menu.back() != 108) continue;
    // The keys button comes last because the steps after it act on the key dialog it opens. Keys
    // keep the order in which they are added: row 1 at 0 for 8, descending, then row 2 at 8 for 4,
    // ascending, give "(0,8,ASC,RVRS)(8,4,AZD,ACND)".
    sort.steps = {type(kInputEdit, in), type(kOutputEdit, out), type(kLengthEdit, u"80"), click(kKeysButton)};
    for (auto& step : sort_key(1, u"0", u"8", true)) sort.steps.push_back(step);
    for (auto& step : sort_key(2, u"8", u"4", false)) sort.steps.push_back(step);
    // This OK closes the key dialog; the one the loop appends runs the sort.
    sort.steps.push_back(ok());
  }
  for (const VectorCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    // Recorded vectors and the chosen code set outlive a case, so both are reset here. Without
    // that, a row after one with 604 could still get "-kunicode".
    recorded_vectors().clear();
    choose(filetoolwin::kShiftJisItem);
    // Stops before the last entry, which is the command itself: {604, 106} chooses 604 here and
    // 106 below, {105} chooses nothing here.
    for (size_t i = 0; i + 1 < entry.menu.size(); ++i) ASSERT_TRUE(choose(entry.menu[i]));
    std::vector<Step> steps = entry.steps;
    steps.push_back(ok());
    // A run leaves the dialog open, so it takes a Cancel to end it. The steps must be handed to
    // play before choose opens the dialog that uses them.
    steps.push_back(cancel());
    play(steps);
    ASSERT_TRUE(choose(entry.menu.back()));
    // Asserted rather than expected, since the next line reads the first element.
    ASSERT_EQ(recorded_vectors().size(), 1u);
    EXPECT_EQ(recorded_vectors()[0], entry.vector);
  }
  // The only message on the way is the recovery's question.
  EXPECT_EQ(boxes(), "COBOL FILE UTILITY|warning|normal|RECOVERY: Indexed file: " + in_ +
                         ", File for unrecoverable records: " + out_ + ". Go on?\n\n");
}

TEST_F(DialogVectorsTest, TheDialogStaysOpenAndRunsAgainWithChangedValues) {
  record_commands();
  // One opening of the dialog with three OKs, so anything wrongly kept from an earlier run would
  // show up in a later vector.
  play({type(kInputEdit, wide(in_)), type(kLengthEdit, u"80"), ok(), click(kIndexedRadio), ok(), click(kRelativeRadio),
        check([](ui::WindowHandle dialog) {
          // The kept format is checked again; the length was emptied.
          EXPECT_EQ(ui::send_item_message(dialog, filetoolwin::kVariableRadio, ui::kButtonGetCheckMessage, 0, 0), 1);
          EXPECT_EQ(ui::item_text(dialog, kLengthEdit), u"");
        }),
        type(kLengthEdit, u"9"), ok(), cancel()});
  ASSERT_TRUE(choose(105));
  ASSERT_EQ(recorded_vectors().size(), 3u);
  EXPECT_EQ(recorded_vectors()[0][2], "-iSv(80)");
  EXPECT_EQ(recorded_vectors()[1][2], "-iI");
  // R comes from the last radio, v has survived the indexed run, and 9 was typed anew because the
  // 80 was gone.
  EXPECT_EQ(recorded_vectors()[2][2], "-iRv(9)");
}

TEST_F(DialogVectorsTest, ExtendingAnIndexedFileGivesNoKeysAndTheBackupIsMade) {
  record_commands();
  { std::ofstream(out_) << "the indexed file's bytes"; }
  // The stream above is closed by its block, so the bytes are on disk before the backup copies
  // them. A key is entered before extend is checked, to show that it is dropped and not just
  // impossible to enter.
  play({type(kInputEdit, wide(in_)), type(kOutputEdit, wide(out_)), click(kOutputIndexedRadio), click(kKeysButton),
        type(1801, u"(0,8)"), ok(), click(kExtendCheck), check([](ui::WindowHandle dialog) {
          EXPECT_FALSE(ui::window_enabled(ui::dialog_item(dialog, kKeysButton)));
          EXPECT_FALSE(ui::window_enabled(ui::dialog_item(dialog, kOutputLengthEdit)));
          // No step clicked the backup box: the load dialog opens without a backup, and checking
          // extend turned it on.
          EXPECT_EQ(ui::send_item_message(dialog, kBackupCheck, ui::kButtonGetCheckMessage, 0, 0), 1);
        }),
        ok(), cancel()});
  ASSERT_TRUE(choose(102));
  ASSERT_EQ(recorded_vectors().size(), 1u);
  // The description shrinks to "-dI", with neither a length nor the "(0,8)" entered earlier, and
  // "-e" stands between the output and the input.
  EXPECT_EQ(recorded_vectors()[0],
            (std::vector<std::string>{"FU1LOAD", "-ksjis", "-iSv", "-dI", "-o" + out_, "-e", in_}));
  // The backup is taken of the output file, the one being extended, and its name replaces "dat"
  // with "bak".
  EXPECT_EQ(testing_support::read_file(folder_.file("out.bak")), "the indexed file's bytes");
}

// A dialog filled in so that one check fails. The loop adds the box's title and style to the text
// and compares the whole record, so a second box would fail the case too.
struct Refusal {
  const char* name;
  uint32_t command;
  std::vector<Step> steps;
  std::string box;  // the message box's text
};

TEST_F(DialogVectorsTest, RefusedFieldsShowTheirMessageAndRunNothing) {
  record_commands();
  // The file must exist because make_backup looks for a missing file before it compares names.
  // Upper case makes the derived "DATA.bak" differ from it in case alone.
  std::string bak = folder_.file("DATA.BAK");
  { std::ofstream(bak) << "x"; }
  // Each row fills in what earlier checks ask for, so that the check it is meant for is reached.
  // The two edit rows leave the backup box alone, as it is checked when that dialog opens.
  std::vector<Refusal> refusals{
      {"no input name", 105, {}, "Enter the file."},
      {"an empty length", 105, {type(kInputEdit, wide(in_)), click(kFixedRadio)}, "Enter the maximum record length."},
      {"an empty print length", 107, {type(kInputEdit, wide(in_)), click(kFixedRadio)}, "Enter record length."},
      {"no sort keys", 108, {type(kInputEdit, wide(in_)), type(kOutputEdit, wide(out_)), type(kLengthEdit, u"8")},
       "Enter the sort keys."},
      {"mixed without items", 110, {type(kInputEdit, wide(in_)), type(kOutputEdit, wide(out_)), click(2211)},
       "Enter the conversion items."},
      {"editing a BAK file with backup", 106, {type(kInputEdit, wide(bak)), type(kLengthEdit, u"1")},
       "The file " + bak + " has the backup's extension; no backup can be made of it."},
      {"editing a missing file with backup", 106, {type(kInputEdit, wide(in_)), type(kLengthEdit, u"1")},
       "The file " + in_ + " is not found."},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    // Clears the boxes of the previous row, since the record otherwise grows from run to run.
    std::remove(box_file_.c_str());
    std::vector<Step> steps = refusal.steps;
    steps.push_back(ok());
    steps.push_back(cancel());
    play(steps);
    // True means the menu command was handled, not that a run took place; it holds for these
    // refused runs as well.
    ASSERT_TRUE(choose(refusal.command));
    EXPECT_EQ(boxes(), "COBOL FILE UTILITY|warning|normal|" + refusal.box + "\n\n");
  }
  // The recorder is not cleared between rows, so this one check covers them all.
  EXPECT_TRUE(recorded_vectors().empty());
  EXPECT_EQ(testing_support::read_file(bak), "x");
}

TEST_F(DialogVectorsTest, TheRecoveryRunsOnlyWhenTheUserConfirms) {
  record_commands();
  // Answers the question with Cancel. Without this setting the same fields do run FU1RCVRY, as the
  // recover row of the vector table shows.
  testing_support::ScopedEnv answer("COBPLAT_MSGBOX_ANSWER", "CANCEL");
  play({type(kInputEdit, wide(in_)), type(kSequentialFileEdit, wide(out_)), ok(), cancel()});
  ASSERT_TRUE(choose(101));
  EXPECT_TRUE(recorded_vectors().empty());
  EXPECT_EQ(boxes(), "COBOL FILE UTILITY|warning|normal|RECOVERY: Indexed file: " + in_ +
                         ", File for unrecoverable records: " + out_ + ". Go on?\n\n");
}

TEST_F(DialogVectorsTest, TheChooseButtonsPutTheChosenPathIntoTheirFields) {
  record_commands();
  std::string dialogs = folder_.file("dialogs");
  testing_support::ScopedEnv record("COBPLAT_DIALOG_FILE", dialogs.c_str());
  // Both choosers get this one answer, which is why the expected vector has the same path as
  // output and input.
  testing_support::ScopedEnv answer("COBPLAT_OPEN_ANSWER", in_.c_str());
  play({click(filetoolwin::kInputChoose), click(filetoolwin::kOutputChoose), ok(), cancel()});
  ASSERT_TRUE(choose(filetoolwin::kReorganizeCommand));
  ASSERT_EQ(recorded_vectors().size(), 1u);
  EXPECT_EQ(recorded_vectors()[0], (std::vector<std::string>{"FU1REORG", "-o" + in_, in_}));
  // One line for each chooser opened, both with the same "*.*" pattern.
  EXPECT_EQ(testing_support::read_file(dialogs), "open||*.*|*.*||\nopen||*.*|*.*||\n");
}

TEST_F(DialogVectorsTest, ACommandNobodyRegisteredIsReportedNotCalled) {
  // Takes away this command's entry alone. The fields are still filled in correctly, so the run
  // passes the dialog's checks and fails only when the command is looked up.
  replace("FU1PRINT", nullptr);
  play({type(kInputEdit, wide(in_)), type(kLengthEdit, u"80"), ok(), cancel()});
  ASSERT_TRUE(choose(107));
  EXPECT_EQ(boxes(), "COBOL FILE UTILITY|warning|normal|The utility failed: internal error FU1PRINT.\n\n");
}

}  // namespace
}  // namespace filetoolwin_testing
