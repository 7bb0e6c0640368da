// The log folder entries: the folder's path, copies of the printed
// resources, and old job folders deleted by two jobs of log collection at
// once, one of them still running.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "forms/engine/log_entries/log_folder.h"
#include "forms/engine/log_entries/tests/log_fixture.h"
#include "forms/platform/journal/tests/event_source.h"

namespace engine_testing {
namespace {

namespace fs = std::filesystem;

class LogFolder : public LogTableTest {
 protected:
  fs::path log_folder() const { return fs::path(root_) / "ZELDPLOG"; }
  // A job's start in log collection mode: room for its folder under the
  // process lock, then the folder. The entry's result.
  int32_t start_job(uint16_t limit) {
    uint32_t error = 0;
    ctx_.log->flags = kLogCollectionMode | 0x01;
    ctx_.log->folder_limit = limit;
    ExZqModLockProcess(ctx_.module, &error);
    const int32_t result = ZqLogEnt_DirectoryDelCtl(&session_);
    ExZqModUnlockProcess(ctx_.module, &error);
    int32_t ready_error = 0;
    if (result == 0) ZqLogFil_Ready(ctx_.log, kLogHeader, &ready_error);
    return result;
  }
  std::vector<std::string> job_folders() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(log_folder()))
      if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static void make_old(const fs::path& folder, int age) {
    struct timespec times[2] = {{1000000000 - age, 0}, {1000000000 - age, 0}};
    ::utimensat(AT_FDCWD, folder.c_str(), times, 0);
  }

  journal_testing::EventSource source_;   // the event-log file of the entry's warning
};

TEST_F(LogFolder, PathOnlyWhileALogOrThePreviewTraceIsOn) {
  EXPECT_EQ(ZqLogEnt_GetLogDir(nullptr), nullptr);
  std::strcpy(ctx_.log->folder, "/tmp/job");
  const struct {
    uint32_t flags;
    bool given;
  } cases[] = {{0, false}, {0x01, true}, {0x80, true}, {kLogPreviewTrace, true}, {kLogCollectionMode, false}};
  for (const auto& c : cases) {
    ctx_.log->flags = c.flags;
    EXPECT_EQ(ZqLogEnt_GetLogDir(&ctx_) != nullptr, c.given) << std::hex << c.flags;
  }
  ctx_.log->flags = 0x01;
  ctx_.log->folder[0] = '\0';
  EXPECT_EQ(ZqLogEnt_GetLogDir(&ctx_), nullptr);
  ZqErrCtx no_module = ctx_;
  no_module.module = nullptr;
  std::strcpy(ctx_.log->folder, "/tmp/job");
  EXPECT_EQ(ZqLogEnt_GetLogDir(&no_module), nullptr);
}

TEST_F(LogFolder, ResourceCopiesByTraceBitsAndKind) {
  const std::string form = dir_.file("FORM1.SMD");
  std::ofstream(form) << "form bytes";
  const struct {
    const char* what;
    uint32_t flags;
    int32_t kind;
    bool copied;
  } cases[] = {
      {"error log only", 0x01, kResourceForm, false},
      {"trace log", 0x08, kResourceForm, true},
      {"preview trace", kLogPreviewTrace, kResourceOverlay, true},
      {"a document", 0x08, kResourceDocument, true},
      {"a document in log collection", 0x08 | kLogCollectionMode, kResourceDocument, false},
      {"a form in log collection", 0x08 | kLogCollectionMode, kResourceForm, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ctx_.log->flags = c.flags;
    ctx_.log->folder_limit = 8;
    ZqLogTrc_DownloadFile(&ctx_, c.kind, form.c_str());
    const bool copied = ctx_.log->folder[0] != '\0' && fs::exists(fs::path(ctx_.log->folder) / "FORM1.SMD");
    EXPECT_EQ(copied, c.copied);
    int32_t error = 0;
    ZqLog_AllFileClose(ctx_.log, &error);
    fs::remove_all(log_folder());
    ctx_.log->folder[0] = '\0';
  }
  ctx_.log->flags = 0x08;
  ZqLogTrc_DownloadFile(&ctx_, kResourceForm, nullptr);
  ZqLogTrc_DownloadFile(nullptr, kResourceForm, form.c_str());
  EXPECT_FALSE(fs::exists(log_folder()));
}

// Two jobs of two processes, at most two job folders: the second job
// removes the finished folder, not the older one of the running job; a
// third job finds only the running one's and writes no logs.
TEST_F(LogFolder, TwoJobsKeepTheLimitAndNeverRemoveARunningJob) {
  fs::create_directories(log_folder() / "20080101HED0001");
  std::ofstream(log_folder() / "HED0001.TMP");
  make_old(log_folder() / "20080101HED0001", 100);
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t running = ::fork();
  if (running == 0) {
    char line[kLogPathBuffer + 8] = {};
    std::snprintf(line, sizeof line, "%d %s", start_job(2), ctx_.log->folder);
    ssize_t ignored = ::write(ready[1], line, std::strlen(line));
    char byte = 0;
    ignored = ::read(done[0], &byte, 1);
    (void)ignored;
    ::_exit(0);
  }
  char line[kLogPathBuffer + 8] = {};
  ASSERT_GT(::read(ready[0], line, sizeof line - 1), 0);
  const std::string reply = line;
  ASSERT_EQ(reply.substr(0, 2), "0 ") << reply;
  const fs::path running_folder = reply.substr(2);
  make_old(running_folder, 200);

  const pid_t second = ::fork();
  if (second == 0) ::_exit(start_job(2) == 0 ? 0 : 1);
  int status = 0;
  ::waitpid(second, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> folders = job_folders();
  EXPECT_EQ(folders.size(), 2u);
  EXPECT_TRUE(fs::exists(running_folder));
  EXPECT_FALSE(fs::exists(log_folder() / "20080101HED0001"));

  // Only the running job's folder cannot go: this job logs nothing.
  EXPECT_EQ(start_job(1), -1);
  EXPECT_EQ(ctx_.log->flags & (kLogFileOutputMask | kLogCollectionMode), 0u);
  EXPECT_EQ(ctx_.log->folder[0], '\0');
  EXPECT_EQ(job_folders(), std::vector<std::string>{running_folder.filename().string()});
  EXPECT_NE(source_.events().find("Old log-file cannot be deleted, so log-file on this job is not output."),
            std::string::npos)
      << source_.events();
  char byte = 1;
  ASSERT_EQ(::write(done[1], &byte, 1), 1);
  ::waitpid(running, &status, 0);
}

}  // namespace
}  // namespace engine_testing
