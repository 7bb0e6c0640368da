// The kill rounds of an indexed file as the test programs play them: a
// writer process runs a seeded script of WRITE, REWRITE and DELETE on a
// file with two alternate keys (one split in two components) until it is
// killed or closes the file; the file read back along every key must hold
// every request the writer saw acknowledged. Any indexed driver plays it
// through the file's ASSIGN value.
//
// A writer that opens the file exclusively keeps changes in the buffer
// pool up to a checkpoint interval: its file must then be the state after
// the requests up to some point, one that holds every request older than
// the interval.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>

#include "files/drivers/indexed/tests/indexed_program.h"
#include "files/drivers/tests/kill_rounds.h"
#include "files/manager/filekeeper.h"

namespace indexed_testing {

using recdrivers_testing::KillRound;
using recdrivers_testing::kKillRecordLength;

// The file of the rounds: prime key of 6 digits; alternate keys with
// duplicates at 6 (4 bytes) and, split in two components, at 10 and 20;
// dynamic access, lock mode 1.
inline FileSpec kill_file(FileSpec s) {
  s.record_length = kKillRecordLength;
  s.access_mode = 3;
  s.lock_mode = 1;
  s.keys = {{{{0, 6}}}, {{{6, 4}}, true}, {{{10, 3}, {20, 3}}, true}};
  return s;
}

// How the writer opens the file: shared (lock mode 1), or exclusively with
// the file manager's checkpoint interval set to `checkpoint_ms`.
struct KillSession {
  bool exclusive = false;
  uint32_t checkpoint_ms = 0;
};
constexpr uint8_t kExclusivePhrase = 0x04;

// What the exclusive rounds found, for the test's closing line.
struct ExclusiveFigures {
  int rounds = 0;
  size_t acknowledged = 0;
  size_t required = 0;  // acknowledged requests older than the interval
  size_t kept = 0;      // requests the file held
  size_t records_checked = 0;
};

// The writer: creates the file (so the parent makes no file request before
// its fork), then runs the seeded script until it is killed, or closes the
// file after `last` requests.
[[noreturn]] inline void write_until_killed(PROGRAM_CONTROL_AREA* area, const FileSpec& s, uint32_t seed, int to_parent,
                                            size_t last, KillSession session = {}) {
  IndexedProgram creator(area, {s});
  if (creator.open(kOutput) != "00" || creator.close() != "00") ::_exit(5);
  if (session.exclusive) SetCheckpointInterval(session.checkpoint_ms);
  IndexedProgram program(area, {s});
  if (program.open(kInputOutput, 0, session.exclusive ? kExclusivePhrase : 0) != "00") ::_exit(2);
  std::mt19937 random(seed);
  std::set<int> present;
  for (size_t n = 0;; ++n) {
    if (n == last) ::_exit(program.close() == "00" ? 0 : 6);
    int key = static_cast<int>(random() % 400);
    bool there = present.count(key) != 0;
    std::string record = [&] {
      char text[kKillRecordLength + 1];
      std::snprintf(text, sizeof text, "%06d%04u%03u%07u%03u%s", key, static_cast<unsigned>(random() % 37),
                    static_cast<unsigned>(random() % 11), static_cast<unsigned>(random() % 10000000),
                    static_cast<unsigned>(random() % 13), "X");
      return std::string(text, kKillRecordLength);
    }();
    char kind = !there ? 'W' : (random() % 2 ? 'U' : 'D');
    recdrivers_testing::tell_parent(to_parent, kind, 0, record);
    std::string status = kind == 'W' ? program.write(record) : kind == 'U' ? program.rewrite(record)
                                                                          : program.remove(record.substr(0, 6));
    if (status != "00") ::_exit(4);
    if (kind == 'D') {
      present.erase(key);
    } else {
      present.insert(key);
    }
    recdrivers_testing::tell_parent(to_parent, kind, 1, record);
  }
}

// Every round of the seeds: `file_of` names the round's file.
inline void play_indexed_kill_rounds(PROGRAM_CONTROL_AREA* area, const std::function<FileSpec(const std::string&)>& file_of,
                                     bool kill, KillSession session = {}, ExclusiveFigures* figures = nullptr) {
  for (uint32_t seed : recdrivers_testing::kill_round_seeds("INDEXED_KILL_ROUNDS", "INDEXED_KILL_SEED")) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    FileSpec s = kill_file(file_of("killed" + std::to_string(seed) + ".dat"));
    KillRound round{6};
    recdrivers_testing::play_kill_round(
        seed, kill, [&](int to_parent, size_t last) { write_until_killed(area, s, seed, to_parent, last, session); },
        &round);
    if (::testing::Test::HasFatalFailure()) return;

    // Read back in prime-key order, then along each alternate key. The
    // first OPEN of the exclusive rounds is I-O, shared and exclusive by
    // turns, as the next run of a batch job would open the file.
    IndexedProgram reader(area, {s});
    if (session.exclusive && seed % 2 == 0) {
      ASSERT_EQ(reader.open(kInputOutput, 0, seed % 4 == 0 ? kExclusivePhrase : 0), "00");
      ASSERT_EQ(reader.close(), "00");
    }
    ASSERT_EQ(reader.open(kInput), "00");
    std::map<std::string, std::string> found;
    while (reader.read_next() == "00") found[reader.record_text().substr(0, 6)] = reader.record_text();
    if (session.exclusive && kill) {
      recdrivers_testing::PrefixFound prefix =
          round.settle_prefix(found, std::chrono::milliseconds(session.checkpoint_ms));
      EXPECT_TRUE(prefix.consistent) << "the file is no state the requests went through";
      EXPECT_GE(prefix.kept, prefix.required) << "of " << prefix.acknowledged << " acknowledged requests";
      if (figures != nullptr) {
        ++figures->rounds;
        figures->acknowledged += prefix.acknowledged;
        figures->required += prefix.required;
        figures->kept += std::min(prefix.kept, prefix.acknowledged);
        figures->records_checked += found.size();
      }
    } else {
      round.settle(found);
    }
    std::map<std::string, std::string>& model = round.model;
    EXPECT_EQ(found, model);
    for (uint8_t alternate : {1, 2}) {
      SCOPED_TRACE("alternate key " + std::to_string(alternate));
      std::string low(kKillRecordLength, '\0');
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

}  // namespace indexed_testing
