// Random WRITE and READ of an indexed file, then a scan with READ NEXT, as a
// compiled COBOL program issues them (through QTR5FINT, the driver's main
// entry and its slots),
// with the time spent below the driver (the access-method layer's record
// routines and the file manager) measured apart, so that the driver's own
// share shows.
//
//   bench_indexed_driver RECORDS FOLDER [COPY]
//
// COPY, when given, receives a copy of the file as the WRITE phase left it
// (to compare the bytes two builds write).
// Prints "cobol random_write N/s random_read N/s sequential_scan N/s
// below_driver P% P% P%".
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/driver_beside_direct.h"

namespace {

using Clock = std::chrono::steady_clock;

// The layer's record routines, timed: every RPL of the file is pointed at
// this table once the file is open.
const AccessRoutineTable* real_routines = nullptr;
Clock::duration below_driver{};

template <AccessRecordRoutine AccessRoutineTable::*routine>
int32_t timed(void* first, RPL* rpl) {
  auto begin = Clock::now();
  int32_t result = (real_routines->*routine)(first, rpl);
  below_driver += Clock::now() - begin;
  return result;
}
const AccessRoutineTable kTimedRoutines = {
    timed<&AccessRoutineTable::read>, timed<&AccessRoutineTable::write>, timed<&AccessRoutineTable::rewrite>,
    timed<&AccessRoutineTable::remove>, timed<&AccessRoutineTable::start>};

void time_the_layer(FileControlBlock* file) {
  auto* area = recdrivers::indexed_area(file);
  real_routines = area->units[0].rpl.routines;
  for (uint32_t key = 0; key <= area->alternate_count; ++key) area->units[key].rpl.routines = &kTimedRoutines;
}

using driver_bench::key_of;

struct Phase {
  double rate;
  double below_share;
};

template <typename Body>
Phase run_phase(const std::vector<uint32_t>& keys, Body body) {
  below_driver = {};
  auto begin = Clock::now();
  for (uint32_t key : keys) body(key);
  auto total = Clock::now() - begin;
  double seconds = std::chrono::duration<double>(total).count();
  return {keys.size() / seconds, 100.0 * std::chrono::duration<double>(below_driver).count() / seconds};
}

[[gnu::noinline]] void play(PROGRAM_CONTROL_AREA* area, uint32_t records, const std::string& path,
                            const std::string& copy) {
  using namespace indexed_testing;
  area->standard_level = 3;
  IndexedProgram program(area, driver_bench::random_and_sequential(path));
  std::vector<uint32_t> keys(records);
  std::iota(keys.begin(), keys.end(), 0u);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  std::string record(100, 'x');
  if (program.open(kOutput) != "00") return;
  time_the_layer(program.block());
  Phase write = run_phase(keys, [&](uint32_t key) {
    record.replace(0, 8, key_of(key));
    if (program.write(record) != "00") std::abort();
  });
  program.close();
  if (!copy.empty()) std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(11));
  if (program.open(kInput) != "00") return;
  time_the_layer(program.block());
  Phase read = run_phase(keys, [&](uint32_t key) {
    if (program.read_key(key_of(key)) != "00") std::abort();
  });
  program.close();
  if (program.open(kInput, 1) != "00") return;
  time_the_layer(program.block(1));
  uint32_t count = 0;
  Phase scan = run_phase(keys, [&](uint32_t) {
    if (program.read_next(1) != "00") std::abort();
    ++count;
  });
  if (program.read_next(1) != "10" || count != records) std::abort();
  program.close(1);
  std::printf("cobol random_write %.0f/s random_read %.0f/s sequential_scan %.0f/s below_driver %.0f%% %.0f%% %.0f%%\n",
              write.rate, read.rate, scan.rate, write.below_share, read.below_share, scan.below_share);
}

void run(uint32_t records, const std::string* path, const std::string* copy) {
  testing_support::ProgramImage image("IXBENCH");
  testing_support::call_program(image, [records, path, copy](testing_support::ProgramContext& context) -> uint64_t {
    play(context.area, records, *path, *copy);
    return 0;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_indexed_driver RECORDS FOLDER [COPY]\n");
    return 2;
  }
  uint32_t records = static_cast<uint32_t>(std::stoul(argv[1]));
  std::string path = (std::filesystem::path(argv[2]) / "bench.dat").string();
  std::filesystem::remove(path);
  std::string copy = argc > 3 ? argv[3] : "";
  run(records, &path, &copy);
  std::filesystem::remove(path);
  return 0;
}
