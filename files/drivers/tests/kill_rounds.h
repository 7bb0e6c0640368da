// Rounds of the kill tests: a writer process plays a seeded script of
// record requests and tells the parent before and after each one; the
// parent kills it (SIGKILL) after a chosen number of acknowledged requests,
// or lets it close the file there, and keeps the model of what the file
// must hold. Only the request in flight when the writer died may be done
// or not. A writer that may keep its last changes in memory for a while
// (a checkpoint interval) is checked against the states of the requests up
// to some point instead (`settle_prefix`).
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace recdrivers_testing {

constexpr uint32_t kKillRecordLength = 24;

// What the writer tells: the kind ('W' write, 'U' rewrite, 'D' delete), the
// acknowledgement (0 intent, 1 done), the record and when it told it (the
// monotonic clock, which every process of the machine shares).
struct KillNotice {
  char kind;
  char done;
  char record[kKillRecordLength];
  std::chrono::steady_clock::time_point at;
};

// A record's head as the writer tells it: the record's number in six
// digits, seeded random digits and a tag character.
inline std::string kill_record_head(int number, std::mt19937& random, char tag) {
  char text[64];  // room for the widest numbers; the head is the first kKillRecordLength
  unsigned first = static_cast<unsigned>(random());
  unsigned second = static_cast<unsigned>(random() % 10000000);
  std::snprintf(text, sizeof text, "%06d%010u%07u%c", number, first, second, tag);
  return std::string(text, kKillRecordLength);
}

// In the writer: one notice to the parent; a broken pipe ends the writer.
inline void tell_parent(int fd, char kind, char done, const std::string& record) {
  KillNotice notice{kind, done, {}, std::chrono::steady_clock::now()};
  std::memcpy(notice.record, record.data(), std::min<size_t>(record.size(), kKillRecordLength));
  if (::write(fd, &notice, sizeof notice) != sizeof notice) ::_exit(3);
}

// The rounds: 20 by default (a few seconds), others with the environment
// variable `rounds_variable` (at most 300); `seed_variable` moves the seeds.
inline std::vector<uint32_t> kill_round_seeds(const char* rounds_variable, const char* seed_variable) {
  const char* rounds_text = std::getenv(rounds_variable);
  const char* seed_text = std::getenv(seed_variable);
  size_t rounds = rounds_text != nullptr ? std::min<size_t>(std::strtoul(rounds_text, nullptr, 10), 300) : 20;
  uint32_t base = seed_text != nullptr ? static_cast<uint32_t>(std::strtoul(seed_text, nullptr, 10)) : 0;
  std::vector<uint32_t> seeds;
  for (size_t n = 0; n < rounds; ++n) seeds.push_back(base + 11u + 12u * static_cast<uint32_t>(n));
  return seeds;
}

// How far a file found after the kill goes: the state after its first
// `kept` acknowledged requests (one more: the request in flight), of which
// the first `required` had to be there.
struct PrefixFound {
  bool consistent = false;  // the file is the state after some of the requests, in their order
  size_t kept = 0;
  size_t required = 0;
  size_t acknowledged = 0;
};

// What a round leaves: the records of every acknowledged request by their
// key (the first `key_length` bytes), and the request in flight (kind 0
// when none).
struct KillRound {
  explicit KillRound(size_t key) : key_length(key) {}
  size_t key_length;
  std::map<std::string, std::string> model;
  KillNotice in_flight{0, 0, {}, {}};
  // The model before the first request, and every acknowledged request
  // with the intent told before it.
  std::map<std::string, std::string> base;
  std::vector<std::pair<KillNotice, KillNotice>> told;

  void apply(const KillNotice& notice) {
    std::string record(notice.record, kKillRecordLength);
    if (notice.kind == 'D') {
      model.erase(record.substr(0, key_length));
    } else {
      model[record.substr(0, key_length)] = record;
    }
  }
  // The model for the file as found: with the request in flight done when
  // that is what the file shows.
  void settle(const std::map<std::string, std::string>& found) {
    if (in_flight.kind == 0) return;
    KillRound done = *this;
    done.apply(in_flight);
    if (found == done.model) model = done.model;
  }
  // For a writer that makes its changes whole on disk at the end of the
  // first change to end `interval` after the last time it did (0: every
  // change): a request is surely there when a later acknowledged request
  // began at least `interval` after it was acknowledged. The model becomes
  // the latest state of the requests in order that the file shows (the
  // state of every acknowledged one when none does).
  PrefixFound settle_prefix(const std::map<std::string, std::string>& found, std::chrono::nanoseconds interval) {
    PrefixFound result;
    result.acknowledged = told.size();
    if (interval.count() == 0) {
      result.required = told.size();
    } else if (!told.empty()) {
      auto last_start = told.back().first.at;
      while (result.required + 1 < told.size() && told[result.required].second.at + interval <= last_start) {
        ++result.required;
      }
    }
    KillRound state = *this;
    state.model = base;
    auto take_if_found = [&](size_t kept) {
      if (state.model != found) return;
      result.consistent = true;
      result.kept = kept;
    };
    take_if_found(0);
    for (size_t n = 0; n < told.size(); ++n) {
      state.apply(told[n].second);
      take_if_found(n + 1);
    }
    if (in_flight.kind != 0) {
      state.apply(in_flight);
      take_if_found(told.size() + 1);
    }
    if (result.consistent) model = found;
    return result;
  }
};

// Plays one round: forks `writer(fd to the parent, last)`, which ends its
// process itself and, when `last` is reached, closes the file and exits 0.
// With `kill` the writer is killed somewhere after a seeded number of
// acknowledged requests; without, that number is its `last`.
inline void play_kill_round(uint32_t seed, bool kill, const std::function<void(int, size_t)>& writer,
                            KillRound* round) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  std::mt19937 chooser(seed * 7919u);
  size_t kill_after = 50 + chooser() % 400;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe_ends[0]);
    writer(pipe_ends[1], kill ? SIZE_MAX : kill_after);
    ::_exit(7);
  }
  ::close(pipe_ends[1]);
  size_t acknowledged = 0;
  KillNotice notice;
  round->base = round->model;
  round->told.clear();
  auto take = [&] {
    if (notice.done == 0) {
      round->in_flight = notice;
      return;
    }
    round->told.emplace_back(round->in_flight, notice);
    round->apply(notice);
    round->in_flight.kind = 0;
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
}

}  // namespace recdrivers_testing
