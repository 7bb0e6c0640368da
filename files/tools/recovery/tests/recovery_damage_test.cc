// The recovery against files damaged for real and against its own death:
// a writer killed with SIGKILL in the middle of its WRITE, REWRITE and
// DELETE requests; files cut short at seeded places, whose every recovered
// record must be one of those written; a recovery killed part way; and a
// mutation run over damaged files (used lengths beyond the block, entries
// past the used part, compressed items running past, key-block chains that
// loop, random bytes) that must each end with a result, the damaged file
// whole unless it was replaced by a sound one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "files/drivers/tests/kill_rounds.h"
#include "files/tools/recovery/tests/recovery_fixture.h"

namespace {

using filetools_testing::Outcome;
using filetools_testing::Records;
using filetools_testing::RecoveryTest;
using filetools_testing::kRecoveryLayout;
using recdrivers_testing::KillNotice;
using recdrivers_testing::KillRound;
using recdrivers_testing::kKillRecordLength;

class RecoveryDamage : public RecoveryTest {
 protected:
  // The file with its damage mark, as a run that stopped leaves it.
  static std::string marked(std::string file) {
    file[33] = static_cast<char>(file[33] | 0x08);
    return file;
  }
  void remove_leftovers() {
    for (const std::string& name : folder_names()) {
      if (name != "data.idx") std::filesystem::remove(path(name));
    }
  }
};

// ----- A writer killed -----------------------------------------------------------

// The writer: a shared OPEN, then a seeded script of WRITE, REWRITE and
// DELETE of 24-byte records, each told to the parent before and after.
[[noreturn]] void write_until_killed(const std::string& name, uint32_t seed, int to_parent, size_t last) {
  UtilityContext context{};
  UtilityFileBlock file{};
  char area[100] = {};
  if (FU0FLENV(&context, 0) != 0) _exit(4);
  std::strncpy(file.fileName, name.c_str(), sizeof file.fileName - 1);
  file.fileNameLength = static_cast<int16_t>(name.size());
  if (FU0GETIX(&context, &file) != 0) _exit(5);
  file.organization = kFileIndexed;
  file.openMode = kOpenInputOutput | kOpenShared;
  file.accessMode = kAccessKeyed;
  file.recordArea = area;
  if (FU0FLOPN(&context, &file) != 0) _exit(2);
  std::mt19937 random(seed);
  std::set<int> present;
  for (size_t n = 0;; ++n) {
    if (n == last) _exit(FU0FLCLS(&context, &file) == 0 ? 0 : 6);
    int key = static_cast<int>(random() % 300);
    bool there = present.count(key) != 0;
    char text[kKillRecordLength + 1];
    std::snprintf(text, sizeof text, "%06d%04u%03u%07u%03u%s", key, static_cast<unsigned>(random() % 37),
                  static_cast<unsigned>(random() % 11), static_cast<unsigned>(random() % 10000000),
                  static_cast<unsigned>(random() % 13), "X");
    std::string record(text, kKillRecordLength);
    char kind = !there ? 'W' : random() % 2 ? 'U' : 'D';
    recdrivers_testing::tell_parent(to_parent, kind, 0, record);
    std::memcpy(area, record.data(), record.size());
    file.recordLength = kKillRecordLength;
    int32_t outcome = kind == 'W' ? FU0FLWTE(&context, &file) : kind == 'U' ? FU0FLRWT(&context, &file)
                                                                            : FU0FLDEL(&context, &file);
    if (outcome != 0) _exit(3);
    if (kind == 'D') present.erase(key);
    else present.insert(key);
    recdrivers_testing::tell_parent(to_parent, kind, 1, record);
  }
}

TEST_F(RecoveryDamage, AfterAKilledWriterEveryAcknowledgedRecordIsRecovered) {
  int rounds = 0;
  for (uint32_t seed : recdrivers_testing::kill_round_seeds("RECOVERY_KILL_ROUNDS", "RECOVERY_KILL_SEED")) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::filesystem::remove_all(folder_.path());
    std::filesystem::create_directories(folder_.path());
    make_file("data.idx", 0, seed % 2 == 0);
    KillRound round{6};
    std::string name = path("data.idx");
    recdrivers_testing::play_kill_round(
        seed, true, [&](int fd, size_t last) { write_until_killed(name, seed, fd, last); }, &round);
    if (HasFatalFailure()) return;
    // Some rounds also lose their index or their count.
    std::string file = bytes("data.idx");
    if (seed % 3 == 0) overwrite_index_blocks(file);
    if (seed % 5 == 0) put_be32(file, 50, 99999);
    put_bytes("data.idx", file);
    Outcome outcome = run(FU1RCOV, {"FU1RCOV", path("data.idx"), path("lost.seq")});
    EXPECT_TRUE(outcome.result == 0 || outcome.result == 1) << outcome.result << outcome.boxes;
    Records found = records("data.idx", kRecoveryLayout);
    std::map<std::string, std::string> by_key;
    for (const std::string& record : found) by_key[record.substr(0, 6)] = record;
    round.settle(by_key);
    EXPECT_TRUE(by_key == round.model) << found.size() << " records, " << round.model.size() << " acknowledged";
    EXPECT_EQ(tree_check("data.idx"), "sound " + std::to_string(found.size()));
    expect_holds("data.idx", by_key);
    EXPECT_FALSE(std::filesystem::exists(path("lost.seq")));
    ++rounds;
  }
  EXPECT_GE(rounds, 1);
}

// ----- Files cut short -------------------------------------------------------------

// The number before `text` in the run's messages (0 when it is not there).
uint32_t count_before(const std::string& messages, const std::string& text) {
  size_t at = messages.find(text);
  if (at == std::string::npos) return 0;
  size_t start = messages.find_last_not_of("0123456789", at - 2);
  return static_cast<uint32_t>(std::stoul(messages.substr(start + 1, at - 1 - start)));
}

// A file cut anywhere after its first data block (the index overwritten too
// in every third round, so that only the data blocks are left to read):
// every record in the rebuilt file is one that was written, byte for byte;
// the records recovered and those counted as not recovered add up to the
// records written; a record the cut reached is listed in the sequential
// file as the bytes before the cut, never rebuilt with zeros in place of
// the rest.
TEST_F(RecoveryDamage, AFileCutShortGivesBackOnlyWholeRecords) {
  std::mt19937 random(7207);
  uint32_t recovered_total = 0, lost_total = 0, listed_total = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::filesystem::remove_all(folder_.path());
    std::filesystem::create_directories(folder_.path());
    Model model = make_file("data.idx", 300, round % 2 == 0);
    std::string file = bytes("data.idx");
    if (round % 3 == 0) overwrite_index_blocks(file);
    // The first data block stays whole, so some record is always recovered.
    size_t kept = data_blocks(file).at(0) + block_length(file);
    ASSERT_LT(kept, file.size());
    file.resize(kept + random() % (file.size() - kept));
    put_bytes("data.idx", file);
    Outcome outcome = run(FU1RCOV, {"FU1RCOV", path("data.idx"), path("lost.seq")});
    ASSERT_TRUE(outcome.result == 0 || outcome.result == 1) << outcome.result << outcome.boxes;
    Records rebuilt = records("data.idx", kRecoveryLayout);
    for (const std::string& record : rebuilt) {
      auto it = model.find(record.substr(0, 6));
      ASSERT_NE(it, model.end()) << "a record never written: " << record;
      EXPECT_EQ(record, it->second);
    }
    uint32_t recovered = count_before(outcome.boxes, " records were recovered.");
    uint32_t lost = count_before(outcome.boxes, " records could not be recovered.");
    EXPECT_EQ(recovered, rebuilt.size()) << outcome.boxes;
    EXPECT_EQ(recovered + lost, model.size()) << outcome.boxes;
    EXPECT_EQ(outcome.result, lost == 0 ? 0 : 1);
    Records listed;
    if (std::filesystem::exists(path("lost.seq"))) listed = records("lost.seq", {kFileRecordSequential, 80, 24});
    EXPECT_LE(listed.size(), lost);
    for (const std::string& record : listed) {
      std::string before_cut = record.substr(0, record.find_last_not_of('\0') + 1);
      bool written = std::any_of(model.begin(), model.end(),
                                 [&](const auto& entry) { return entry.second.rfind(before_cut, 0) == 0; });
      EXPECT_TRUE(written) << "listed: " << before_cut;
    }
    recovered_total += recovered;
    lost_total += lost;
    listed_total += static_cast<uint32_t>(listed.size());
  }
  std::printf("files cut short: 60 rounds, %u records recovered, %u not recovered, %u of them listed\n",
              recovered_total, lost_total, listed_total);
}

// ----- A recovery killed -----------------------------------------------------------

TEST_F(RecoveryDamage, ARecoveryKilledPartWayLeavesTheOldFileOrTheWholeNewOne) {
  Model model = make_file("data.idx", 3000, false);
  std::string damaged = bytes("data.idx");
  overwrite_index_blocks(damaged);
  put_bytes("data.idx", damaged);
  // How long a whole run takes here.
  pid_t timed = fork();
  auto started = std::chrono::steady_clock::now();
  if (timed == 0) {
    std::string name = path("data.idx");
    char* arguments[] = {const_cast<char*>("FU1RCOV"), name.data(), nullptr};
    _exit(FU1RCOV(3, arguments) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(timed, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto whole = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(tree_check("data.idx"), "sound " + std::to_string(model.size()));
  std::string rebuilt = bytes("data.idx");

  std::mt19937 random(63);
  int old_kept = 0;
  int new_whole = 0;
  for (int round = 0; round < 12; ++round) {
    put_bytes("data.idx", damaged);
    remove_leftovers();
    pid_t child = fork();
    if (child == 0) {
      std::string name = path("data.idx");
      char* arguments[] = {const_cast<char*>("FU1RCOV"), name.data(), nullptr};
      _exit(FU1RCOV(3, arguments));
    }
    auto delay = std::chrono::duration_cast<std::chrono::microseconds>(whole) * (random() % 110) / 100;
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    std::string after = bytes("data.idx");
    if (after == damaged || after == marked(damaged)) {
      ++old_kept;
    } else {
      EXPECT_EQ(tree_check("data.idx"), "sound " + std::to_string(model.size())) << "round " << round;
      EXPECT_EQ(records("data.idx", kRecoveryLayout).size(), model.size());
      ++new_whole;
    }
  }
  std::printf("recovery killed: old file kept %d times, new file whole %d times\n", old_kept, new_whole);
}

// ----- Mutations -----------------------------------------------------------------------

TEST_F(RecoveryDamage, MutatedFilesEndWithAResultAndNoHalfReplacedFile) {
  make_file("base.idx", 150, false);
  std::string base = bytes("base.idx");
  std::filesystem::remove(path("base.idx"));
  uint32_t length = block_length(base);
  std::vector<size_t> data = data_blocks(base);
  ASSERT_FALSE(data.empty());
  std::mt19937 random(6301);
  const std::set<int32_t> results = {0, 1, 10, 11, 12, 13, 14, 15, 16, 17, 128, 131, 132, -1};
  int replaced = 0;
  for (int n = 0; n < 400; ++n) {
    std::string file = base;
    for (int m = 0; m < 1 + static_cast<int>(random() % 3); ++m) {
      size_t block = data[random() % data.size()];
      switch (random() % 7) {
        case 0:  // a used length anywhere, beyond the block too
          file[block + 6] = static_cast<char>(random());
          file[block + 7] = static_cast<char>(random());
          break;
        case 1:  // an entry's stored length anywhere
          file[block + 18 + random() % 60] = static_cast<char>(random());
          break;
        case 2:  // compressed items overwritten
          for (int i = 0; i < 8; ++i) file[block + 20 + random() % (length - 20)] = static_cast<char>(0x70 + random() % 0x90);
          break;
        case 3:  // the key entries' chain looping back to block 0
          put_be32(file, 2, 0);
          file[25] = static_cast<char>(5 + random() % 250);
          break;
        case 4:  // the block count or the record count
          put_be32(file, random() % 2 ? 42 : 50, static_cast<uint32_t>(random()));
          break;
        case 5:  // a random byte of the header
          file[random() % 256] = static_cast<char>(random());
          break;
        default:  // a random byte anywhere
          file[random() % file.size()] = static_cast<char>(random());
          break;
      }
    }
    put_bytes("data.idx", file);
    remove_leftovers();
    Outcome outcome = run(FU1RCOV, {"FU1RCOV", path("data.idx"), path("lost.seq")});
    ASSERT_EQ(results.count(outcome.result), 1u) << "mutation " << n << ": " << outcome.result;
    std::string after = bytes("data.idx");
    if (outcome.result == 0 || outcome.result == 1) {
      ++replaced;
      if (n % 8 == 0) {
        std::string verdict = tree_check("data.idx");
        EXPECT_EQ(verdict.rfind("sound ", 0), 0u) << "mutation " << n << ": " << verdict;
      }
    } else {
      ASSERT_TRUE(after == file || after == marked(file)) << "mutation " << n << " changed the file";
      EXPECT_FALSE(std::filesystem::exists(path("lost.seq")));
    }
    EXPECT_EQ(folder_names().front().rfind("uty", 0) == 0, false);
  }
  std::printf("mutations: %d of 400 rebuilt\n", replaced);
}

}  // namespace
