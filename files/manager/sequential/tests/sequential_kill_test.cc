// A process appending to a sequential file (OPEN EXTEND) is killed
// (SIGKILL) at a random point of its WRITEs; then another session appends
// to the file and a reader reads it through. Line and variable-length
// record files, each held by the writer alone (with checkpoint intervals
// of 0 and 2 ms) or shared with other processes.
//
// The file read must hold the records closed before the session, then the
// killed session's records in their order up to some point, every
// acknowledged one older than the checkpoint interval among them (a shared
// session's: every acknowledged one), each whole, then every record of the
// next session, whole: a record the kill cut was cut back by the next OPEN
// instead of being glued to the record written after it, or hiding it.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "files/drivers/tests/kill_rounds.h"
#include "files/manager/sequential/tests/sequential_test_support.h"
#include "files/manager/sequential/torn_tail.h"

namespace filekeeper::sequential {
namespace {

using recdrivers_testing::kKillRecordLength;
using recdrivers_testing::KillRound;

constexpr uint32_t kLongest = 300;
constexpr uint32_t kNoPadFlag = 0x80000;
constexpr int kNextSessionFirst = 900000;
constexpr int kNextSessionRecords = 5;

struct Appender {
  const char* what;
  uint8_t form;
  bool exclusive;
  uint32_t checkpoint_ms;
};

// A record: its head (the number in six digits, told to the parent)
// repeated to a length that varies with the number, so that records
// straddle the 4,096-byte blocks of an exclusive session. Lines of a
// shared file are 62 characters: with their CR LF, 64 bytes, so that no
// record's one write call crosses a page of memory, where a kill could
// cut it (such a cut line stays: a shared session leaves no mark).
std::string whole_record(const std::string& head, const Appender& appender) {
  int number = std::stoi(head.substr(0, 6));
  size_t length = appender.form == kFormLine && !appender.exclusive ? 62 : 30 + (number * 37) % (kLongest - 30);
  std::string record;
  while (record.size() < length) record += head;
  record.resize(length);
  return record;
}

std::string head_of(int number, std::mt19937& random) {
  return recdrivers_testing::kill_record_head(number, random, 'S');
}

// Whether the file's bytes end inside a record (what a kill may leave).
bool ends_inside_a_record(const std::string& bytes, uint8_t form) {
  if (form == kFormLine) return !bytes.empty() && bytes.back() != '\n';
  size_t at = 0;
  while (at + 4 <= bytes.size()) {
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + at, 4);
    at += length + 8;
  }
  return at != bytes.size();
}

class SequentialKillTest : public SequentialTest {
 protected:
  SeqFile file_of(const std::string& name, const Appender& appender, uint32_t flags) {
    return {.name = name,
            .flags = flags | kVariableFlag | (appender.exclusive ? kFlagExclusive : 0u),
            .form = appender.form,
            .max_record = kLongest,
            .min_record = appender.form == kFormLine ? 0u : 1u};
  }
  uint32_t append(FmClient* client, const SeqFile& file, const std::vector<std::string>& records) {
    Answer answer = open_with(client, file);
    EXPECT_EQ(answer.result, kFmOk) << std::hex << answer.result;
    for (std::string record : records) {
      EXPECT_EQ(send_with(client, answer.file_id, kFnWriteSequential, &record).result, kFmOk);
    }
    return answer.file_id;
  }
  void play(const Appender& appender);
  [[noreturn]] static void append_until_killed(const SeqFile& file, const Appender& appender, uint32_t seed,
                                               int last_number, int to_parent);
};

// The writer, in its own process: OPEN EXTEND, then WRITEs of new records
// behind `last_number` until it is killed.
void SequentialKillTest::append_until_killed(const SeqFile& file, const Appender& appender, uint32_t seed,
                                             int last_number, int to_parent) {
  SetCheckpointInterval(appender.checkpoint_ms);
  FmClient* client = start_client();
  Answer answer = open_with(client, file);
  if (answer.result != kFmOk) ::_exit(2);
  std::mt19937 random(seed);
  for (int number = last_number + 1;; ++number) {
    std::string head = head_of(number, random);
    std::string record = whole_record(head, appender);
    recdrivers_testing::tell_parent(to_parent, 'W', 0, head);
    if (send_with(client, answer.file_id, kFnWriteSequential, &record).result != kFmOk) ::_exit(4);
    recdrivers_testing::tell_parent(to_parent, 'W', 1, head);
  }
}

void SequentialKillTest::play(const Appender& appender) {
  int rounds = 0, torn = 0;
  size_t acknowledged = 0, required = 0, kept = 0;
  for (uint32_t seed : recdrivers_testing::kill_round_seeds("SEQUENTIAL_KILL_ROUNDS", "SEQUENTIAL_KILL_SEED")) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::string name = "killed" + std::to_string(seed) + ".seq";
    std::mt19937 random(seed);
    KillRound round{6};
    int before = 20 + static_cast<int>(random() % 200);
    std::vector<std::string> closed;
    for (int number = 1; number <= before; ++number) {
      std::string head = head_of(number, random);
      closed.push_back(whole_record(head, appender));
      round.model[head.substr(0, 6)] = head;
    }
    uint32_t id = append(client_, file_of(name, appender, kOutputFlags), closed);
    ASSERT_EQ(close(client_, id), kFmOk);
    const std::map<std::string, std::string> closed_model = round.model;

    SeqFile extend = file_of(name, appender, kExtendFlags);
    recdrivers_testing::play_kill_round(
        seed, true, [&](int to_parent, size_t) { append_until_killed(extend, appender, seed, before, to_parent); },
        &round);
    if (HasFatalFailure()) return;
    if (ends_inside_a_record(contents(name), appender.form)) ++torn;

    // The next session appends, by turns alone or shared.
    std::vector<std::string> next;
    for (int i = 0; i < kNextSessionRecords; ++i) next.push_back(whole_record(head_of(kNextSessionFirst + i, random), appender));
    Appender next_appender = appender;
    next_appender.exclusive = rounds % 2 == 0;
    id = append(client_, file_of(name, next_appender, kExtendFlags), next);
    ASSERT_EQ(close(client_, id), kFmOk);
    EXPECT_FALSE(platform::os::file_status(writing_mark_path(scratch_.path(name))).has_value());

    // Every record whole and in its order; the killed session's up to some
    // point, then the next session's.
    id = open_ok(file_of(name, {.form = appender.form}, kReadFlags | kNoPadFlag));
    std::map<std::string, std::string> found;
    std::vector<int> order;
    std::string record;
    SeqReply reply;
    while ((reply = read(id, record, kLongest)).result == kFmOk) {
      std::string head = record.substr(0, kKillRecordLength);
      EXPECT_EQ(record, whole_record(head, appender)) << "record " << order.size() + 1;
      int number = std::atoi(head.substr(0, 6).c_str());
      if (!order.empty()) {
        EXPECT_LT(order.back(), number) << "records out of order or glued";
      }
      order.push_back(number);
      if (number < kNextSessionFirst) found[head.substr(0, 6)] = head;
    }
    EXPECT_EQ(reply.result, kFmEndOfFile) << std::hex << reply.result;
    ASSERT_EQ(close(client_, id), kFmOk);
    ASSERT_GE(order.size(), size_t{kNextSessionRecords});
    EXPECT_EQ(order.back(), kNextSessionFirst + kNextSessionRecords - 1) << "the next session's records are lost";
    EXPECT_EQ(order[order.size() - kNextSessionRecords], kNextSessionFirst);

    uint32_t interval = appender.exclusive ? appender.checkpoint_ms : 0;
    recdrivers_testing::PrefixFound prefix = round.settle_prefix(found, std::chrono::milliseconds(interval));
    EXPECT_TRUE(prefix.consistent) << "the file holds no first run of the appended records";
    EXPECT_GE(prefix.kept, prefix.required) << "of " << prefix.acknowledged << " appended records acknowledged";
    for (const auto& [key, head] : closed_model) {
      ASSERT_EQ(found.count(key), 1u) << "record " << key << ", closed before the session, is gone";
    }
    acknowledged += prefix.acknowledged;
    required += prefix.required;
    kept += std::min(prefix.kept, prefix.acknowledged);
    ::unlink(scratch_.path(name).c_str());
    ++rounds;
  }
  std::printf("%s, checkpoint interval %u ms: %d rounds, %d left a cut record, %zu appended records acknowledged, "
              "%zu older than the interval, %zu found\n",
              appender.what, appender.checkpoint_ms, rounds, torn, acknowledged, required, kept);
}

TEST_F(SequentialKillTest, AKilledExclusiveLineAppenderKeepsItsRecordsAndLeavesNoTornLine) {
  for (uint32_t interval : {0u, 2u}) play({"line, exclusive", kFormLine, true, interval});
}

TEST_F(SequentialKillTest, AKilledExclusiveRecordAppenderKeepsItsRecordsAndLeavesNoTornRecord) {
  for (uint32_t interval : {0u, 2u}) play({"record, exclusive", kFormRecord, true, interval});
}

TEST_F(SequentialKillTest, AKilledSharedAppenderKeepsEveryAcknowledgedRecord) {
  play({"line, shared", kFormLine, false, 0});
  play({"record, shared", kFormRecord, false, 0});
}

}  // namespace
}  // namespace filekeeper::sequential
