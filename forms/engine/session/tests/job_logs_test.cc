// Deleting a job's logs: what the log table made goes, and nothing that a
// link put in its place points to.
#include <filesystem>
#include <fstream>

#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_open.h"
#include "forms/engine/session/tests/session_fixture.h"

namespace engine_testing {
namespace {

namespace fs = std::filesystem;

class JobLogs : public SessionTest {
 protected:
  void SetUp() override {
    uint32_t error = 0;
    module_ = ExZqModOpen(&error);
    ASSERT_NE(module_, nullptr);
    log_ = ZqLog_LibraryOpen(&error);
    ASSERT_NE(log_, nullptr);
    log_->context = module_;
    log_->flags = formengine::kLogTraceOnly;
    const ZqTraceRecord record{1, 2, 0, nullptr};
    ZqLog_TraceFileWrite(log_, &record);  // makes the job folder, its marker and work file
    ASSERT_NE(log_->folder[0], '\0');
    folder_ = log_->folder;
    placeholder_ = log_->placeholder;
  }
  void TearDown() override {
    ZqLog_LibraryClose(log_);
    ExZqModClose(module_);
  }
  ExZqTbl* module_ = nullptr;
  LogTbl* log_ = nullptr;
  std::string folder_;
  std::string placeholder_;
};

TEST_F(JobLogs, WhenTheyGo) {
  EXPECT_TRUE(formengine::logs_unwanted_after_open(log_));
  EXPECT_TRUE(formengine::logs_unwanted_after_close(log_));
  log_->flags |= formengine::kLogKeep;
  EXPECT_FALSE(formengine::logs_unwanted_after_close(log_));
  log_->flags = formengine::kLogTraceOnly | formengine::kLogErrorFile;
  EXPECT_FALSE(formengine::logs_unwanted_after_open(log_));
  log_->flags = formengine::kLogOnErrorOnly | formengine::kLogErrorFile;
  EXPECT_FALSE(formengine::logs_unwanted_after_open(log_));
  EXPECT_TRUE(formengine::logs_unwanted_after_close(log_));
  log_->flags |= formengine::kLogErrorLogged;
  EXPECT_FALSE(formengine::logs_unwanted_after_close(log_));
  log_->flags = formengine::kLogTraceOnly;
}

TEST_F(JobLogs, TheJobsFolderAndWorkFileGo) {
  const fs::path log_folder = fs::path(folder_).parent_path();
  std::ofstream(log_folder / "other-job.TMP") << "another job's\n";
  formengine::delete_job_logs(log_);
  EXPECT_FALSE(fs::exists(folder_));
  EXPECT_FALSE(fs::exists(placeholder_));
  EXPECT_TRUE(fs::exists(log_folder / "other-job.TMP"));
}

TEST_F(JobLogs, AFolderReplacedByALinkIsLeftAlone) {
  int32_t ignored = 0;
  ZqLog_AllFileClose(log_, &ignored);
  const std::string elsewhere = dir_.file("elsewhere");
  fs::create_directory(elsewhere);
  std::ofstream(elsewhere + "/precious") << "keep\n";
  std::ofstream(elsewhere + "/ZELDPEXECUTE") << "keep\n";
  fs::remove_all(folder_);
  fs::create_directory_symlink(elsewhere, folder_);
  formengine::delete_job_logs(log_);
  EXPECT_TRUE(fs::exists(elsewhere + "/precious"));
  EXPECT_TRUE(fs::exists(elsewhere + "/ZELDPEXECUTE"));
  EXPECT_TRUE(fs::is_symlink(folder_));
}

}  // namespace
}  // namespace engine_testing
