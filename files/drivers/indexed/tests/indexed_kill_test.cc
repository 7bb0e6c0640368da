// A process writing an indexed file with two alternate keys is killed
// (SIGKILL) at a random point of a seeded script of WRITE, REWRITE and
// DELETE. Reopened, the file must hold every request the killed process
// saw acknowledged, and each key's index must lead to exactly those
// records in its order; only the request in flight may be either way. The
// same script ended by a CLOSE shows the paths whole without a kill.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/drivers/indexed/tests/indexed_driver_test.h"

namespace {

using namespace indexed_testing;

constexpr uint32_t kRecordLength = 24;

// What the writer tells before and after each request: the kind ('W',
// 'U', 'D'), the acknowledgement (0 intent, 1 done) and the record.
struct Notice {
  char kind;
  char done;
  char record[kRecordLength];
};

class IndexedKillTest : public IndexedDriverTest {
 protected:
  void play_and_check(bool kill);
  FileSpec kill_spec(const std::string& name) {
    FileSpec s = spec(name);
    s.record_length = kRecordLength;
    s.access_mode = 3;
    s.lock_mode = 1;
    // Prime key: 6 digits; alternate keys with duplicates at 6 (4 bytes)
    // and, split in two components, at 10 and 20.
    s.keys = {{{{0, 6}}}, {{{6, 4}}, true}, {{{10, 3}, {20, 3}}, true}};
    return s;
  }
};

// The writer: runs the seeded script until it is killed, or closes the
// file after `last` requests.
[[noreturn]] void write_until_killed(PROGRAM_CONTROL_AREA* area, const FileSpec& s, uint32_t seed, int to_parent,
                                     size_t last) {
  IndexedProgram program(area, {s});
  if (program.open(kInputOutput) != "00") ::_exit(2);
  std::mt19937 random(seed);
  std::set<int> present;
  auto tell = [&](char kind, char done, const std::string& record) {
    Notice notice{kind, done, {}};
    std::memcpy(notice.record, record.data(), kRecordLength);
    if (::write(to_parent, &notice, sizeof notice) != sizeof notice) ::_exit(3);
  };
  for (size_t n = 0;; ++n) {
    if (n == last) ::_exit(program.close() == "00" ? 0 : 6);
    int key = static_cast<int>(random() % 400);
    bool there = present.count(key) != 0;
    std::string record = [&] {
      char text[kRecordLength + 1];
      std::snprintf(text, sizeof text, "%06d%04u%03u%07u%03u%s", key, static_cast<unsigned>(random() % 37),
                    static_cast<unsigned>(random() % 11), static_cast<unsigned>(random() % 10000000),
                    static_cast<unsigned>(random() % 13), "X");
      return std::string(text, kRecordLength);
    }();
    char kind = !there ? 'W' : (random() % 2 ? 'U' : 'D');
    tell(kind, 0, record);
    std::string status = kind == 'W' ? program.write(record) : kind == 'U' ? program.rewrite(record)
                                                                          : program.remove(record.substr(0, 6));
    if (status != "00") ::_exit(4);
    if (kind == 'D') {
      present.erase(key);
    } else {
      present.insert(key);
    }
    tell(kind, 1, record);
  }
}

// Applies one acknowledged notice to the model.
void apply_notice(std::map<std::string, std::string>& model, const Notice& notice) {
  std::string record(notice.record, kRecordLength);
  if (notice.kind == 'D') {
    model.erase(record.substr(0, 6));
  } else {
    model[record.substr(0, 6)] = record;
  }
}

// The rounds: 20 by default (a few seconds), others with INDEXED_KILL_ROUNDS
// (at most 300); INDEXED_KILL_SEED moves the seeds.
std::vector<uint32_t> round_seeds() {
  const char* rounds_text = std::getenv("INDEXED_KILL_ROUNDS");
  const char* seed_text = std::getenv("INDEXED_KILL_SEED");
  size_t rounds = rounds_text != nullptr ? std::min<size_t>(std::strtoul(rounds_text, nullptr, 10), 300) : 20;
  uint32_t base = seed_text != nullptr ? static_cast<uint32_t>(std::strtoul(seed_text, nullptr, 10)) : 0;
  std::vector<uint32_t> seeds;
  for (size_t n = 0; n < rounds; ++n) seeds.push_back(base + 11u + 12u * static_cast<uint32_t>(n));
  return seeds;
}

void IndexedKillTest::play_and_check(bool kill) {
  for (uint32_t seed : round_seeds()) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    FileSpec s = kill_spec("killed" + std::to_string(seed) + ".dat");
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    std::mt19937 chooser(seed * 7919u);
    size_t kill_after = 50 + chooser() % 400;
    size_t last = kill ? SIZE_MAX : kill_after;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_ends[0]);
      // The file is created by the writer, so this process makes no file
      // request before its fork.
      IndexedProgram creator(&area_, {s});
      if (creator.open(kOutput) != "00" || creator.close() != "00") ::_exit(5);
      write_until_killed(&area_, s, seed, pipe_ends[1], last);
    }
    ::close(pipe_ends[1]);
    std::map<std::string, std::string> model;  // prime key -> record
    Notice in_flight{0, 0, {}};
    size_t acknowledged = 0;
    Notice notice;
    auto take = [&] {
      if (notice.done == 0) {
        in_flight = notice;
        return;
      }
      apply_notice(model, notice);
      in_flight.kind = 0;
      ++acknowledged;
    };
    while (acknowledged < kill_after && ::read(pipe_ends[0], &notice, sizeof notice) == sizeof notice) take();
    if (kill) {
      // Somewhere inside the next request, or between two.
      std::this_thread::sleep_for(std::chrono::microseconds(chooser() % 300));
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // What the writer told while it went on until the kill counts too.
    while (::read(pipe_ends[0], &notice, sizeof notice) == sizeof notice) take();
    ::close(pipe_ends[0]);
    if (kill) {
      ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    }
    ASSERT_GE(acknowledged, kill_after);

    // Read back in prime-key order, then along each alternate key.
    IndexedProgram reader(&area_, {s});
    ASSERT_EQ(reader.open(kInput), "00");
    std::map<std::string, std::string> found;
    while (reader.read_next() == "00") found[reader.record_text().substr(0, 6)] = reader.record_text();
    if (in_flight.kind != 0) {
      std::string record(in_flight.record, kRecordLength), key = record.substr(0, 6);
      // The request in flight may have been done or not.
      auto done = model;
      if (in_flight.kind == 'D') {
        done.erase(key);
      } else {
        done[key] = record;
      }
      if (found == done) model = done;
    }
    EXPECT_EQ(found, model);
    for (uint8_t alternate : {1, 2}) {
      SCOPED_TRACE("alternate key " + std::to_string(alternate));
      std::string low(kRecordLength, '\0');
      reader.set_record(low);
      ASSERT_EQ(reader.start(std::string(alternate == 1 ? 4 : 3, '\0'), 0x20, 0, alternate, alternate == 1 ? 6 : 10),
                model.empty() ? "23" : "00");
      size_t count = 0;
      std::string previous;
      while (reader.read_next() == "00") {
        std::string record = reader.record_text();
        std::string key = alternate == 1 ? record.substr(6, 4) : record.substr(10, 3) + record.substr(20, 3);
        EXPECT_LE(previous, key) << "in key order";
        previous = key;
        EXPECT_EQ(model[record.substr(0, 6)], record);
        ++count;
      }
      EXPECT_EQ(count, model.size()) << "every record on this key's path";
    }
    ASSERT_EQ(reader.close(), "00");
  }
}

TEST_F(IndexedKillTest, ASeededScriptLeavesEveryKeyPathWhole) { play_and_check(false); }

// The file is opened I-O with lock mode 1, so it is shared between
// processes: the file manager writes every change, under its change
// journal, before it answers. About one kill in five leaves a journal
// that the reader's OPEN applies.
TEST_F(IndexedKillTest, EveryAcknowledgedRequestSurvivesTheKill) { play_and_check(true); }

}  // namespace
