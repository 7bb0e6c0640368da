// Times the option load (function 40) over runtime initialization files of
// growing length, each line an option of its own, and prints the seconds
// and the microseconds per line. A load that grows linearly keeps the
// microseconds per line about level from row to row.
//
//   option_load_bench [lines ...]      (default 10000 40000 114500)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/runcore.h"

namespace {

double load_seconds(PCB* pcb, const std::string& path, long lines) {
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (long i = 0; i < lines; ++i) file << "@ZEV_BENCH_OPTION_" << i << "=value " << i << "\n";
  }
  QTR1AENV(pcb, OPTION_NAME_INITIALIZATION_FILE, path.data(), nullptr, static_cast<int32_t>(path.size()), 0, 0, 0);
  auto start = std::chrono::steady_clock::now();
  QTR1AENV(pcb, OPTION_LOAD, nullptr, nullptr, 0, 0, 0, 0);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  QTR1AENV(pcb, OPTION_END, nullptr, nullptr, 0, 0, 0, 0);
  return took.count();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atol(argv[i]));
  if (counts.empty()) counts = {10000, 40000, 114500};
  PCB* pcb = QTR1PCBD();
  pcb->vector.QTR1GRCB(GRCB_GET);
  std::string path = (std::filesystem::temp_directory_path() / "option_load_bench.zev").string();
  std::printf("%10s %10s %14s\n", "lines", "seconds", "us per line");
  for (long lines : counts) {
    double seconds = load_seconds(pcb, path, lines);
    std::printf("%10ld %10.3f %14.2f\n", lines, seconds, seconds * 1e6 / static_cast<double>(lines));
  }
  std::filesystem::remove(path);
  return 0;
}
