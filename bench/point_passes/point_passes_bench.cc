// bench_point_passes [passes]: pointpasser runs pass_a and pass_b of
// libpointpasses.so `passes` times (1,000,000 by default) in its main
// thread. Under the engine, set before the library is loaded: a count
// point at statement 10 (pass_a), run to a breakpoint at statement 20 with
// CYCLE(passes), where DCNT reads the count; then a breakpoint at statement
// 10 with CYCLE(passes) alone, which stops on the last pass. Under gdb in batch mode: a breakpoint at the
// same address ignored passes-1 times, whose hit count it prints. Three
// alternated runs each; prints the medians and the ratios, and checks that
// the counts agree. Goal: at most gdb's time (ratio 1.0) for each.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/engine_run.h"
#include "bench/timed_runs.h"
#include "debugger/engine/points/breakpoints/point_records.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/tests/point_passes_unit.h"
#include "debugger/engine/tests/subcommand_blocks.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace debugengine;
using debugengine::testing::test_block;

using bench::engine_run;

// Seconds for one run under the engine, the count it saw in *seen; -1
// when it went wrong.
double under_engine(const std::string& program, const std::string& parameters, const std::string& directory,
                    long passes, bool counting, long* seen) {
  const auto start = Clock::now();
  engine_run run(program, parameters, directory);
  const std::vector<std::string> cycle{"IN(PASSES)", "CYCLE(" + std::to_string(passes) + ")"};
  // Set before the library is loaded: they wait for PASSES.
  if (!run.ok) return -1;
  if (counting) {
    if (!run.cnt("10") || !run.brk("20", cycle) || !run.to_breakpoint()) return -1;
    *seen = run.dcnt("10");
  } else {
    if (!run.brk("10", cycle) || !run.to_breakpoint()) return -1;
    *seen = passes;
  }
  if (!run.to_type(kEvtProcessEnded)) return -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds for one run under gdb, the hit count it printed in *seen.
double under_gdb(const std::string& program, const std::string& parameters, uint64_t offset, long passes,
                 const std::string& folder, long* seen) {
  char commands[512];
  std::snprintf(commands, sizeof commands,
                "set debuginfod enabled off\nset startup-with-shell off\nset breakpoint pending on\n"
                "break pass_a\nrun\ndelete\nbreak *((long)&pass_a + %llu)\nignore $bpnum %ld\ncontinue\n"
                "info breakpoints\nkill\n",
                static_cast<unsigned long long>(offset), passes - 1);
  return bench::timed_gdb_run(commands, program, parameters, folder, "breakpoint already hit ", seen);
}

}  // namespace

int main(int count, char** arguments) {
  const long passes = count > 1 ? std::atol(arguments[1]) : 1000000;
  const std::string program = std::string(POINT_PASSES) + "/pointpasser";
  const std::string parameters = std::string(POINT_PASSES) + "/libpointpasses.so " + std::to_string(passes) +
                                 " 0 /dev/null";
  char folder[] = "/tmp/bench_point_passes.XXXXXX";
  if (passes < 2 || mkdtemp(folder) == nullptr) return 2;
  debugengine::testing::write_point_passes_unit(std::string(folder) + "/pass.qdi");
  // gdb's breakpoint stands where statement 10 does: after pass_a's
  // prologue and entry point.
  const uint64_t offset = debugengine::testing::kPassAStatement - 0x10;
  bool agree = true;
  bool failed = false;
  double ratios[2] = {};
  for (bool counting : {true, false}) {
    std::vector<double> ours, gdb;
    for (int run = 0; run < 3; ++run) {
      long engine_seen = 0, gdb_seen = 0;
      ours.push_back(under_engine(program, parameters, folder, passes, counting, &engine_seen));
      gdb.push_back(under_gdb(program, parameters, offset, passes, folder, &gdb_seen));
      if (engine_seen != gdb_seen || gdb_seen != passes) agree = false;
      if (ours.back() < 0 || gdb.back() < 0) failed = true;
      std::printf("%s run %d: engine %.3f s (%ld), gdb %.3f s (%ld)\n", counting ? "count point" : "CYCLE", run + 1,
                  ours.back(), engine_seen, gdb.back(), gdb_seen);
    }
    ratios[counting ? 0 : 1] = bench::median(ours) / bench::median(gdb);
    std::printf("%s, %ld passes: engine %.3f s, gdb %.3f s (medians), ratio %.2f (goal at most 1.00)\n",
                counting ? "count point" : "CYCLE", passes, bench::median(ours), bench::median(gdb),
                ratios[counting ? 0 : 1]);
  }
  std::remove((std::string(folder) + "/pass.qdi").c_str());
  rmdir(folder);
  if (failed || !agree) {
    std::fprintf(stderr, failed ? "a run failed\n" : "the counts differ\n");
    return 1;
  }
  return ratios[0] <= 1.0 && ratios[1] <= 1.0 ? 0 : 1;
}
