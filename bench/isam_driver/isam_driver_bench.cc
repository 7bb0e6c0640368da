// Random WRITE, random READ and a sequential scan of an indexed file in
// isamlib2, once as a compiled COBOL program issues them (QTR5FINT, the
// native indexed entry, which hands the file to the ISAM indexed driver,
// and its slots), once as the same library calls made directly (what the
// driver calls for each statement: iswrite; isstart and isread for a
// READ by key; isread for READ NEXT), so that the driver's own share shows.
//
//   bench_isam_driver RECORDS FOLDER [ROUNDS [PASSES]]
//
// Prints "cobol random_write N/s random_read N/s sequential_scan N/s" and
// "direct random_write N/s random_read N/s sequential_scan N/s".
#include "bench/driver_beside_direct.h"
#include "outside/isamlib2/isamlib2.h"
#include "platform/os/libraries/dynamic_library.h"

namespace {

using driver_bench::key_of;
using driver_bench::rate_of;
using driver_bench::Rates;

// The same library calls, made directly.
Rates direct_calls(const driver_bench::Workload& work, const std::string& path) {
  const std::vector<uint32_t>& writes = work.writes;
  const std::vector<uint32_t>& reads = work.reads;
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
  rates.read = rate_of(reads.size() * work.passes, [&] {
    for (int pass = 0; pass < work.passes; ++pass) {
      for (uint32_t n : reads) {
        std::string wanted = key_of(n);
        if (start(handle, &key, 8, wanted.data(), kIsamEqual) < 0 || read(handle, record.data(), kIsamCurrent) < 0) {
          std::abort();
        }
      }
    }
  });
  close(handle);
  size_t scanned = 0;
  rates.scan = driver_bench::rate_of_passes(
      writes.size(), work.passes,
      [&](int pass) {
        if (pass > 0) close(handle);
        handle = open(path.c_str(), kIsamInput | kIsamAutomaticLock, 1, keys, &variables);
      },
      [&] {
        while (read(handle, record.data(), kIsamNext) >= 0) ++scanned;
      });
  if (scanned != writes.size() * work.passes) std::abort();
  close(handle);
  platform::os::free_library(library);
  return rates;
}

}  // namespace

int main(int argc, char** argv) { return driver_bench::run_beside_direct(argc, argv, ",XDM", direct_calls); }
