// The preview block appended to the printer information text file.
#include <filesystem>

#include "forms/engine/preview_settings/preview_settings.h"
#include "forms/engine/session/tests/session_fixture.h"

namespace engine_testing {
namespace {

// Runs zqc_previewchg on a real session whose printer information file lies in a "job" folder
// under the test directory, and compares the file's text afterwards. SetUp opens the session from
// that file, so the dialog setting 11 is held in the session's table as well as in the file. The
// tests then vary mode, dialog flag and file name.
class PreviewSettings : public SessionTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_.file("job"));
    file_ = info_file("SETPRTDIALOG 11\n", "job/printer.ini");
    session_ = open(file_);
    ASSERT_NE(session_, -1) << status();
    // Set after the open, since the block is accepted only for a file directly in the session's
    // log folder.
    std::strcpy(block(session_)->log->folder, dir_.file("job").c_str());
    Zqccm_ErrInit(&ctx_);
  }
  void TearDown() override { close(session_); }
  // Drops the starting line, so an untouched file gives empty text.
  std::string appended() { return testing_support::read_file(file_).substr(std::strlen("SETPRTDIALOG 11\n")); }

  std::string file_;
  intptr_t session_ = -1;
  ZqErrCtx ctx_{};
  formengine::PreviewInfo info_{};
};

TEST_F(PreviewSettings, TheBlockByDialogSetting) {
  const std::string folder = "\"" + dir_.file("job") + "\"";
  const std::string tail = "MEDDIR\t" + folder + "\nMEDIADIR\t" + folder + "\nOVLPDIR\t" + folder + "\n";
  const std::string head = "\n***** add for preview *****\nMETAOUT\tN\nPREVIEW\t4\nPRTDIALG\tY\n";
  // The caller's dialog request wins over the table's 11 and gives 4.
  ASSERT_EQ(zqc_previewchg(&ctx_, block(session_), file_.c_str(), 1, 2, &info_), 0);
  EXPECT_EQ(appended(), head + "SETPRTDIALOG\t4\n" + tail);
  EXPECT_EQ(std::string(info_.preview_path), dir_.file("job") + "/pvw");
  // Puts the file back to its first line so that the second block stands alone; the 11 expected
  // next comes from the open table, not from this text.
  std::ofstream(file_, std::ios::trunc) << "SETPRTDIALOG 11\n";
  ASSERT_EQ(zqc_previewchg(&ctx_, block(session_), file_.c_str(), 0, 1, &info_), 0);
  EXPECT_EQ(appended(), head + "SETPRTDIALOG\t11\n" + tail);
}

TEST_F(PreviewSettings, ModesZeroAndThreeWriteNothing) {
  for (uint8_t mode : {0, 3}) EXPECT_EQ(zqc_previewchg(&ctx_, block(session_), file_.c_str(), 1, mode, &info_), 0);
  EXPECT_EQ(appended(), "");
}

TEST_F(PreviewSettings, AFileThatCannotBeOpenedFailsByItsErrorClass) {
  std::filesystem::create_directory(dir_.file("job/folder.ini"));  // no file can be opened there
  // The name passes the log folder check, so the error comes from the open call, as the routine
  // name shows.
  EXPECT_EQ(zqc_previewchg(&ctx_, block(session_), dir_.file("job/folder.ini").c_str(), 0, 2, &info_), -1);
  EXPECT_STREQ(ctx_.primary.text, "ExZqFilUrlCreateFile");
  EXPECT_EQ(ctx_.primary.code, 0x00143138u);  // "18": neither disk full nor memory
}

TEST_F(PreviewSettings, OnlyTheCopyInTheLogFolderIsChanged) {
  const std::string users = info_file("PRTLPI 6\n", "users.ini");
  // The second name shares the folder's leading text but has "2" where the slash must be; the
  // third ends there. Neither needs to exist as a file, because the name is refused before any
  // open.
  for (const std::string& name : {users, dir_.file("job2/printer.ini"), dir_.file("job")})
    EXPECT_EQ(zqc_previewchg(&ctx_, block(session_), name.c_str(), 0, 2, &info_), -1) << name;
  EXPECT_EQ(testing_support::read_file(users), "PRTLPI 6\n");
}

}  // namespace
}  // namespace engine_testing
