// Random WRITE, random READ and a sequential scan of an indexed file in
// Btrieve, once as a compiled COBOL program issues them (QTR5FINT, the
// native indexed entry, which hands the file to the Btrieve indexed driver
// QTR5VIDB, and its slots), once as the Btrieve calls the driver makes for
// them, made directly on the interface library's entry: Insert for a
// WRITE, Get Equal for a READ by key, Get First and then Get Next for READ
// NEXT.
//
//   bench_btrieve_driver RECORDS FOLDER [ROUNDS [PASSES]]
//
// Prints "cobol random_write N/s random_read N/s sequential_scan N/s" and
// "direct random_write N/s random_read N/s sequential_scan N/s".
#include "bench/driver_beside_direct.h"
#include "outside/wbtrv32/tests/btrieve_test_support.h"

namespace {

using driver_bench::key_of;
using driver_bench::rate_of;
using driver_bench::Rates;

Rates direct_calls(const driver_bench::Workload& work, const std::string& path) {
  btrieve_test::File file;
  if (file.create(path, btrieve_test::layout(100, {{{1, 8, 0, kBtrString}}})) != kBtrOk ||
      file.open(path) != kBtrOk) {
    std::abort();
  }
  std::string record(100, 'x');
  Rates rates{};
  rates.write = rate_of(work.writes.size(), [&] {
    for (uint32_t n : work.writes) {
      record.replace(0, 8, key_of(n));
      if (file.op(kBtrInsert, record) != kBtrOk) std::abort();
    }
  });
  rates.read = rate_of(work.reads.size() * work.passes, [&] {
    for (int pass = 0; pass < work.passes; ++pass) {
      for (uint32_t n : work.reads) {
        std::string wanted = key_of(n);
        std::memcpy(file.key, wanted.data(), wanted.size());
        if (file.op(kBtrGetEqual, record) != kBtrOk) std::abort();
      }
    }
  });
  size_t scanned = 0;
  rates.scan = driver_bench::rate_of_passes(
      work.writes.size(), work.passes, [](int) {},
      [&] {
        for (int32_t status = file.op(kBtrGetFirst, record); status == kBtrOk; status = file.op(kBtrGetNext, record)) {
          ++scanned;
        }
      });
  if (scanned != work.writes.size() * work.passes || file.close() != kBtrOk) std::abort();
  return rates;
}

}  // namespace

int main(int argc, char** argv) { return driver_bench::run_beside_direct(argc, argv, ",BTRV", direct_calls); }
