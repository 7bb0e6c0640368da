// Random WRITE, random READ and a sequential scan of an indexed file in
// isamlib2, once as a compiled COBOL program issues them (QTR5FINT, the
// native indexed entry, which hands the file to the ISAM indexed driver,
// and its slots), once as the same library calls made directly (what the
// driver calls for each statement: iswrite; isstart and isread for a
// READ by key; isread for READ NEXT), so that the driver's own share shows.
//
//   bench_isam_driver RECORDS FOLDER
//
// Prints "cobol random_write N/s random_read N/s sequential_scan N/s" and
// "direct random_write N/s random_read N/s sequential_scan N/s".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "files/drivers/indexed/tests/indexed_program.h"
#include "outside/isamlib2/isamlib2.h"
#include "platform/os/dynamic_library.h"
#include "testing/compiled_program.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string key_of(uint32_t n) {
  char text[9];
  std::snprintf(text, sizeof text, "%08u", n);
  return text;
}

template <typename Body>
double rate_of(size_t count, Body body) {
  auto begin = Clock::now();
  body();
  return static_cast<double>(count) / std::chrono::duration<double>(Clock::now() - begin).count();
}

struct Rates {
  double write, read, scan;
};

void print(const char* what, const Rates& rates) {
  std::printf("%s random_write %.0f/s random_read %.0f/s sequential_scan %.0f/s\n", what, rates.write, rates.read,
              rates.scan);
}

// The statements through the driver.
Rates through_the_driver(PROGRAM_CONTROL_AREA* area, const std::vector<uint32_t>& writes,
                         const std::vector<uint32_t>& reads, const std::string& path) {
  using namespace indexed_testing;
  FileSpec spec;
  spec.path = path + ",XDM";
  spec.record_length = 100;
  spec.keys = {{{{0, 8}}}};
  spec.access_mode = 2;  // random
  FileSpec in_sequence = spec;
  in_sequence.access_mode = 1;
  area->standard_level = 3;
  IndexedProgram program(area, {spec, in_sequence});
  std::string record(100, 'x');
  Rates rates{};
  if (program.open(kOutput) != "00") std::abort();
  rates.write = rate_of(writes.size(), [&] {
    for (uint32_t key : writes) {
      record.replace(0, 8, key_of(key));
      if (program.write(record) != "00") std::abort();
    }
  });
  program.close();
  if (program.open(kInput) != "00") std::abort();
  rates.read = rate_of(reads.size(), [&] {
    for (uint32_t key : reads) {
      if (program.read_key(key_of(key)) != "00") std::abort();
    }
  });
  program.close();
  if (program.open(kInput, 1) != "00") std::abort();
  size_t scanned = 0;
  rates.scan = rate_of(writes.size(), [&] {
    while (program.read_next(1) == "00") ++scanned;
  });
  if (scanned != writes.size()) std::abort();
  program.close(1);
  return rates;
}

// The same library calls, made directly.
Rates direct_calls(const std::vector<uint32_t>& writes, const std::vector<uint32_t>& reads, const std::string& path) {
  void* library = platform::os::load_library("isamlib2");
  if (library == nullptr) std::abort();
  auto find = [&](const char* name) {
    void* entry = platform::os::find_symbol(library, name);
    if (entry == nullptr) std::abort();
    return entry;
  };
  auto build = reinterpret_cast<decltype(&thr_isbuild)>(find("thr_isbuild"));
  auto open = reinterpret_cast<decltype(&thr_isopen2)>(find("thr_isopen2"));
  auto close = reinterpret_cast<decltype(&isclose)>(find("isclose"));
  auto write = reinterpret_cast<decltype(&iswrite)>(find("iswrite"));
  auto read = reinterpret_cast<decltype(&isread)>(find("isread"));
  auto start = reinterpret_cast<decltype(&isstart)>(find("isstart"));
  IsamKeyDescription key{};
  key.parts = 1;
  key.part[0] = {0, 8, 0};
  const IsamKeyDescription* keys[] = {&key};
  IsamThreadArea variables{};
  variables.open_mark = variables.thread_mark = 1;
  variables.record_length = 1;
  std::string record(100, 'x');
  Rates rates{};
  int32_t handle = build(path.c_str(), 100, &key, 0x802, &variables);
  if (handle < 0) std::abort();
  rates.write = rate_of(writes.size(), [&] {
    for (uint32_t n : writes) {
      record.replace(0, 8, key_of(n));
      variables.record_length = 100;
      if (write(handle, record.data()) < 0) std::abort();
    }
  });
  close(handle);
  variables.record_length = 100;
  handle = open(path.c_str(), kIsamInput | kIsamAutomaticLock, 1, keys, &variables);
  if (handle < 0) std::abort();
  rates.read = rate_of(reads.size(), [&] {
    for (uint32_t n : reads) {
      std::string wanted = key_of(n);
      if (start(handle, &key, 8, wanted.data(), kIsamEqual) < 0 || read(handle, record.data(), kIsamCurrent) < 0) {
        std::abort();
      }
    }
  });
  close(handle);
  handle = open(path.c_str(), kIsamInput | kIsamAutomaticLock, 1, keys, &variables);
  size_t scanned = 0;
  rates.scan = rate_of(writes.size(), [&] {
    while (read(handle, record.data(), kIsamNext) >= 0) ++scanned;
  });
  if (scanned != writes.size()) std::abort();
  close(handle);
  platform::os::free_library(library);
  return rates;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_isam_driver RECORDS FOLDER\n");
    return 2;
  }
  auto records = static_cast<uint32_t>(std::stoul(argv[1]));
  std::filesystem::path folder(argv[2]);
  std::vector<uint32_t> writes(records);
  std::iota(writes.begin(), writes.end(), 0u);
  std::shuffle(writes.begin(), writes.end(), std::mt19937(7));
  std::vector<uint32_t> reads = writes;
  std::shuffle(reads.begin(), reads.end(), std::mt19937(11));
  // Two rounds each, taking turns, the best rate of each kept: the
  // machine is shared, and the later of two runs finds warmer caches.
  Rates cobol{}, direct{};
  auto keep_best = [](Rates& best, const Rates& round) {
    best = {std::max(best.write, round.write), std::max(best.read, round.read), std::max(best.scan, round.scan)};
  };
  testing_support::ProgramImage image("ISBENCH");
  for (int round = 0; round < 2; ++round) {
    std::string suffix = std::to_string(round);
    testing_support::call_program(image, [&](testing_support::ProgramContext& context) -> uint64_t {
      keep_best(cobol, through_the_driver(context.area, writes, reads, (folder / ("driven" + suffix)).string()));
      return 0;
    });
    keep_best(direct, direct_calls(writes, reads, (folder / ("direct" + suffix)).string()));
  }
  print("cobol", cobol);
  print("direct", direct);
  return 0;
}
