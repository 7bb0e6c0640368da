// Deleting a job's logs: what the log table made goes, and nothing that a
// link put in its place points to.
#include <filesystem>
#include <fstream>

#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_open.h"
#include "forms/engine/session/tests/session_fixture.h"
#include "testing/scoped_env.h"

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

// A log root in the environment collects each job's logs under it, and an
// open keeps at most ZELDLOGNUMP job folders there, deleting the oldest.
using LogCollection = SessionTest;

TEST_F(LogCollection, JobsKeepAtMostTheConfiguredFolders) {
  const std::string root = dir_.file("root");
  fs::create_directories(root);
  testing_support::ScopedEnv root_setting("ZELDLOGROOT", root.c_str());
  testing_support::ScopedEnv count_setting("ZELDLOGNUMP", "2");
  for (int i = 0; i < 4; ++i) {
    const intptr_t session = open_plain("ALLLOG!!! Y\n");
    ASSERT_NE(session, -1) << status();
    const LogTbl* log = block(session)->log;
    EXPECT_NE(log->flags & 0x00800000u, 0u);
    EXPECT_EQ(log->folder_limit, 2);
    EXPECT_EQ(std::string(log->folder).rfind(root, 0), 0u) << log->folder;
    EXPECT_EQ(close(session), 0) << status();
    size_t folders = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(root) / "ZELDPLOG")) folders += entry.is_directory();
    EXPECT_EQ(folders, std::min<size_t>(i + 1, 2)) << i;
  }
}

}  // namespace
}  // namespace engine_testing
