// Job folders under ZELDPLOG and the deletion of old ones.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "forms/platform/journal/printjournal.h"
#include "forms/platform/journal/tests/event_source.h"
#include "forms/platform/journal/tests/table_fixture.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Job folders are made below a temporary log root, and old_job plants finished ones with chosen
// ages. Deletion counts on the process lock, so tests take it with lock() before
// ZqLog_DirectoryDelCtl and give it back with unlock().
class JobFolders : public journal_testing::TableWithContext {
 protected:
  void SetUp() override {
    TableWithContext::SetUp();
    // A fatal failure in the base set-up returns only from that function, so it has to be asked
    // for before table_ is used.
    if (HasFatalFailure()) return;
    table_->log_root = root_text_.c_str();
    table_->flags = kLogCollectionMode | 0x01;
    table_->folder_limit = 32;
  }
  fs::path log_folder() const { return root_.path() / "ZELDPLOG"; }
  // A finished job folder with its placeholder, written at the given time.
  void old_job(const std::string& name, int age) {
    fs::create_directories(log_folder() / name);
    std::ofstream(log_folder() / name / "HED-000.TMP") << "old";
    // The placeholder lies beside the job folder and drops the eight date digits: 20080101HED0001
    // goes with HED0001.TMP.
    std::ofstream(log_folder() / (name.substr(8) + ".TMP"));
    // A larger age means an older folder: age 100 gives second 999999900, age 0 gives 1000000000.
    struct timespec times[2] = {{1000000000 - age, 0}, {1000000000 - age, 0}};
    // Must come last, because creating a file in the folder sets the folder's modification time to
    // now.
    ASSERT_EQ(::utimensat(AT_FDCWD, (log_folder() / name).c_str(), times, 0), 0);
  }
  void lock() {
    uint32_t error = 0;
    ASSERT_EQ(ExZqModLockProcess(context_, &error), 0);
  }

  void unlock() {
    uint32_t error = 0;
    ExZqModUnlockProcess(context_, &error);
  }

  testing_support::TempDir root_;
  testing_support::TempDir events_folder_;   // a folder outside the log root
  journal_testing::EventSource source_;
  // The table keeps a pointer into this string, so it has to live as long as the fixture. It is
  // declared after root_ because members are initialized in order of declaration.
  std::string root_text_ = root_.path().string();
};

std::string job_name(int number) {
  char name[32];
  // The day stays within 1 to 28 and the number is hexadecimal: 0 gives 20080101HED0001 and 31
  // gives 20080104HED0020.
  std::snprintf(name, sizeof name, "200801%02dHED%04X", number % 28 + 1, number + 1);
  return name;
}

TEST_F(JobFolders, FirstWriteMakesAPrivateLogFolderAndAJobFolderWithItsMarkers) {
  int32_t error = 0;
  ASSERT_EQ(ZqLogFil_Ready(table_, kLogHeader, &error), 1);
  // Only the owner may read, write or enter the log folder.
  EXPECT_EQ(fs::status(log_folder()).permissions() & fs::perms::all, fs::perms::owner_all);
  fs::path job = table_->folder;
  EXPECT_EQ(job.parent_path(), log_folder());
  EXPECT_TRUE(std::regex_match(job.filename().string(), std::regex("20[0-9]{6}HED[0-9A-F]{4}")));
  EXPECT_TRUE(fs::exists(job / "ZELDPEXECUTE"));
  EXPECT_EQ(fs::path(table_->placeholder), log_folder() / (job.filename().string().substr(8) + ".TMP"));
  EXPECT_TRUE(fs::exists(table_->placeholder));
  // Closing removes the marker of a running job, while the log file stays.
  ZqLog_AllFileClose(table_, &error);
  EXPECT_FALSE(fs::exists(job / "ZELDPEXECUTE"));
  EXPECT_TRUE(fs::exists(job / "HED-000.TMP"));
}

TEST_F(JobFolders, TwoProcessesInTheSameSecondGetFoldersOfTheirOwn) {
  int pipes[2];
  ASSERT_EQ(::pipe(pipes), 0);
  for (int child = 0; child < 2; ++child) {
    // Each child works on its own copy of the table and leaves by _exit, so the fixture's
    // destructors do not remove the temporary folders while the other processes still need them.
    if (::fork() == 0) {
      int32_t error = 0;
      int ready = ZqLogFil_Ready(table_, kLogHeader, &error);
      // One byte more than a path buffer, for the newline that ends each name.
      char line[kLogPathBuffer + 1] = {};
      std::snprintf(line, sizeof line, "%s\n", ready == 1 ? table_->folder : "failed");
      // A write this short to a pipe is not split, so the two children's lines cannot mix.
      ssize_t ignored = ::write(pipes[1], line, std::strlen(line));
      (void)ignored;
      ::_exit(0);
    }
  }
  ::close(pipes[1]);
  int status = 0;
  // Waits until no child is left. Both lines fit in the pipe's buffer, so the children can finish
  // before anything is read.
  while (::wait(&status) > 0) {}
  std::string text;
  char buffer[4096];
  // Ends at end of file, which comes only because the parent has closed its own write end and the
  // children have exited.
  for (ssize_t got; (got = ::read(pipes[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  ::close(pipes[0]);
  std::set<std::string> folders;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    folders.insert(text.substr(at, end - at));
  // Two equal folders, or two "failed" lines, would collapse into one entry; a single "failed" is
  // caught by the directory check below.
  EXPECT_EQ(folders.size(), 2u) << text;
  for (const std::string& folder : folders) EXPECT_TRUE(fs::is_directory(folder)) << folder;
}

TEST_F(JobFolders, DeletionByModeMarkersAndLock) {
  // A result of 0 means that fewer folders than the limit remain, -1 that there are still too
  // many. With 32 folders and limit 32, mode 0 removes one and leaves 31, which gives 0; limit 33
  // is met from the start, so nothing is removed.
  struct Case {
    const char* what;
    uint8_t mode;
    uint16_t limit;
    bool locked;
    bool preview_on_oldest;
    int32_t result;
    int left;
    bool oldest_left;
  } cases[] = {
      {"mode 0 deletes the oldest", 0, 32, true, false, 0, 31, false},
      {"mode 1 deletes all", 1, 32, true, false, 0, 0, false},
      {"mode 2 deletes none", 2, 32, true, false, -1, 32, true},
      {"without the lock nothing goes", 0, 32, false, false, -1, 32, true},
      {"a preview marker keeps the oldest", 0, 32, true, true, 0, 31, true},
      {"below the limit nothing goes", 0, 33, true, false, 0, 32, true},
      {"a kept folder can leave too many", 1, 1, true, true, -1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(log_folder());
    int jobs = c.limit == 1 ? 1 : 32;
    // Job 5 gets age 100 and the others 0 to 31, so the oldest folder is neither the first nor the
    // last by name and a choice by name would be noticed.
    for (int job = 0; job < jobs; ++job) old_job(job_name(job), job == 5 ? 100 : job);
    const std::string oldest = jobs == 1 ? job_name(0) : job_name(5);
    if (c.preview_on_oldest) std::ofstream(log_folder() / oldest / "ZELDPREVIEW");
    // Entries that only look like job folders are neither counted nor deleted.
    std::ofstream(log_folder() / "20080101HEDFILE");
    fs::create_directory(log_folder() / "XHEDFOLDER");
    fs::create_directory_symlink(events_folder_.path(), log_folder() / "20080101HEDLINK");
    if (c.locked) lock();
    table_->deletion_mode = c.mode;
    table_->folder_limit = c.limit;
    uint32_t error = 0;
    EXPECT_EQ(ZqLog_DirectoryDelCtl(table_, &error), c.result);
    // Given back in each round, so that the case without the lock really runs without it.
    if (c.locked) unlock();
    int left = 0, placeholders = 0;
    for (const auto& entry : fs::directory_iterator(log_folder())) {
      std::string name = entry.path().filename().string();
      // is_directory follows links, so the link has to be excluded separately; the '2' leaves out
      // XHEDFOLDER.
      if (entry.is_directory() && !entry.is_symlink() && name[0] == '2') ++left;
      // rfind from position 0 tests whether the name starts with HED, which only the placeholders
      // do here.
      if (name.rfind("HED", 0) == 0) ++placeholders;
    }
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(placeholders, c.left) << "each deleted folder's placeholder goes with it";
    EXPECT_EQ(fs::exists(log_folder() / oldest), c.oldest_left);
    EXPECT_TRUE(fs::is_regular_file(log_folder() / "20080101HEDFILE"));
    EXPECT_TRUE(fs::is_directory(log_folder() / "XHEDFOLDER"));
    EXPECT_TRUE(fs::exists(events_folder_.path())) << "a link is not followed";
  }
}

TEST_F(JobFolders, AFolderHeldByARunningJobOfAnotherProcessSurvives) {
  old_job(job_name(0), 0);
  // The ready pipe tells the parent that the lock is held; the done pipe tells the child to let
  // go.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t child = ::fork();
  if (child == 0) {
    int marker = ::open((log_folder() / job_name(0) / "ZELDPEXECUTE").c_str(), O_CREAT | O_WRONLY, 0600);
    ::flock(marker, LOCK_EX);
    // Sent only after the lock is taken, so the parent cannot start the deletion too early.
    char byte = 1;
    ssize_t ignored = ::write(ready[1], &byte, 1);
    // Blocks here with the marker still locked until the parent has made its first check.
    ignored = ::read(done[0], &byte, 1);
    (void)ignored;
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  lock();
  // One folder already reaches this limit, so the call can succeed only by deleting it.
  table_->folder_limit = 1;
  uint32_t error = 0;
  EXPECT_EQ(ZqLog_DirectoryDelCtl(table_, &error), -1);
  EXPECT_TRUE(fs::exists(log_folder() / job_name(0) / "ZELDPEXECUTE"));
  ASSERT_EQ(::write(done[1], &byte, 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child has been waited for, so its lock is gone with it. The marker file itself was never
  // removed, which shows that the lock and not the file's presence protects a folder.
  EXPECT_EQ(ZqLog_DirectoryDelCtl(table_, &error), 0) << "the finished job's folder goes";
  EXPECT_FALSE(fs::exists(log_folder() / job_name(0)));
  unlock();
}

// A missing ZELDPLOG folder counts as no jobs and is not an error.
TEST_F(JobFolders, NoLogFolderYetHasRoom) {
  uint32_t error = 0;
  EXPECT_EQ(ZqLog_DirectoryDelCtl(table_, &error), 0);
}

TEST_F(JobFolders, BadLogRootsWarnAndSwitchLoggingOff) {
  fs::path file = root_.path() / "file";
  std::ofstream(file) << "x";
  fs::create_directory(root_.path() / "elsewhere");
  fs::create_directory_symlink(root_.path() / "elsewhere", root_.path() / "linked" );
  fs::create_directory(root_.path() / "linked_root");
  fs::create_directory_symlink(root_.path() / "elsewhere", root_.path() / "linked_root" / "ZELDPLOG");
  // Slash and filler bring the root to 1031 characters, whatever the length of the temporary path,
  // as long as that is below 1030.
  std::string long_root = root_.path().string() + "/" + std::string(1030 - root_.path().string().size(), 'l');
  std::string roots[] = {file.string(), (root_.path() / "linked_root").string(), long_root};
  for (const std::string& root : roots) {
    SCOPED_TRACE(root.size());
    // A failed round switches logging off, so folder and flags are set afresh or the next root
    // would not be tried.
    table_->folder[0] = '\0';
    table_->flags = kLogCollectionMode | 0x01;
    table_->log_root = root.c_str();
    int32_t error = 0;
    EXPECT_EQ(ZqLogFil_Ready(table_, kLogHeader, &error), 0);
    EXPECT_EQ(table_->flags & (kLogCollectionMode | kLogFileOutputMask), 0u);
  }
  // The ZELDPLOG link leads here, so an empty folder proves that nothing was made through it.
  EXPECT_TRUE(fs::is_empty(root_.path() / "elsewhere"));
  std::string text = source_.events();
  EXPECT_NE(text.find("It failed in making the ZELDPLOG folder for the log collection."), std::string::npos) << text;
}

// Run as an ordinary user (the superuser may write anywhere): a log root
// the user may not write, and a job folder that became read-only before a
// resource copy.
TEST_F(JobFolders, ReadOnlyPlacesWarnOrRecord) {
  fs::create_directory(root_.path() / "read-only");
  fs::permissions(root_.path() / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
  const std::string root = (root_.path() / "read-only").string();
  table_->log_root = root.c_str();
  int32_t error = 0;
  EXPECT_EQ(ZqLogFil_Ready(table_, kLogHeader, &error), 0);
  EXPECT_EQ(table_->flags & (kLogCollectionMode | kLogFileOutputMask), 0u);
  // 13 is EACCES, the system's error number in brackets after the message.
  EXPECT_NE(source_.events().find("It failed in making the ZELDPLOG folder for the log collection.(13)"),
            std::string::npos)
      << source_.events();

  table_->log_root = root_text_.c_str();
  // The failure above cleared the output bits. Preview trace mode is added because failures are
  // then kept in the error state, which is read below.
  table_->flags = kLogCollectionMode | kLogPreviewTrace | 0x01;
  ASSERT_EQ(ZqLogFil_Ready(table_, kLogHeader, &error), 1);
  // Done only after the job folder has been made and its header file opened, so that the copy is
  // the step that fails.
  fs::permissions(table_->folder, fs::perms::owner_read | fs::perms::owner_exec);
  std::ofstream(root_.path() / "overlay.ovl") << "data";
  ZqLog_DownloadFile(table_, nullptr, (root_.path() / "overlay.ovl").c_str());
  int32_t c_error = 0, number = 0;
  EXPECT_EQ(ZqLog_LogErrGet(table_, &c_error, &number), -1);
  EXPECT_FALSE(fs::exists(fs::path(table_->folder) / "overlay.ovl"));
  // Write permission is needed again to remove the folder's contents when the temporary folder is
  // cleaned up.
  fs::permissions(table_->folder, fs::perms::owner_all);
}

TEST(LogFolderCreation, EmptyPathMeansTheWorkFolder) {
  testing_support::TempDir work;
  testing_support::ScopedEnv variable("ZELDTMP", work.path().c_str());
  // The path is both input and output: empty on entry, it comes back as the full path of the
  // folder made.
  char path[kLogPathBuffer] = {};
  uint32_t error = 0;
  ASSERT_EQ(ZqLogDir_CreateDirectory(path, "ZELDPLOG", &error), 1);
  EXPECT_EQ(fs::path(path), work.path() / "ZELDPLOG");
  EXPECT_TRUE(fs::is_directory(path));
  std::string too_long(1030, 'p');
  // The copy takes 1031 bytes with its terminator, so the buffer must be at least that large.
  // Adding the folder name then makes the path too long, and the call empties it.
  std::strcpy(path, too_long.c_str());
  EXPECT_EQ(ZqLogDir_CreateDirectory(path, "ZELDPLOG0", &error), 0);
  EXPECT_EQ(path[0], '\0');
}

}  // namespace
