// A process writing a relative file is killed (SIGKILL) at a random point
// of a seeded script of WRITE by number (new numbers anywhere up to 400,
// leaving gaps), REWRITE and DELETE. Reopened, the file must hold every
// request the killed process saw acknowledged, read in sequence and by
// number; only the request in flight may be either way. The same script
// ended by a CLOSE shows the file whole without a kill.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>

#include "files/drivers/relative/tests/relative_driver_test.h"
#include "files/drivers/tests/kill_rounds.h"

namespace relative_testing {
namespace {

using recdrivers_testing::kKillRecordLength;
using recdrivers_testing::KillRound;

constexpr int kHighestNumber = 400;

class RelativeKillTest : public RelativeDriverTest {
 protected:
  void play_and_check(bool kill);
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
                                              int to_parent, size_t last) {
  RelativeProgram creator(area, {s});
  if (creator.open(kOutput) != "00" || creator.close() != "00") ::_exit(5);
  RelativeProgram program(area, {s});
  if (program.open(kInputOutput) != "00") ::_exit(2);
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

void RelativeKillTest::play_and_check(bool kill) {
  for (uint32_t seed : recdrivers_testing::kill_round_seeds("RELATIVE_KILL_ROUNDS", "RELATIVE_KILL_SEED")) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RelSpec s = kill_spec("killed" + std::to_string(seed) + ".dat");
    KillRound round{6, {}, {}};
    recdrivers_testing::play_kill_round(
        seed, kill, [&](int to_parent, size_t last) { write_relative_until_killed(&area_, s, seed, to_parent, last); },
        &round);
    if (HasFatalFailure()) return;

    RelativeProgram reader(&area_, {s});
    ASSERT_EQ(reader.open(kInput), "00");
    std::map<std::string, std::string> found;
    while (reader.read_next() == "00") {
      EXPECT_EQ(reader.key_text(), reader.record_text().substr(0, 6)) << "the RELATIVE KEY names the record read";
      found[reader.record_text().substr(0, 6)] = reader.record_text();
    }
    round.settle(found);
    EXPECT_EQ(found, round.model);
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
}

TEST_F(RelativeKillTest, ASeededScriptLeavesTheFileWhole) { play_and_check(false); }

// The file is opened I-O with lock mode 1, so it is shared between
// processes: the file manager writes every change into the file before it
// answers, and a kill can lose only the request in flight.
TEST_F(RelativeKillTest, EveryAcknowledgedRequestSurvivesTheKill) { play_and_check(true); }

}  // namespace
}  // namespace relative_testing
