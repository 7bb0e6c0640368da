// A process writing a relative file is killed (SIGKILL) at a random point
// of a seeded script of WRITE by number (new numbers anywhere up to 400,
// leaving gaps), REWRITE and DELETE. Reopened, the file must hold every
// request the killed process saw acknowledged, read in sequence and by
// number; only the request in flight may be either way. The same script
// ended by a CLOSE shows the file whole without a kill.
//
// The same script on a file opened exclusively, whose blocks the file
// manager keeps in its pool: a change within the file reaches the file
// before it is answered, one that extends it at the checkpoint interval or
// before the next change within the file. The file found must be the state
// after the requests up to some point, holding every request older than
// the interval (with an interval of 0, every acknowledged one).
//
// A process appending to a file it opened exclusively is killed too: the
// next OPEN, shared or exclusive, must succeed and show every record closed
// before the session whole, and the appended records up to some point,
// every one older than the interval among them, each whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <map>
#include <random>
#include <set>
#include <sys/stat.h>
#include <string>

#include "files/drivers/relative/tests/relative_driver_test.h"
#include "files/drivers/tests/kill_rounds.h"
#include "files/manager/filekeeper.h"

namespace relative_testing {
namespace {

using recdrivers_testing::kKillRecordLength;
using recdrivers_testing::KillRound;

constexpr int kHighestNumber = 400;

constexpr uint8_t kExclusivePhrase = 0x04;

class RelativeKillTest : public RelativeDriverTest {
 protected:
  // `checkpoint_ms`: the writer opens the file exclusively with that
  // checkpoint interval.
  void play_and_check(bool kill, std::optional<uint32_t> checkpoint_ms = std::nullopt);
  RelSpec kill_spec(const std::string& name) {
    RelSpec s = spec(name);
    s.record_length = kKillRecordLength;
    s.access_mode = kDynamicAccess;
    s.lock_mode = 1;
    s.key_length = s.key_digits = 6;
    return s;
  }
};

// The writer: creates the file, then runs the seeded script until it is
// killed, or closes the file after `last` requests. A record starts with
// its number in six digits.
[[noreturn]] void write_relative_until_killed(PROGRAM_CONTROL_AREA* area, const RelSpec& s, uint32_t seed,
                                              int to_parent, size_t last, std::optional<uint32_t> checkpoint_ms) {
  RelativeProgram creator(area, {s});
  if (creator.open(kOutput) != "00" || creator.close() != "00") ::_exit(5);
  if (checkpoint_ms) SetCheckpointInterval(*checkpoint_ms);
  uint8_t phrase = checkpoint_ms ? kExclusivePhrase : 0;
  RelativeProgram program(area, {s});
  if (program.open(kInputOutput, 0, phrase) != "00") ::_exit(2);
  std::mt19937 random(seed);
  std::set<int> present;
  for (size_t n = 0;; ++n) {
    if (n == last) ::_exit(program.close() == "00" ? 0 : 6);
    int number = 1 + static_cast<int>(random() % kHighestNumber);
    char text[kKillRecordLength + 1];
    std::snprintf(text, sizeof text, "%06d%010u%07u%s", number, static_cast<unsigned>(random()),
                  static_cast<unsigned>(random() % 10000000), "X");
    std::string record(text, kKillRecordLength);
    char kind = present.count(number) == 0 ? 'W' : (random() % 2 ? 'U' : 'D');
    recdrivers_testing::tell_parent(to_parent, kind, 0, record);
    std::string status = kind == 'W'   ? program.write(record, number)
                         : kind == 'U' ? program.rewrite(record, number)
                                       : program.remove(number);
    if (status != "00") ::_exit(4);
    if (kind == 'D') {
      present.erase(number);
    } else {
      present.insert(number);
    }
    recdrivers_testing::tell_parent(to_parent, kind, 1, record);
  }
}

void RelativeKillTest::play_and_check(bool kill, std::optional<uint32_t> checkpoint_ms) {
  int rounds = 0;
  size_t acknowledged = 0, required = 0, kept = 0, checked = 0;
  for (uint32_t seed : recdrivers_testing::kill_round_seeds("RELATIVE_KILL_ROUNDS", "RELATIVE_KILL_SEED")) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RelSpec s = kill_spec("killed" + std::to_string(seed) + ".dat");
    KillRound round{6};
    recdrivers_testing::play_kill_round(
        seed, kill, [&](int to_parent, size_t last) { write_relative_until_killed(&area_, s, seed, to_parent, last, checkpoint_ms);
        },
        &round);
    if (HasFatalFailure()) return;

    RelativeProgram reader(&area_, {s});
    ASSERT_EQ(reader.open(kInput), "00");
    std::map<std::string, std::string> found;
    while (reader.read_next() == "00") {
      EXPECT_EQ(reader.key_text(), reader.record_text().substr(0, 6)) << "the RELATIVE KEY names the record read";
      found[reader.record_text().substr(0, 6)] = reader.record_text();
    }
    if (checkpoint_ms && kill) {
      recdrivers_testing::PrefixFound prefix = round.settle_prefix(found, std::chrono::milliseconds(*checkpoint_ms));
      EXPECT_TRUE(prefix.consistent) << "the file is no state the requests went through";
      EXPECT_GE(prefix.kept, prefix.required) << "of " << prefix.acknowledged << " acknowledged requests";
      required += prefix.required;
      kept += std::min(prefix.kept, prefix.acknowledged);
    } else {
      round.settle(found);
    }
    EXPECT_EQ(found, round.model);
    ++rounds;
    acknowledged += round.told.size();
    checked += found.size();
    for (int number = 1; number <= kHighestNumber; ++number) {
      char key[7];
      std::snprintf(key, sizeof key, "%06d", number);
      auto it = round.model.find(key);
      std::string status = reader.read_key(number);
      ASSERT_EQ(status, it == round.model.end() ? "23" : "00") << "record " << number;
      if (it != round.model.end()) {
        EXPECT_EQ(reader.record_text(), it->second);
      }
    }
    ASSERT_EQ(reader.close(), "00");
  }
  if (checkpoint_ms && kill) {
    std::printf("exclusive sessions killed, checkpoint interval %u ms: %d rounds, %zu records checked, %zu requests "
                "acknowledged, %zu older than the interval, %zu found\n",
                *checkpoint_ms, rounds, checked, acknowledged, required, kept);
  }
}

TEST_F(RelativeKillTest, ASeededScriptLeavesTheFileWhole) { play_and_check(false); }

// The file is opened I-O with lock mode 1, so it is shared between
// processes: the file manager writes every change into the file before it
// answers, and a kill can lose only the request in flight.
TEST_F(RelativeKillTest, EveryAcknowledgedRequestSurvivesTheKill) { play_and_check(true); }

// Records of 24 bytes: their 28-byte slots straddle the session's blocks.
TEST_F(RelativeKillTest, AnExclusiveSessionKeepsEveryChangeOlderThanTheCheckpointInterval) {
  for (uint32_t interval : {0u, 2u}) {
    SCOPED_TRACE("interval " + std::to_string(interval) + " ms");
    play_and_check(true, interval);
  }
}

// ----- An exclusive session killed while it appends ---------------------------------

// Records of 300 bytes: their 304-byte slots straddle the 4,096-byte blocks
// of an exclusive session, so a block written whole may end inside a slot.
constexpr uint32_t kAppendRecordLength = 300;

// An appended record: its head (the number in six digits, told to the
// parent) repeated to the record's length.
std::string whole_record(const std::string& head) {
  std::string record;
  while (record.size() < kAppendRecordLength) record += head;
  record.resize(kAppendRecordLength);
  return record;
}

std::string head_of(int number, std::mt19937& random) {
  return recdrivers_testing::kill_record_head(number, random, 'A');
}

// The writer: OPEN EXTEND (WRITE in sequence) or I-O (WRITE by number, now
// and then past a gap) with the exclusive phrase, then WRITEs of new
// records behind `last_number` until it is killed.
constexpr uint32_t kAppendCheckpointMs = 2;
[[noreturn]] void append_until_killed(PROGRAM_CONTROL_AREA* area, const RelSpec& s, uint32_t seed, int last_number,
                                      bool extend, int to_parent, size_t last) {
  SetCheckpointInterval(kAppendCheckpointMs);
  RelativeProgram program(area, {s});
  if (program.open(extend ? kExtend : kInputOutput, 0, kExclusivePhrase) != "00") ::_exit(2);
  std::mt19937 random(seed);
  int number = last_number;
  for (size_t n = 0;; ++n) {
    if (n == last) ::_exit(program.close() == "00" ? 0 : 6);
    number += 1 + (!extend && random() % 8 == 0 ? static_cast<int>(random() % 3) : 0);
    std::string head = head_of(number, random);
    recdrivers_testing::tell_parent(to_parent, 'W', 0, head);
    if ((extend ? program.write(whole_record(head)) : program.write(whole_record(head), number)) != "00") ::_exit(4);
    recdrivers_testing::tell_parent(to_parent, 'W', 1, head);
  }
}

struct AppendFigures {
  int rounds = 0;
  int partial_slots = 0;      // rounds whose kill left the file ending inside a slot
  size_t records_checked = 0;
  size_t appended_acknowledged = 0;
  size_t appended_required = 0;  // acknowledged ones older than the interval
  size_t appended_found = 0;
};

// Each round: a file of records closed before (some numbers left empty),
// an exclusive session appending to it killed, then OPEN INPUT, I-O shared
// or I-O exclusive by turns, the records read in sequence and by number,
// and one more record added by EXTEND behind the last one found.
TEST_F(RelativeKillTest, AnExclusiveSessionKilledWhileAppendingKeepsEveryRecordOlderThanTheInterval) {
  AppendFigures figures;
  for (uint32_t seed : recdrivers_testing::kill_round_seeds("RELATIVE_KILL_ROUNDS", "RELATIVE_KILL_SEED")) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RelSpec s = kill_spec("appended" + std::to_string(seed) + ".dat");
    s.record_length = kAppendRecordLength;
    std::mt19937 random(seed);
    KillRound round{6};
    int before = 100 + static_cast<int>(random() % 400);
    {
      RelativeProgram creator(&area_, {s});
      ASSERT_EQ(creator.open(kOutput), "00");
      for (int number = 1; number <= before; ++number) {
        if (number != before && random() % 10 == 0) continue;
        std::string head = head_of(number, random);
        ASSERT_EQ(creator.write(whole_record(head), number), "00");
        round.model[head.substr(0, 6)] = head;
      }
      ASSERT_EQ(creator.close(), "00");
    }
    const std::map<std::string, std::string> closed = round.model;
    bool extend = seed % 2 == 0;
    recdrivers_testing::play_kill_round(
        seed, true,
        [&](int to_parent, size_t last) { append_until_killed(&area_, s, seed, before, extend, to_parent, last); },
        &round);
    if (HasFatalFailure()) return;
    struct stat status {};
    ASSERT_EQ(::stat(s.path.c_str(), &status), 0);
    if (status.st_size % (kAppendRecordLength + 4) != 0) ++figures.partial_slots;

    int turn = figures.rounds % 3;
    RelativeProgram reader(&area_, {s});
    ASSERT_EQ(turn == 0 ? reader.open(kInput) : reader.open(kInputOutput, 0, turn == 2 ? kExclusivePhrase : 0), "00")
        << "the OPEN after the kill (" << status.st_size << " bytes)";
    // Every record found whole; by its head, the records closed before and
    // the appended ones up to some point, every one older than the
    // interval among them.
    std::map<std::string, std::string> found;
    while (reader.read_next() == "00") {
      std::string head = reader.record_text().substr(0, kKillRecordLength);
      EXPECT_EQ(reader.record_text(), whole_record(head)) << "record " << head.substr(0, 6);
      found[head.substr(0, 6)] = head;
    }
    recdrivers_testing::PrefixFound prefix =
        round.settle_prefix(found, std::chrono::milliseconds(kAppendCheckpointMs));
    EXPECT_TRUE(prefix.consistent) << "the file holds no first run of the appended records";
    EXPECT_GE(prefix.kept, prefix.required) << "of " << prefix.acknowledged << " appended records acknowledged";
    for (const auto& [key, head] : closed) {
      ASSERT_EQ(found.count(key), 1u) << "record " << key << ", closed before the session, is gone";
    }
    figures.appended_acknowledged += prefix.acknowledged;
    figures.appended_required += prefix.required;
    figures.appended_found += std::min(prefix.kept, prefix.acknowledged);
    for (const auto& [notice, done] : round.told) {
      std::string key(done.record, 6);
      EXPECT_EQ(reader.read_key(std::stoi(key)), found.count(key) ? "00" : "23") << "appended record " << key;
    }
    ASSERT_EQ(reader.close(), "00");
    figures.records_checked += found.size();

    // The repaired file takes the next record behind the last one found.
    int last_found = std::stoi(found.rbegin()->first);
    RelativeProgram extender(&area_, {s});
    ASSERT_EQ(extender.open(kExtend), "00");
    std::string head = head_of(last_found + 1, random);
    ASSERT_EQ(extender.write(whole_record(head)), "00");
    EXPECT_EQ(extender.key_text(), head.substr(0, 6));
    ASSERT_EQ(extender.close(), "00");
    ASSERT_EQ(reader.open(kInput), "00");
    ASSERT_EQ(reader.read_key(last_found + 1), "00");
    EXPECT_EQ(reader.record_text(), whole_record(head));
    ASSERT_EQ(reader.close(), "00");
    ::unlink(s.path.c_str());
    ++figures.rounds;
  }
  std::printf("exclusive appends killed (checkpoint interval %u ms): %d rounds, %d left a partial slot, "
              "%zu records checked, %zu appended records acknowledged, %zu older than the interval, %zu found whole\n",
              kAppendCheckpointMs, figures.rounds, figures.partial_slots, figures.records_checked,
              figures.appended_acknowledged, figures.appended_required, figures.appended_found);
}

}  // namespace
}  // namespace relative_testing
