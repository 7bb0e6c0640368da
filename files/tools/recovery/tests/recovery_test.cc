// FU1RCOV, FU1RCOVS, CFURCOV and CFURCOVS: damaged indexed files rebuilt
// from their data blocks, checked by the file manager's tree verifier and
// by a scan along every key; the refusals that leave the damaged file as
// it was; the texts of the result area.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstring>
#include <random>
#include <thread>

#include "files/manager/filekeeper.h"
#include "files/tools/services/services.h"
#include "files/tools/tests/code_set_fixture.h"
#include "files/tools/tests/other_process.h"
#include "files/tools/recovery/tests/recovery_fixture.h"

namespace {

using filetools_testing::Outcome;
using filetools_testing::RecoveryTest;
using filetools_testing::kRecoveryLayout;
using filetools_testing::Records;

class Recovery : public RecoveryTest {
 protected:
  Outcome recover(const std::string& name, const std::string& sequential = "") {
    if (sequential.empty()) {
      std::vector<char*> arguments = {const_cast<char*>("FU1RCOV"), path(name).data(), nullptr};
      std::string full = path(name);
      arguments[1] = full.data();
      std::remove(box_file_.c_str());
      int32_t result = FU1RCOV(3, arguments.data());
      return {result, "", testing_support::read_file(box_file_)};
    }
    return run(FU1RCOV, {"FU1RCOV", path(name), path(sequential)});
  }
};

struct DamageCase {
  const char* name;
  bool plain;
  bool index_overwritten;
  uint32_t counted;      // written into the header's record count (0: kept)
  uint32_t block_count;  // written into the header's block count (0: kept)
  int32_t result;
};

TEST_F(Recovery, DamagedFilesAreRebuiltFromTheirDataBlocks) {
  const DamageCase cases[] = {
      {"compressed, index overwritten", false, true, 0, 0, 0},
      {"plain, index overwritten", true, true, 0, 0, 0},
      {"record count too high", true, false, 5000, 0, 1},
      {"record count too low", false, true, 3, 0, 0},
      {"block count of billions", false, true, 0, 0x7FFFFFF0, 0},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(path("data.idx").c_str());
    Model model = make_file("data.idx", 400, c.plain);
    std::string file = bytes("data.idx");
    if (c.index_overwritten) overwrite_index_blocks(file);
    if (c.counted != 0) put_be32(file, 50, c.counted);
    if (c.block_count != 0) put_be32(file, 42, c.block_count);
    put_bytes("data.idx", file);
    auto started = std::chrono::steady_clock::now();
    Outcome outcome = recover("data.idx", "lost.seq");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_EQ(outcome.result, c.result) << outcome.boxes;
    EXPECT_NE(outcome.boxes.find(std::to_string(model.size()) + " records were recovered."), std::string::npos)
        << outcome.boxes;
    EXPECT_EQ(outcome.boxes.find("could not be recovered") != std::string::npos, c.result == 1) << outcome.boxes;
    EXPECT_EQ(tree_check("data.idx"), "sound " + std::to_string(model.size()));
    expect_holds("data.idx", model);
    // The rebuilt file took the damaged file's place; nothing else is left.
    EXPECT_EQ(folder_names(), std::vector<std::string>{"data.idx"});
    EXPECT_EQ(bytes("data.idx")[20], c.plain ? 1 : 2);
    EXPECT_EQ(bytes("data.idx")[33] & 0x08, 0);
  }
}

// The damaged file named through a symbolic link: the file it names is
// rebuilt in its own folder, the link stays, the permission bits stay; what
// a recovery killed before its rename left goes with the next recovery.
TEST_F(Recovery, TheRebuiltFileReplacesTheFileALinkNames) {
  std::filesystem::create_directory(path("data"));
  Model model = make_file("data/real.idx", 200, false);
  std::string file = bytes("data/real.idx");
  overwrite_index_blocks(file);
  put_bytes("data/real.idx", file);
  std::filesystem::permissions(path("data/real.idx"), std::filesystem::perms(0640));
  std::filesystem::create_symlink("data/real.idx", path("link.idx"));
  ASSERT_TRUE(filetools_testing::killed_before_rename([&] { recover("link.idx"); }));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("data")), {}), 2) << "the killed run's file";

  Outcome outcome = recover("link.idx");
  EXPECT_EQ(outcome.result, 0) << outcome.boxes;
  EXPECT_TRUE(std::filesystem::is_symlink(path("link.idx")));
  EXPECT_EQ(tree_check("data/real.idx"), "sound " + std::to_string(model.size()));
  EXPECT_EQ(std::filesystem::status(path("data/real.idx")).permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("data")), {}), 1);
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"data", "link.idx"}));
}

TEST_F(Recovery, AnEmptyFileIsRebuiltEmpty) {
  make_file("empty.idx", 0, false);
  Outcome outcome = recover("empty.idx");
  EXPECT_EQ(outcome.result, 0);
  EXPECT_NE(outcome.boxes.find("0 records were recovered."), std::string::npos) << outcome.boxes;
  EXPECT_EQ(tree_check("empty.idx"), "sound 0");
  EXPECT_EQ(folder_names(), std::vector<std::string>{"empty.idx"});
}

TEST_F(Recovery, RefusalsLeaveTheDamagedFileAsItWas) {
  make_file("data.idx", 50, false);
  std::string before = bytes("data.idx");
  put_bytes("lost.seq", "x");
  Outcome outcome = recover("data.idx", "lost.seq");
  EXPECT_EQ(outcome.result, 13);
  EXPECT_NE(outcome.boxes.find("already exists"), std::string::npos) << outcome.boxes;
  EXPECT_TRUE(bytes("data.idx") == before);
  std::remove(path("lost.seq").c_str());

  outcome = run(FU1RCOV, {"FU1RCOV", path("data.idx"), path("l?st.seq")});
  EXPECT_EQ(outcome.result, 17);
  outcome = run(FU1RCOV, {"FU1RCOV", path("missing.idx"), path("lost.seq")});
  EXPECT_EQ(outcome.result, 10);
  outcome = run(FU1RCOV, {"FU1RCOV", folder_.path().string(), path("lost.seq")});
  EXPECT_EQ(outcome.result, 12);
  put_bytes("text.idx", std::string(600, 'z'));
  outcome = run(FU1RCOV, {"FU1RCOV", path("text.idx"), path("lost.seq")});
  EXPECT_EQ(outcome.result, 11);
  EXPECT_EQ(bytes("text.idx"), std::string(600, 'z'));
  outcome = run(FU1RCOV, {"FU1RCOV", path("data.idx")});
  EXPECT_EQ(outcome.result, -1);
  EXPECT_NE(outcome.boxes.find("takes an indexed file"), std::string::npos) << outcome.boxes;
  // A fourth argument no subroutine handed over is no result area.
  char area[2048] = {};
  std::string digits = std::to_string(reinterpret_cast<uintptr_t>(area));
  outcome = run(FU1RCOV, {"FU1RCOV", path("data.idx"), path("lost.seq"), digits});
  EXPECT_EQ(outcome.result, -1);
  EXPECT_EQ(area[0], '\0');
  EXPECT_TRUE(bytes("data.idx") == before);
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"data.idx", "text.idx"}));
}

TEST_F(Recovery, AFileInUseElsewhereIsLeftAlone) {
  make_file("data.idx", 50, false);
  int go[2];
  int held[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(held), 0);
  pid_t child = fork();
  if (child == 0) {
    Session session(path("data.idx"), kRecoveryLayout);
    FU0GETIX(&session.context, &session.file);
    session.file.openMode = kOpenInputOutput | kOpenShared;
    session.file.accessMode = kAccessKeyed;
    char answer = FU0FLOPN(&session.context, &session.file) == 0 ? 'y' : 'n';
    (void)!write(held[1], &answer, 1);
    (void)!read(go[0], &answer, 1);
    _exit(0);
  }
  char answer = 'n';
  ASSERT_EQ(read(held[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  std::string before = bytes("data.idx");
  Outcome outcome = recover("data.idx", "lost.seq");
  (void)!write(go[1], "x", 1);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(outcome.result, 14);
  EXPECT_NE(outcome.boxes.find("in use by another program"), std::string::npos) << outcome.boxes;
  EXPECT_TRUE(bytes("data.idx") == before);
  EXPECT_EQ(folder_names(), std::vector<std::string>{"data.idx"});
}

// Records the file's data blocks cannot give back whole go to the
// sequential file with the longest record's length; the entries after one
// in its block are not read.
TEST_F(Recovery, UnrecoverableRecordsGoToTheSequentialFile) {
  struct Case {
    const char* name;
    uint8_t item;  // written over the first record's stored bytes
  };
  // 0xBF: runs of 65 fill characters, far beyond 80 bytes; 0x7F: a literal
  // of 127 bytes reaching past the record's stored bytes.
  for (Case c : {Case{"expands beyond the longest record", 0xBF}, Case{"literal past the stored bytes", 0x7F}}) {
    SCOPED_TRACE(c.name);
    std::remove(path("data.idx").c_str());
    std::remove(path("lost.seq").c_str());
    Model model = make_file("data.idx", 200, false);
    std::string file = bytes("data.idx");
    size_t block = data_blocks(file).at(0);
    // The first entry: 2 bytes, a serial for each of the two keys with
    // duplicates, the stored length, the stored bytes.
    size_t length_at = block + 8 + 2 + 8;
    uint32_t stored = uint32_t{static_cast<uint8_t>(file[length_at])} << 8 | static_cast<uint8_t>(file[length_at + 1]);
    ASSERT_GT(stored, 2u);
    std::fill_n(file.begin() + static_cast<long>(length_at + 2), stored, static_cast<char>(c.item));
    put_bytes("data.idx", file);
    Outcome outcome = recover("data.idx", "lost.seq");
    EXPECT_EQ(outcome.result, 1) << outcome.boxes;
    Records lost = records("lost.seq", {kFileRecordSequential, 80, 24});
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].size(), 80u);
    if (c.item == 0xBF) {
      EXPECT_EQ(lost[0], std::string(80, ' '));
    }
    // The rebuilt file holds exactly the records of the other blocks.
    Records rebuilt = records("data.idx", kRecoveryLayout);
    EXPECT_LT(rebuilt.size(), model.size() - 1);
    for (const std::string& record : rebuilt) EXPECT_EQ(model.at(record.substr(0, 6)), record);
    EXPECT_EQ(tree_check("data.idx"), "sound " + std::to_string(rebuilt.size()));
  }
}

TEST_F(Recovery, ResetClearsTheDamageMarkOnly) {
  make_file("data.idx", 20, false);
  std::string file = bytes("data.idx");
  file[33] = static_cast<char>(file[33] | 0x0F);
  std::fill_n(file.begin() + 36, 4, '\x11');
  std::fill_n(file.begin() + 54, 2, '\x22');
  put_bytes("data.idx", file);
  char area[filetools::kMessageAreaSize * 2] = {};
  EXPECT_EQ(CFURCOVS(path("data.idx").c_str(), area), 0);
  EXPECT_STREQ(area, "");
  std::string after = bytes("data.idx");
  EXPECT_EQ(after[33], static_cast<char>(file[33] & 0xF0));
  EXPECT_EQ(after.substr(36, 4), std::string(4, '\0'));
  EXPECT_EQ(after.substr(54, 2), std::string(2, '\0'));
  EXPECT_EQ(after.substr(0, 33), file.substr(0, 33));
  EXPECT_EQ(after.substr(56), file.substr(56));
  EXPECT_EQ(CFURCOVS(path("missing.idx").c_str(), area), 10);
  EXPECT_STREQ(area, "The indexed file to recover is not found.\n");
}

// CFURCOV as a compiled program calls it: the file names as fields, every
// text in the result area in the program's code set.
TEST_F(Recovery, TheSubroutineWritesItsTextsIntoTheResultArea) {
  struct Case {
    int32_t code_set;
    const char* recovered;
  };
  for (Case c : {Case{0, "40 records were recovered.\n10 records could not be recovered.\n"},
                 Case{1, "40 records were recovered.\n10 records could not be recovered.\n"}}) {
    filetools_testing::ScopedProgramCodeSet program(c.code_set);
    std::remove(path("data.idx").c_str());
    make_file("data.idx", 40, true);
    std::string file = bytes("data.idx");
    put_be32(file, 50, 50);
    put_bytes("data.idx", file);
    char area[1600];
    std::memset(area, 0x5A, sizeof area);
    std::string field = path("data.idx") + " ";
    EXPECT_EQ(CFURCOV(field.c_str(), nullptr, area), 1);
    EXPECT_STREQ(area, c.recovered);
  }
  // A sequential name the system cannot look at (a link to itself): a
  // system error, the damaged file untouched.
  std::filesystem::create_symlink(path("loop.seq"), path("loop.seq"));
  std::string before = bytes("data.idx");
  char area[1600] = {};
  EXPECT_EQ(CFURCOV(path("data.idx").c_str(), path("loop.seq").c_str(), area), -1);
  EXPECT_STREQ(area, "System error occurred. code = 0x09");
  EXPECT_TRUE(bytes("data.idx") == before);
}

TEST_F(Recovery, AnAbandonedFileManagerLockGives133) {
  make_file("data.idx", 5, false);
  std::thread owner([] {
    uint32_t error = 0;
    LockMuObject(-1, &error);
  });
  owner.join();
  char area[1600] = {};
  EXPECT_EQ(CFURCOV(path("data.idx").c_str(), nullptr, area), 133);
  EXPECT_NE(std::string(area).find("left by a program that ended"), std::string::npos) << area;
  // The next caller has the lock again.
  EXPECT_EQ(CFURCOV(path("data.idx").c_str(), nullptr, area), 0);
}

}  // namespace
