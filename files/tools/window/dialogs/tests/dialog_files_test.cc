// Each command dialog once on real files, through the real commands: a
// text file converted to records, sorted, loaded into an indexed file,
// reorganized, its attributes shown, recovered, unloaded and converted
// back to text, then copied, moved and deleted. The text that comes out is
// pinned byte for byte; GnuCOBOL reads that file and finds the records in
// the order of its own SORT (cobc/window_files.cbl, cobc/generate.sh).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/tools/window/dialogs/dialog_layouts.h"
#include "files/tools/window/main/main_menu.h"
#include "files/tools/window/tests/main_test_fixture.h"
#include "testing/tree_paths.h"

namespace filetoolwin_testing {
namespace {

using namespace filetoolwin;

std::string pinned(const std::string& name) {
  return testing_support::in_source("files/tools/window/dialogs/tests/cobc/" + name);
}
std::u16string as_wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class DialogFilesTest : public MainWindowTest {
 protected:
  // One run of a dialog; the message boxes it showed.
  std::string run(uint32_t command, std::vector<Step> steps) {
    std::remove(box_file_.c_str());
    steps.push_back(ok());
    steps.push_back(cancel());
    play(steps);
    EXPECT_TRUE(choose(command));
    return boxes();
  }
  std::u16string file(const std::string& name) { return as_wide(folder_.file(name)); }
};

TEST_F(DialogFilesTest, EveryDialogOnRealFilesEndsInTheTextGnuCobolSorts) {
  std::filesystem::copy_file(pinned("records.txt"), folder_.file("records.txt"));
  run(kConvertCommand, {type(kInputEdit, file("records.txt")), type(kOutputEdit, file("records.dat"))});
  ASSERT_TRUE(std::filesystem::exists(folder_.file("records.dat"))) << boxes();

  run(kSortCommand, {type(kInputEdit, file("records.dat")), type(kLengthEdit, u"12"), type(kOutputEdit, file("sorted.dat")),
                     click(kKeysButton),
                     [](ui::WindowHandle dialog) { ASSERT_TRUE(ui::select_list_item(dialog, 2141, 0)); },
                     type(2101, u"0"), type(2111, u"4"), click(2131), click(1421), ok()});
  ASSERT_TRUE(std::filesystem::exists(folder_.file("sorted.dat"))) << boxes();
  run(kConvertCommand, {type(kInputEdit, file("sorted.dat")), type(kOutputEdit, file("sorted.txt")),
                        click(kSequentialToTextRadio)});

  run(kLoadCommand, {type(kInputEdit, file("sorted.dat")), type(kOutputEdit, file("sorted.idx")),
                     click(kOutputIndexedRadio), type(kOutputLengthEdit, u"12"), click(kKeysButton),
                     type(1801, u"(0,4)"), ok()});
  ASSERT_TRUE(std::filesystem::exists(folder_.file("sorted.idx"))) << boxes();

  run(kReorganizeCommand, {type(kInputEdit, file("sorted.idx")), type(kOutputEdit, file("reorganized.idx"))});
  ASSERT_TRUE(std::filesystem::exists(folder_.file("reorganized.idx"))) << boxes();

  EXPECT_EQ(run(kAttributesCommand, {type(kInputEdit, file("reorganized.idx"))}), "");

  std::string recovery = run(kRecoverCommand, {type(kInputEdit, file("reorganized.idx")),
                                               type(kSequentialFileEdit, file("unrecoverable.dat"))});
  EXPECT_NE(recovery.find("Go on?"), std::string::npos) << recovery;

  run(kUnloadCommand, {type(kInputEdit, file("reorganized.idx")), click(kIndexedRadio),
                       type(kOutputEdit, file("unloaded.dat"))});
  ASSERT_TRUE(std::filesystem::exists(folder_.file("unloaded.dat"))) << boxes();

  run(kConvertCommand, {type(kInputEdit, file("unloaded.dat")), type(kOutputEdit, file("final.txt")),
                        click(kSequentialToTextRadio)});
  ASSERT_TRUE(std::filesystem::exists(folder_.file("final.txt"))) << boxes();
  // The texts are the pinned files GnuCOBOL read: the sort's in the order
  // of GnuCOBOL's SORT of the same input, the indexed file's by its key.
  EXPECT_EQ(testing_support::read_file(folder_.file("sorted.txt")), testing_support::read_file(pinned("window-sorted.txt")));
  EXPECT_EQ(testing_support::read_file(folder_.file("final.txt")), testing_support::read_file(pinned("window-final.txt")));
  std::vector<std::string> sorted_read, final_read;
  std::vector<std::string>* reading = nullptr;
  for (const std::string& line : lines_of(pinned("gnucobol_reads.txt"))) {
    if (line == "SORTED") reading = &sorted_read;
    else if (line == "FINAL") reading = &final_read;
    else if (line.front() == '[' && reading != nullptr) reading->push_back(line.substr(1, line.size() - 2));
  }
  // GnuCOBOL drops a line's trailing spaces; its records are 12 bytes.
  std::vector<std::string> gnucobol_sorted = lines_of(pinned("gc-sorted.txt"));
  ASSERT_EQ(gnucobol_sorted.size(), 10u);
  for (std::string& record : gnucobol_sorted) record.resize(12, ' ');
  EXPECT_EQ(sorted_read, gnucobol_sorted);
  EXPECT_EQ(final_read, std::vector<std::string>(gnucobol_sorted.rbegin(), gnucobol_sorted.rend()));

  run(kCopyCommand, {type(kInputEdit, file("final.txt")), type(kOutputEdit, file("copy.txt"))});
  EXPECT_EQ(testing_support::read_file(folder_.file("copy.txt")), testing_support::read_file(folder_.file("final.txt")));
  run(kMoveCommand, {type(kInputEdit, file("copy.txt")), type(kOutputEdit, file("moved.txt"))});
  EXPECT_FALSE(std::filesystem::exists(folder_.file("copy.txt")));
  EXPECT_EQ(testing_support::read_file(folder_.file("moved.txt")), testing_support::read_file(folder_.file("final.txt")));
  run(kDeleteCommand, {type(kInputEdit, file("moved.txt"))});
  EXPECT_FALSE(std::filesystem::exists(folder_.file("moved.txt")));
}

}  // namespace
}  // namespace filetoolwin_testing
