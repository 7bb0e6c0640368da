// bench_breakpoint_hits [hits] [program]: runs the program's loop through
// `hits` hits of a breakpoint on hit_me under the target layer (each hit
// reported by dbqrcont, which steps over it at the next continue) and
// under gdb in batch mode (the same breakpoint with an ignore count of
// `hits`), three alternated runs each, and prints the medians and their
// ratio. Goal: the target layer at most half gdb's time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/timed_runs.h"
#include "debugger/target/dbgtarget.h"

namespace {

using Clock = std::chrono::steady_clock;

uint64_t symbol_address(const std::string& program, const char* name) {
  std::string command = "nm '" + program + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  char line[512];
  uint64_t address = 0;
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    char kind = 0;
    char found[256];
    unsigned long long value = 0;
    if (std::sscanf(line, "%llx %c %255s", &value, &kind, found) == 3 && std::string(found) == name) address = value;
  }
  pclose(pipe);
  return address;
}

// Seconds for the run under the target layer; -1 when it went wrong.
double under_target(const std::string& program, uint64_t address, long hits) {
  auto start = Clock::now();
  dbginf* info = nullptr;
  int32_t detail = 0;
  std::string parameters = "loop " + std::to_string(hits);
  if (dbqrexec(program.c_str(), parameters.c_str(), 0, nullptr, nullptr, &info, &detail) != 0) return -1;
  addrinf where{};
  where.addrs = address;
  long seen = 0;
  if (dbqrsbrk(info, 0, &where, &detail) == 0) {
    while (dbqrcont(info, 0, 0, &detail) == 0 && info->brk.type != kEventProcessEnded)
      if (info->brk.type == kEventBreakpoint) ++seen;
  }
  dbqrquit(info, &detail);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return seen == hits ? seconds : -1;
}

double under_gdb(const std::string& program, uint64_t address, long hits) {
  char command[2048];
  std::snprintf(command, sizeof command,
                "gdb -nx -batch -ex 'set debuginfod enabled off' -ex 'set startup-with-shell off' "
                "-ex 'break *0x%llx' -ex 'ignore 1 %ld' -ex run --args '%s' loop %ld >/dev/null 2>&1",
                static_cast<unsigned long long>(address), hits, program.c_str(), hits);
  return bench::timed_command(command);
}

using bench::median;

}  // namespace

int main(int count, char** arguments) {
  long hits = count > 1 ? std::atol(arguments[1]) : 100000;
  std::string program = count > 2 ? arguments[2] : DBGTARGET_PROGRAM;
  uint64_t address = symbol_address(program, "hit_me");
  if (address == 0 || hits <= 0) {
    std::fprintf(stderr, "no hit_me in %s\n", program.c_str());
    return 2;
  }
  std::vector<double> ours, gdb;
  for (int run = 0; run < 3; ++run) {
    ours.push_back(under_target(program, address, hits));
    gdb.push_back(under_gdb(program, address, hits));
    std::printf("run %d: target layer %.3f s, gdb %.3f s\n", run + 1, ours.back(), gdb.back());
  }
  if (*std::min_element(ours.begin(), ours.end()) < 0 || *std::min_element(gdb.begin(), gdb.end()) < 0) {
    std::fprintf(stderr, "a run failed\n");
    return 1;
  }
  double ratio = median(ours) / median(gdb);
  std::printf("%ld hits: target layer %.3f s, gdb %.3f s (medians), ratio %.2f (goal at most 0.50)\n", hits,
              median(ours), median(gdb), ratio);
  return ratio <= 0.5 ? 0 : 1;
}
