// FU0FLLOC, FU0FCPY and FU0FDEL: whole files held against every file
// manager, copied and deleted, with another process holding them or trying
// to open them.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/tools/access/tests/file_access_fixture.h"
#include "files/tools/tests/other_process.h"
#include "platform/os/files/file.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"

namespace {

namespace os = platform::os;
using filetools_testing::FileAccessTest;
using filetools_testing::in_other_process;

void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

// The error number another process's OPEN of `path` through its own file
// manager session meets (0 when it opens).
int32_t open_elsewhere(const std::string& path) {
  return in_other_process([&path] {
    UtilityContext context{};
    UtilityFileBlock file{};
    path.copy(file.fileName, path.size());
    file.fileNameLength = static_cast<int16_t>(path.size());
    file.organization = kFileRecordSequential;
    file.maxRecordLength = 4;
    file.openMode = kOpenInput | kOpenShared;
    if (FU0FLENV(&context, 0) != 0) return -1;
    return FU0FLOPN(&context, &file) == 0 ? 0 : static_cast<int32_t>(file.errorNumber);
  });
}

class WholeFiles : public FileAccessTest {
 protected:
  std::string source_ = folder_.file("source.dat");
  std::string target_ = folder_.file("target.dat");
  // Files other than the ones a test made: a copy leaves nothing behind.
  size_t files_in_folder() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder_.path()), {}));
  }
};

TEST_F(WholeFiles, ExclusiveRangeRefusesEveryOpenWhileHeld) {
  put(source_, "ABCD");
  UtilityFileBlock& opened = block("source.dat", kFileRecordSequential, 4);
  ASSERT_EQ(open(opened, kOpenInput | kOpenShared), 0);
  EXPECT_EQ(FU0FLLOC(nullptr, &opened, 'L'), -1);  // a file of the file manager has no handle here
  EXPECT_EQ(opened.errorNumber, kErrorNotSystemHandle);
  ASSERT_EQ(FU0FLCLS(&context_, &opened), 0);

  UtilityFileBlock held{};
  os::FileHandle handle =
      os::file_open(source_, os::kAccessReadWrite, os::kShareReadWrite, os::Disposition::kOpenExisting);
  ASSERT_NE(handle, os::kInvalidFile);
  held.osHandle = handle;
  held.openState = kStateSystemHandle;
  EXPECT_EQ(open_elsewhere(source_), 0);
  ASSERT_EQ(FU0FLLOC(nullptr, &held, 'L'), 0);
  EXPECT_EQ(held.openState, kStateLocked);
  EXPECT_EQ(FU0FLLOC(nullptr, &held, 'L'), 0);  // held already: nothing to do
  EXPECT_EQ(open_elsewhere(source_), 39);       // refused by the lock
  EXPECT_EQ(FU0FLLOC(nullptr, &held, 'X'), -1);
  ASSERT_EQ(FU0FLLOC(nullptr, &held, 'U'), 0);
  EXPECT_EQ(held.errorNumber, 0u);
  EXPECT_EQ(held.openState, kStateSystemHandle);
  EXPECT_EQ(open_elsewhere(source_), 0);
  EXPECT_EQ(FU0FLLOC(nullptr, &held, 'U'), -1);  // not held any more
  EXPECT_EQ(held.errorNumber, kErrorUnlockFailed);
  EXPECT_EQ(held.systemError, 158u);

  // A second handle of this process meets the lock as a violation.
  UtilityFileBlock other{};
  other.osHandle = os::file_open(source_, os::kAccessReadWrite, os::kShareReadWrite, os::Disposition::kOpenExisting);
  other.openState = kStateSystemHandle;
  ASSERT_EQ(FU0FLLOC(nullptr, &held, 'L'), 0);
  EXPECT_EQ(FU0FLLOC(nullptr, &other, 'L'), -1);
  EXPECT_EQ(other.errorNumber, kErrorLockViolation);
  os::file_close(static_cast<os::FileHandle>(other.osHandle));
  os::file_close(handle);
}

TEST_F(WholeFiles, CopyMakesOrReplacesTheTarget) {
  std::string bytes = pattern(20000);  // more than two pieces
  put(source_, bytes);
  EXPECT_EQ(FU0FCPY(nullptr, source_.c_str(), target_.c_str(), 0), 0);
  EXPECT_EQ(testing_support::read_file(target_), bytes);
  put(target_, "old target, longer than nothing");
  EXPECT_EQ(FU0FCPY(nullptr, source_.c_str(), target_.c_str(), 0), 1126);
  EXPECT_EQ(testing_support::read_file(target_), "old target, longer than nothing");
  put(source_, "short");
  EXPECT_EQ(FU0FCPY(nullptr, source_.c_str(), target_.c_str(), 1), 0);
  EXPECT_EQ(testing_support::read_file(target_), "short");
  put(source_, "");
  EXPECT_EQ(FU0FCPY(nullptr, source_.c_str(), target_.c_str(), 1), 0);
  EXPECT_EQ(testing_support::read_file(target_), "");
  // A file copied onto itself is held twice: the second hold is refused.
  put(source_, "itself");
  EXPECT_EQ(FU0FCPY(nullptr, source_.c_str(), source_.c_str(), 1), 1131);
  EXPECT_EQ(testing_support::read_file(source_), "itself");
  EXPECT_EQ(files_in_folder(), 2u);
}

TEST_F(WholeFiles, CopyAsksBeforeReplacing) {
  std::string boxes = folder_.file("boxes.txt");
  testing_support::ScopedEnv box_file("COBPLAT_MSGBOX_FILE", boxes.c_str());
  put(source_, "new");
  put(target_, "old");
  {
    testing_support::ScopedEnv answer("COBPLAT_MSGBOX_ANSWER", "NO");
    EXPECT_EQ(FU0FCPY(nullptr, source_.c_str(), target_.c_str(), 2), 1126);
    EXPECT_EQ(testing_support::read_file(target_), "old");
  }
  {
    testing_support::ScopedEnv answer("COBPLAT_MSGBOX_ANSWER", "YES");
    EXPECT_EQ(FU0FCPY(nullptr, source_.c_str(), target_.c_str(), 2), 0);
    EXPECT_EQ(testing_support::read_file(target_), "new");
  }
  std::string question =
      "COBOL FILE UTILITY|warning|normal|OUTPUT FILE " + target_ + " exists already. Overwrite it?\n\n";
  EXPECT_EQ(testing_support::read_file(boxes), question + question);
}

TEST_F(WholeFiles, CopyNamesWhatIsWrong) {
  put(source_, "data");
  std::string nowhere = folder_.file("missing/x.dat");
  std::string through_file = source_ + "/x.dat";
  struct Case {
    const char* source;
    const char* target;
    int32_t message;
  };
  const Case cases[] = {
      {nullptr, target_.c_str(), 1122},
      {"", target_.c_str(), 1122},
      {source_.c_str(), nullptr, 1123},
      {source_.c_str(), "", 1123},
      {nowhere.c_str(), target_.c_str(), 1124},
      {through_file.c_str(), target_.c_str(), 1122},
      {source_.c_str(), nowhere.c_str(), 1123},
      {source_.c_str(), through_file.c_str(), 1123},
      {folder_.path().c_str(), target_.c_str(), 1132},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FU0FCPY(nullptr, c.source, c.target, 1), c.message)
        << (c.source ? c.source : "-") << " " << (c.target ? c.target : "-");
  }
  EXPECT_FALSE(std::filesystem::exists(target_));
}

// How a file is held while another process works on it: opened through
// the file manager, exclusively or shared (its OPEN takes the exclusive
// range or a share of it), or opened by a program that allows no sharing.
enum class Holding { kExclusiveOpen, kSharedOpen, kNoSharing };

class HeldWhileRunning {
 public:
  HeldWhileRunning(FileAccessTest& test, UtilityFileBlock& file, Holding holding) : test_(test), file_(file) {
    if (holding == Holding::kNoSharing) {
      handle_ = os::file_open(file.fileName, os::kAccessRead, os::kShareNone, os::Disposition::kOpenExisting);
      EXPECT_NE(handle_, os::kInvalidFile);
      return;
    }
    file.openMode = holding == Holding::kExclusiveOpen ? kOpenInput : kOpenInput | kOpenShared;
    EXPECT_EQ(FU0FLOPN(&test.context_, &file), 0);
  }
  ~HeldWhileRunning() {
    if (handle_ != os::kInvalidFile)
      os::file_close(handle_);
    else
      EXPECT_EQ(FU0FLCLS(&test_.context_, &file_), 0);
  }

 private:
  FileAccessTest& test_;
  UtilityFileBlock& file_;
  os::FileHandle handle_ = os::kInvalidFile;
};

TEST_F(WholeFiles, CopyRefusesFilesHeldElsewhere) {
  put(source_, "source");
  put(target_, "target");
  struct Case {
    const char* held;
    Holding holding;
    int32_t message;
  };
  const Case cases[] = {
      {"source.dat", Holding::kExclusiveOpen, 1130}, {"source.dat", Holding::kSharedOpen, 1130},
      {"source.dat", Holding::kNoSharing, 1128},     {"target.dat", Holding::kExclusiveOpen, 1131},
      {"target.dat", Holding::kSharedOpen, 1131},    {"target.dat", Holding::kNoSharing, 1129},
  };
  for (const Case& c : cases) {
    HeldWhileRunning held(*this, block(c.held, kFileRecordSequential, 2), c.holding);
    int32_t message = in_other_process([this] { return FU0FCPY(nullptr, source_.c_str(), target_.c_str(), 1); });
    EXPECT_EQ(message, c.message) << c.held << " " << static_cast<int>(c.holding);
    EXPECT_EQ(testing_support::read_file(target_), "target");
  }
  EXPECT_EQ(files_in_folder(), 2u);
}

TEST_F(WholeFiles, FailedCopyKeepsTheOldTarget) {
  put(source_, pattern(20000));
  put(target_, "the old target");
  {
    // The rename over the target fails: nothing of the copy remains.
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "file_replace=28");
    EXPECT_EQ(FU0FCPY(nullptr, source_.c_str(), target_.c_str(), 1), 1135);
  }
  EXPECT_EQ(testing_support::read_file(target_), "the old target");
  EXPECT_EQ(files_in_folder(), 2u);
  // No room for the source's bytes (a file size limit stands in for a full disk).
  int32_t message = in_other_process([this] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{10000, 10000};
    setrlimit(RLIMIT_FSIZE, &limit);
    return FU0FCPY(nullptr, source_.c_str(), target_.c_str(), 1);
  });
  EXPECT_EQ(message, 1136);
  EXPECT_EQ(testing_support::read_file(target_), "the old target");
  // A target the copy made itself goes when the copy fails.
  std::string fresh = folder_.file("fresh.dat");
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "file_replace=5");
  EXPECT_EQ(FU0FCPY(nullptr, source_.c_str(), fresh.c_str(), 0), 1135);
  EXPECT_FALSE(std::filesystem::exists(fresh));
  EXPECT_EQ(files_in_folder(), 2u);
}

TEST_F(WholeFiles, DeleteOnlyWhatNobodyHolds) {
  put(source_, "x");
  char detail[11] = "unchanged";
  struct Case {
    const char* name;
    int32_t message;
  };
  std::string nowhere = folder_.file("missing.dat");
  std::string through_file = source_ + "/x";
  const Case cases[] = {
      {nullptr, 1141},
      {"", 1141},
      {nowhere.c_str(), 1142},
      {through_file.c_str(), 1141},
  };
  for (const Case& c : cases) EXPECT_EQ(FU0FDEL(nullptr, c.name, detail), c.message);
  EXPECT_STREQ(detail, "unchanged");
  EXPECT_EQ(FU0FDEL(nullptr, folder_.path().c_str(), detail), 1143);  // a folder is not a file to delete
  EXPECT_STREQ(detail, "0x00000005");

  for (Holding holding : {Holding::kExclusiveOpen, Holding::kSharedOpen, Holding::kNoSharing}) {
    HeldWhileRunning held(*this, block("source.dat", kFileRecordSequential, 1), holding);
    int32_t message = in_other_process([this] { return FU0FDEL(nullptr, source_.c_str(), nullptr); });
    EXPECT_EQ(message, holding == Holding::kNoSharing ? 1140 : 1138);
    EXPECT_TRUE(std::filesystem::exists(source_));
  }
  EXPECT_EQ(FU0FDEL(nullptr, source_.c_str(), detail), 0);
  EXPECT_FALSE(std::filesystem::exists(source_));
}

}  // namespace
