// The file-name dialog driven by the user's actions; its message boxes are
// read from COBPLAT_MSGBOX_FILE and answered by COBPLAT_MSGBOX_ANSWER.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "platform/ui/dialogs/dialog.h"
#include "platform/profile/tests/profile_test_support.h"
#include "setup/dbconnsetup/tool/file_name_dialog.h"
#include "testing/scoped_env.h"

namespace {

using namespace dbconnsetup;
using namespace profile_testing;
namespace ui = platform::ui;
using testing_support::ScopedEnv;

class FileNameDialogTest : public testing::Test {
 protected:
  void SetUp() override { dialog_ = ui::create_dialog(file_name_dialog_template(), &file_name_dialog_procedure,
                                                      nullptr, reinterpret_cast<intptr_t>(&state_)); }
  void TearDown() override { ui::destroy_window(dialog_); }

  // Types the name and presses OK; the boxes shown, one line each.
  std::string press_ok(const std::u16string& name, const char* answer = nullptr) {
    std::optional<ScopedEnv> box_answer;
    if (answer != nullptr) box_answer.emplace("COBPLAT_MSGBOX_ANSWER", answer);
    put_bytes(boxes_, "");
    EXPECT_TRUE(ui::type_into_item(dialog_, kFileNameEdit, name));
    EXPECT_TRUE(ui::click_item(dialog_, ui::kOkCommand));
    return bytes_of(boxes_);
  }

  testing_support::TempDir dir_;
  std::string boxes_ = dir_.file("boxes.txt");
  ScopedEnv box_file_{"COBPLAT_MSGBOX_FILE", boxes_.c_str()};
  ScopedEnv code_page_{"COBPLAT_ANSI_CODEPAGE", "932"};
  ToolState state_;
  ui::WindowHandle dialog_ = nullptr;
};

const char kCreateQuestion[] =
    "Determination of character-code|warning|normal|There is not specified file. A new file will be created.\n\n"
    "Would you like to create ANSI code page file?\n\n  [YES] ANSI code page file is created.\n  [NO]  "
    "UTF-8(with BOM) file is created.\n";
const char kCreated[] = "Message|information|normal|Created new file.\n";

TEST_F(FileNameDialogTest, EmptyNameAsksForOne) {
  EXPECT_EQ(press_ok(u""), "Message|warning|normal|Please specify file name.\n");
  EXPECT_TRUE(state_.filePath.empty());
}

TEST_F(FileNameDialogTest, QuotedNameWithBlanksOpensTheBareFile) {
  std::string path = dir_.file("odbc file.inf");
  put_bytes(path, "[S]\nk=v\n");
  EXPECT_EQ(press_ok(u"  \"" + wide(path) + u"\"  "), "");
  EXPECT_EQ(state_.filePath, wide(path));
  EXPECT_EQ(state_.fileCodePage, 0);
  ASSERT_NE(state_.document, nullptr);
  EXPECT_EQ(get(state_.document.get(), "S", "k"), "v");
}

TEST_F(FileNameDialogTest, MissingFolderFailsTheCheck) {
  EXPECT_EQ(press_ok(wide(dir_.file("no/such/odbc.inf"))), "Message|warning|normal|File exist check is failed.\n");
  EXPECT_TRUE(state_.filePath.empty());
}

TEST_F(FileNameDialogTest, MissingFileIsCreatedAfterTheCodePageQuestion) {
  struct {
    const char* answer;
    const char* name;
    std::optional<std::string> bytes;  // nothing: not created
    int32_t code_page;
  } cases[] = {
      {"YES", "ansi.inf", "", 0},
      {"NO", "utf8.inf", "\xEF\xBB\xBF", 65001},
      {"CANCEL", "cancel.inf", std::nullopt, kCodePageUndecided},
  };
  for (const auto& c : cases) {
    state_.fileCodePage = kCodePageUndecided;
    std::string path = dir_.file(c.name);
    std::string boxes = press_ok(wide(path), c.answer);
    EXPECT_EQ(state_.fileCodePage, c.code_page) << c.answer;
    if (!c.bytes) {
      EXPECT_EQ(boxes, kCreateQuestion);
      EXPECT_TRUE(state_.filePath.empty());
      EXPECT_NE(access(path.c_str(), F_OK), 0);
      continue;
    }
    EXPECT_EQ(boxes, std::string(kCreateQuestion) + kCreated) << c.answer;
    EXPECT_EQ(bytes_of(path), *c.bytes);
    EXPECT_EQ(state_.filePath, wide(path));
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
  }
}

TEST_F(FileNameDialogTest, WideFileIsRefusedAndTheDialogStays) {
  std::string path = dir_.file("wide.inf");
  put_bytes(path, "\xFF\xFE[\0S\0]\0");
  EXPECT_EQ(press_ok(wide(path)), "Message|warning|normal|The character-code not supported was detected.\n");
  EXPECT_TRUE(state_.filePath.empty());
  EXPECT_EQ(state_.fileCodePage, kCodePageUndecided);
  EXPECT_EQ(state_.document, nullptr);
}

TEST_F(FileNameDialogTest, UnreadableTextShowsTheSystemErrorAndAFolderFailsTheCheck) {
  std::string path = dir_.file("bad.inf");
  put_bytes(path, "\xEF\xBB\xBFk=\xC3\n");
  EXPECT_EQ(press_ok(wide(path)), "Message|error|normal|Unicode character was specified.\n");
  EXPECT_TRUE(state_.filePath.empty());
  EXPECT_EQ(press_ok(wide(dir_.path().string())), "Message|warning|normal|File exist check is failed.\n");
}

TEST_F(FileNameDialogTest, CancelEndsWithoutAFile) {
  ASSERT_TRUE(ui::type_into_item(dialog_, kFileNameEdit, wide(dir_.file("never.inf"))));
  EXPECT_TRUE(ui::click_item(dialog_, ui::kCancelCommand));
  EXPECT_TRUE(state_.filePath.empty());
  EXPECT_NE(access(dir_.file("never.inf").c_str(), F_OK), 0);
}

TEST_F(FileNameDialogTest, BrowseTakesTheChosenFile) {
  ScopedEnv answer("COBPLAT_SAVE_AS_ANSWER", "/srv/chosen.inf");
  EXPECT_TRUE(ui::click_item(dialog_, kBrowseButton));
  EXPECT_EQ(ui::item_text(dialog_, kFileNameEdit), u"/srv/chosen.inf");
}

}  // namespace
