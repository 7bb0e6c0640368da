// Random WRITE and READ of an indexed file, a scan with READ NEXT, then a
// random REWRITE and a random DELETE of every record, as a compiled COBOL
// program issues them (through QTR5FINT, the driver's main entry and its
// slots), with the keys in the orders the GnuCOBOL program random_io.cbl
// takes. The rates come from a run with nothing between the statements and
// the driver; a second run on a new file times the access-method layer's
// record routines (the layer and the file manager below the driver) around
// each request, so that the driver's own share shows. Each timer read costs
// about as much as a tenth of a READ NEXT, so the rates are never taken
// from the second run.
//
//   bench_indexed_driver RECORDS FOLDER [COPY [PASSES [SHAPE]]]
//
// COPY, when given and not "-", receives a copy of the file as the WRITE
// phase left it (to compare the bytes two builds write). PASSES repeats the
// random READs and the scan that many passes over the same file (the rate
// is of all of them), as random_io.cbl does. SHAPE is "prime" (the
// default: 100-byte records with an 8-digit key) or "alternate" (128-byte
// records with an alternate key WITH DUPLICATES in bytes 9-16 besides the
// prime key, its value the prime key divided by 10, as random_io.cbl
// compiled with -D ALTERNATE-KEY has them).
// Prints "cobol random_write N/s random_read N/s sequential_scan N/s
// below_driver P% P% P%", then "cobol random_rewrite N/s random_delete N/s
// below_driver P% P%".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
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

// The rate of each phase, or the share of its time below the driver.
struct Phases {
  double write, read, scan, rewrite, remove;
};

// The keys as random_io.cbl orders them: WRITE and DELETE take
// k * 7919 mod N, READ and REWRITE k * 104729 mod N.
struct Workload {
  std::vector<uint32_t> writes, reads;
  int passes = 1;
};

std::vector<uint32_t> permutation(uint32_t records, uint64_t factor) {
  std::vector<uint32_t> keys(records);
  for (uint32_t i = 0; i < records; ++i) keys[i] = static_cast<uint32_t>(i * factor % records);
  return keys;
}

// The record shape: its length and whether it has the alternate key.
struct Shape {
  uint32_t record_length = 100;
  bool alternate = false;
};

// The program's two files (random, then sequential access) in `shape`.
std::vector<indexed_testing::FileSpec> files_of(const std::string& path, const Shape& shape) {
  std::vector<indexed_testing::FileSpec> files = driver_bench::random_and_sequential(path);
  for (indexed_testing::FileSpec& file : files) {
    file.record_length = shape.record_length;
    if (shape.alternate) file.keys.push_back({{{8, 8}}, true});
  }
  return files;
}

// `record` made the record of `key` in `shape`, its data all `fill`.
const std::string& record_of(std::string& record, uint32_t key, const Shape& shape, char fill) {
  record.assign(shape.record_length, fill);
  record.replace(0, 8, key_of(key));
  if (shape.alternate) record.replace(8, 8, key_of(key / 10));
  return record;
}

// "00", or "02" (a success that found the alternate key's value taken).
bool succeeded(const std::string& status) { return status[0] == '0'; }

// One phase: `passes` runs of `body` over `count` items, the file `n`
// opened in `mode` before each run and closed after it (untimed). With
// `timed_layer`, the answer is the share of the time below the driver in
// percent, else the rate.
template <typename Body>
double run_phase(indexed_testing::IndexedProgram& program, uint8_t mode, size_t n, size_t count, int passes,
                 bool timed_layer, Body body) {
  Clock::duration spent{};
  below_driver = {};
  for (int pass = 0; pass < passes; ++pass) {
    if (program.open(mode, n) != "00") std::abort();
    if (timed_layer) time_the_layer(program.block(n));
    auto begin = Clock::now();
    body();
    spent += Clock::now() - begin;
    program.close(n);
  }
  double seconds = std::chrono::duration<double>(spent).count();
  if (timed_layer) return 100.0 * std::chrono::duration<double>(below_driver).count() / seconds;
  return static_cast<double>(count) * passes / seconds;
}

Phases play_once(PROGRAM_CONTROL_AREA* area, const Workload& work, const Shape& shape, const std::string& path,
                 const std::string& copy, bool timed_layer) {
  using namespace indexed_testing;
  std::filesystem::remove(path);
  area->standard_level = 3;
  IndexedProgram program(area, files_of(path, shape));
  std::string record;
  Phases phases{};
  phases.write = run_phase(program, kOutput, 0, work.writes.size(), 1, timed_layer, [&] {
    for (uint32_t key : work.writes) {
      if (!succeeded(program.write(record_of(record, key, shape, 'x')))) std::abort();
    }
  });
  if (!copy.empty()) std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  phases.read = run_phase(program, kInput, 0, work.reads.size(), work.passes, timed_layer, [&] {
    for (uint32_t key : work.reads) {
      if (!succeeded(program.read_key(key_of(key)))) std::abort();
    }
  });
  size_t scanned = 0;
  phases.scan = run_phase(program, kInput, 1, work.writes.size(), work.passes, timed_layer, [&] {
    while (program.read_next(1) == "00") ++scanned;
    if (program.status(1) != "10") std::abort();
  });
  if (scanned != work.writes.size() * work.passes) std::abort();
  phases.rewrite = run_phase(program, kInputOutput, 0, work.reads.size(), 1, timed_layer, [&] {
    for (uint32_t key : work.reads) {
      if (!succeeded(program.rewrite(record_of(record, key, shape, 'y')))) std::abort();
    }
  });
  phases.remove = run_phase(program, kInputOutput, 0, work.writes.size(), 1, timed_layer, [&] {
    for (uint32_t key : work.writes) {
      if (!succeeded(program.remove(key_of(key)))) std::abort();
    }
  });
  return phases;
}

[[gnu::noinline]] void play(PROGRAM_CONTROL_AREA* area, const Workload& work, const Shape& shape,
                            const std::string& path, const std::string& copy) {
  Phases rates = play_once(area, work, shape, path, copy, false);
  Workload once = work;
  once.passes = 1;
  Phases shares = play_once(area, once, shape, path, "", true);
  std::printf("cobol random_write %.0f/s random_read %.0f/s sequential_scan %.0f/s below_driver %.0f%% %.0f%% %.0f%%\n",
              rates.write, rates.read, rates.scan, shares.write, shares.read, shares.scan);
  std::printf("cobol random_rewrite %.0f/s random_delete %.0f/s below_driver %.0f%% %.0f%%\n", rates.rewrite,
              rates.remove, shares.rewrite, shares.remove);
}

void run(const Workload* work, const Shape* shape, const std::string* path, const std::string* copy) {
  testing_support::ProgramImage image("IXBENCH");
  testing_support::call_program(image, [=](testing_support::ProgramContext& context) -> uint64_t {
    play(context.area, *work, *shape, *path, *copy);
    return 0;
  });
}

}  // namespace

int main(int argc, char** argv) {
  std::string shape_name = argc > 5 ? argv[5] : "prime";
  if (argc < 3 || (shape_name != "prime" && shape_name != "alternate")) {
    std::fprintf(stderr, "usage: bench_indexed_driver RECORDS FOLDER [COPY [PASSES [prime|alternate]]]\n");
    return 2;
  }
  auto records = static_cast<uint32_t>(std::stoul(argv[1]));
  std::string path = (std::filesystem::path(argv[2]) / "bench.dat").string();
  std::string copy = argc > 3 && std::string(argv[3]) != "-" ? argv[3] : "";
  Workload work{permutation(records, 7919), permutation(records, 104729), argc > 4 ? std::max(1, std::atoi(argv[4])) : 1};
  Shape shape = shape_name == "alternate" ? Shape{128, true} : Shape{};
  run(&work, &shape, &path, &copy);
  std::filesystem::remove(path);
  return 0;
}
