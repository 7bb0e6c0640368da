// Fields beyond their areas: full paths over 1,040 characters, option texts
// and key lists that would not fit, lengths longer than the edit takes; and
// a mutation run over every dialog's fields. Each ends in a message and
// never writes past an area (the sanitizer build checks) or touches a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "files/tools/window/dialogs/argument_vectors.h"
#include "files/tools/window/dialogs/command_request.h"
#include "files/tools/window/dialogs/dialog_layouts.h"
#include "files/tools/window/main/main_menu.h"
#include "files/tools/window/tests/main_test_fixture.h"

namespace filetoolwin_testing {
namespace {

using namespace filetoolwin;

std::u16string wide_text_of(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// An absolute path of exactly `length` characters under `folder`.
std::string path_of_length(const std::string& folder, size_t length) {
  std::string path = folder;
  while (path.size() + 1 < length) {
    size_t part = std::min<size_t>(200, length - path.size() - 1);
    path += "/" + std::string(part, 'p');
  }
  return path;
}

class DialogLimitsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    record_commands();
  }
  // Runs one dialog with `steps`, then OK and Cancel; the boxes it showed.
  std::string run(uint32_t command, std::vector<Step> steps) {
    std::remove(box_file_.c_str());
    steps.push_back(ok());
    steps.push_back(cancel());
    play(steps);
    EXPECT_TRUE(choose(command));
    return boxes();
  }
  std::string box(const std::string& text) { return "COBOL FILE UTILITY|warning|normal|" + text + "\n\n"; }
  std::string in_ = folder_.file("in.dat");
};

TEST_F(DialogLimitsTest, FullPathsBeyondTheirAreaAreRefusedWithTheFieldsCaption) {
  std::string longest = path_of_length(folder_.path().string(), kPathSize - 1);
  std::string too_long = longest + "x";
  // A relative name whose full path passes the limit only with the folder.
  std::string relative(kPathSize - 10, 'r');
  EXPECT_EQ(run(kAttributesCommand, {put(kInputEdit, wide_text_of(too_long))}), box("Not correct: the file " + too_long));
  EXPECT_EQ(run(kAttributesCommand, {put(kInputEdit, wide_text_of(relative))}), box("Not correct: the file " + relative));
  EXPECT_EQ(run(kCopyCommand, {put(kInputEdit, wide_text_of(in_)), put(kOutputEdit, wide_text_of(too_long))}),
            box("Not correct: The file name " + too_long));
  EXPECT_TRUE(recorded_vectors().empty());
  // The longest path fits its area, but not behind "-o" in the output
  // option's 1,040 characters.
  EXPECT_EQ(run(kReorganizeCommand, {put(kInputEdit, wide_text_of(in_)), put(kOutputEdit, wide_text_of(longest))}),
            box("Not correct: the file " + longest));
  EXPECT_TRUE(recorded_vectors().empty());
  EXPECT_EQ(run(kAttributesCommand, {put(kInputEdit, wide_text_of(longest))}), "");
  ASSERT_EQ(recorded_vectors().size(), 1u);
  EXPECT_EQ(recorded_vectors()[0][1], longest);
}

TEST_F(DialogLimitsTest, OptionTextsAndKeyListsBeyondTheirAreasAreRefused) {
  // One index key of 4,093 characters fits the key list (4,096 bytes with
  // both terminators) but not the output description behind "-dIv(1)k".
  std::u16string key(4093, u'9');
  EXPECT_EQ(run(kLoadCommand, {put(kInputEdit, wide_text_of(in_)), put(kOutputEdit, wide_text_of(in_ + ".idx")),
                               click(kOutputIndexedRadio), type(kOutputLengthEdit, u"1"), click(kKeysButton),
                               put(1801, key), ok()}),
            box("Not correct: KEY INFORMATION "));
  // Mixed items longer than the conversion option's 2,064 characters.
  EXPECT_EQ(run(kConvertCommand, {put(kInputEdit, wide_text_of(in_)), put(kOutputEdit, wide_text_of(in_ + ".txt")),
                                  click(kMixedRadio), put(kItemsEdit, std::u16string(3000, u'c'))}),
            box("Not correct: the conversion items "));
  // A length longer than the edit's five characters.
  EXPECT_EQ(run(kBrowseCommand, {put(kInputEdit, wide_text_of(in_)), put(kLengthEdit, u"1234567")}),
            box("Not correct: the maximum record length 1234567"));
  EXPECT_TRUE(recorded_vectors().empty());
}

TEST(ArgumentVectorAreasTest, AnOptionThatDoesNotFitLeavesItsAreaEmptyAndNoVector) {
  auto request = std::make_unique<CommandRequest>();
  std::strcpy(request->input_path, "/in");
  std::strcpy(request->output_organization, "I");
  std::strcpy(request->output_format, "v");
  // Key entries that fill the list: each gains a "k" in the description.
  std::vector<std::string> keys(800, "(1,2)");
  char* at = request->index_keys;
  for (const std::string& entry : keys) {
    std::memcpy(at, entry.c_str(), entry.size() + 1);
    at += entry.size() + 1;
  }
  *at = '\0';
  VectorResult result = build_argument_vector(CommandKind::kLoad, *request);
  EXPECT_FALSE(result.built);
  EXPECT_EQ(result.problem.message, 1003);
  EXPECT_EQ(request->output_description[0], '\0');
  EXPECT_EQ(request->argument_count, 0);
  EXPECT_EQ(request->arguments[0], nullptr);
  // Letters without terminators are read within their areas only.
  std::memset(request->input_organization, 'S', kLetterSize);
  std::memset(request->input_format, 'v', kLetterSize);
  std::memset(request->input_length, '7', kLetterSize);
  EXPECT_TRUE(build_argument_vector(CommandKind::kBrowse, *request).built);
  EXPECT_EQ(std::string(request->input_option), "-i" + std::string(15, 'S') + std::string(15, 'v') + "(" +
                                                    std::string(15, '7') + ")");
}

// Texts a user or a paste could put into a field.
std::u16string mutated_text(std::mt19937& random) {
  static const std::vector<std::u16string> pieces{
      u"", u" ", u"\"", u"'", u"*", u"?", u"*.*", u"..", u"/", u"\\", u"名前", u"(", u")", u",", u"N", u"D",
      u"k", u"-o", u"12345", u"99999999999", u"0", u"-1", u"a.bak", u"\t", u"%1%2%s%n"};
  std::u16string text;
  int count = std::uniform_int_distribution<int>(0, 6)(random);
  for (int i = 0; i < count; ++i) {
    if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
      text += std::u16string(std::uniform_int_distribution<size_t>(500, 5000)(random), u'a');
    } else {
      text += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
    }
  }
  return text;
}

TEST_F(DialogLimitsTest, MutatedFieldsEndInAMessageOrARunAndTouchNoFile) {
  // Relative names resolve in an empty folder of their own, which stays empty.
  testing_support::TempDir work;
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(work.path());
  std::mt19937 random(77);
  const uint32_t commands[] = {kRecoverCommand, kLoadCommand,    kUnloadCommand,  kAttributesCommand, kBrowseCommand,
                               kEditCommand,    kPrintCommand,   kSortCommand,    kReorganizeCommand, kConvertCommand,
                               kCopyCommand,    kDeleteCommand,  kMoveCommand,    kExtendCommand};
  const uint32_t fields[] = {kInputEdit, kOutputEdit, kSequentialFileEdit, kLengthEdit, kOutputLengthEdit, kItemsEdit};
  const uint32_t clicks[] = {kIndexedRadio, kFixedRadio,  kRelativeRadio, kMixedRadio, kOutputIndexedRadio,
                             kExtendCheck,  kBackupCheck, kCharacterItemButton};
  testing_support::ScopedEnv answer("COBPLAT_MSGBOX_ANSWER", "OK");
  for (int round = 0; round < 300; ++round) {
    uint32_t command = commands[round % std::size(commands)];
    std::vector<Step> steps;
    for (uint32_t field : fields) {
      std::u16string text = mutated_text(random);
      steps.push_back([field, text](ui::WindowHandle dialog) {
        if (ui::dialog_item(dialog, field) != nullptr) ui::set_item_text(dialog, field, text);
      });
    }
    uint32_t clicked = clicks[std::uniform_int_distribution<size_t>(0, std::size(clicks) - 1)(random)];
    steps.push_back([clicked](ui::WindowHandle dialog) { ui::click_item(dialog, clicked); });
    size_t runs_before = recorded_vectors().size();
    std::string shown = run(command, steps);
    bool ran = recorded_vectors().size() > runs_before;
    EXPECT_TRUE(ran || !shown.empty()) << "round " << round << ": neither a message nor a run";
    if (ran) {
      for (const std::string& argument : recorded_vectors().back()) EXPECT_LT(argument.size(), kDescriptionSize);
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(work.path()));
  std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace filetoolwin_testing
