// The shape the benchmarks of indexed drivers over an outside library share:
// random WRITE, random READ and a sequential scan of 100-byte records with
// an 8-digit key, once as a compiled COBOL program issues them (QTR5FINT,
// the native indexed entry, which hands the file to the driver its ASSIGN
// keyword names, and the driver's slots), once as the library calls the
// driver makes for them, called directly, so that the driver's own share
// shows. Rounds of each (two unless a third argument says), taking turns,
// the best rate of each kept; a fourth argument repeats the random READs
// and the scan that many passes over the same file in each round (the
// GnuCOBOL program random_io.cbl takes the same count), so that a small
// file's phases last long enough to time.
//
// Prints "cobol random_write N/s random_read N/s sequential_scan N/s" and
// "direct random_write N/s random_read N/s sequential_scan N/s".
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/decimal_digits.h"
#include "files/drivers/indexed/tests/indexed_program.h"
#include "testing/compiled_program.h"

namespace driver_bench {

// The eight digits of `n` (below 100,000,000), as a MOVE of a binary item to
// a PIC 9(8) item gives them (snprintf's were a sixth of a READ through the
// driver).
inline std::string key_of(uint32_t n) {
  std::string text(8, '0');
  bench_digits::put_digits(text.data(), text.size(), n);
  return text;
}

template <typename Body>
double rate_of(size_t count, Body body) {
  auto begin = std::chrono::steady_clock::now();
  body();
  return static_cast<double>(count) / std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

struct Rates {
  double write, read, scan;
};

// The keys in the order of the writes and of the reads: two permutations;
// the passes of the reads and of the scan.
struct Workload {
  std::vector<uint32_t> writes, reads;
  int passes = 1;
};

// `records` keys written in one random order and read in another.
inline Workload workload_of(uint32_t records, int passes) {
  Workload work;
  work.writes.resize(records);
  std::iota(work.writes.begin(), work.writes.end(), 0u);
  std::shuffle(work.writes.begin(), work.writes.end(), std::mt19937(7));
  work.reads = work.writes;
  std::shuffle(work.reads.begin(), work.reads.end(), std::mt19937(11));
  work.passes = passes;
  return work;
}

// `passes` timed runs of `body` (each preceded by `untimed`): the rate of
// `count` items a pass over all of them.
template <typename Untimed, typename Body>
double rate_of_passes(size_t count, int passes, Untimed untimed, Body body) {
  std::chrono::steady_clock::duration spent{};
  for (int pass = 0; pass < passes; ++pass) {
    untimed(pass);
    auto begin = std::chrono::steady_clock::now();
    body();
    spent += std::chrono::steady_clock::now() - begin;
  }
  return static_cast<double>(count) * passes / std::chrono::duration<double>(spent).count();
}

// The direct calls of one round on a file at `path`.
using DirectCalls = std::function<Rates(const Workload&, const std::string& path)>;

// The program's two files on one indexed file at `path`, as the GnuCOBOL
// program has them: random access (0), then sequential access (1); the
// record is 100 bytes with the key in the first 8.
inline std::vector<indexed_testing::FileSpec> random_and_sequential(const std::string& path) {
  indexed_testing::FileSpec spec;
  spec.path = path;
  spec.record_length = 100;
  spec.keys = {{{{0, 8}}}};
  spec.access_mode = 2;
  indexed_testing::FileSpec in_sequence = spec;
  in_sequence.name = "FILE2";
  in_sequence.access_mode = 1;
  return {spec, in_sequence};
}

// The statements through the driver, on the file `path` followed by the
// driver's ASSIGN keyword (",XDM", ",BTRV").
inline Rates through_the_driver(PROGRAM_CONTROL_AREA* area, const Workload& work, const std::string& assign) {
  using namespace indexed_testing;
  area->standard_level = 3;
  IndexedProgram program(area, random_and_sequential(assign));
  std::string record(100, 'x');
  Rates rates{};
  if (program.open(kOutput) != "00") std::abort();
  rates.write = rate_of(work.writes.size(), [&] {
    for (uint32_t key : work.writes) {
      record.replace(0, 8, key_of(key));
      if (program.write(record) != "00") std::abort();
    }
  });
  program.close();
  if (program.open(kInput) != "00") std::abort();
  rates.read = rate_of(work.reads.size() * work.passes, [&] {
    for (int pass = 0; pass < work.passes; ++pass) {
      for (uint32_t key : work.reads) {
        if (program.read_key(key_of(key)) != "00") std::abort();
      }
    }
  });
  program.close();
  size_t scanned = 0;
  rates.scan = rate_of_passes(
      work.writes.size(), work.passes,
      [&](int pass) {
        if (pass > 0) program.close(1);
        if (program.open(kInput, 1) != "00") std::abort();
      },
      [&] {
        while (program.read_next(1) == "00") ++scanned;
      });
  if (scanned != work.writes.size() * work.passes) std::abort();
  program.close(1);
  return rates;
}

// The benchmark's main: `program RECORDS FOLDER [ROUNDS [PASSES]]`.
inline int run_beside_direct(int argc, char** argv, const char* assign_keyword, const DirectCalls& direct_calls) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RECORDS FOLDER [ROUNDS [PASSES]]\n", argv[0]);
    return 2;
  }
  auto records = static_cast<uint32_t>(std::stoul(argv[1]));
  std::filesystem::path folder(argv[2]);
  int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2;
  Workload work = workload_of(records, argc > 4 ? std::max(1, std::atoi(argv[4])) : 1);
  // The machine is shared, and the later of two runs finds warmer caches.
  Rates cobol{}, direct{};
  auto keep_best = [](Rates& best, const Rates& round) {
    best = {std::max(best.write, round.write), std::max(best.read, round.read), std::max(best.scan, round.scan)};
  };
  testing_support::ProgramImage image("IXBENCH");
  for (int round = 0; round < rounds; ++round) {
    std::string suffix = std::to_string(round);
    testing_support::call_program(image, [&](testing_support::ProgramContext& context) -> uint64_t {
      keep_best(cobol, through_the_driver(context.area, work, (folder / ("driven" + suffix)).string() + assign_keyword));
      return 0;
    });
    keep_best(direct, direct_calls(work, (folder / ("direct" + suffix)).string()));
  }
  for (auto [what, rates] : {std::pair{"cobol", cobol}, std::pair{"direct", direct}}) {
    std::printf("%s random_write %.0f/s random_read %.0f/s sequential_scan %.0f/s\n", what, rates.write, rates.read,
                rates.scan);
  }
  return 0;
}

}  // namespace driver_bench
