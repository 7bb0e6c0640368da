// bench_data_checks [passes]: pointpasser runs pass_a and pass_b of
// libpointpasses.so `passes` times (100,000 by default: 200,000 statements)
// in its main thread, storing pass / 10 in PASSNO, so that the item changes
// every tenth pass. Under the engine: a data check "PASSNO > half" set
// before the library is loaded, evaluated at every statement, the changes
// of its state counted from the stop records' DCE; then a data trace on
// PASSNO, its changes counted from the DTE entries of state 0. Under gdb
// in batch mode: a breakpoint at both statements' addresses whose
// condition compares the same truth (or PASSNO itself) with its last
// value, counting the changes. Three alternated runs each; prints the
// medians and the ratios, and checks that the counts agree. Goal: at most
// gdb's time (ratio 1.0) for each.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/engine_run.h"
#include "bench/timed_runs.h"
#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/tests/point_passes_unit.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::engine_run;
using namespace debugengine;

constexpr int kStep = 10;

// Where the reader puts PASSNO's record: read from the unit once loaded.
dbi_ref pass_number_ref(const std::string& program, const std::string& parameters, const std::string& directory) {
  engine_run run(program, parameters, directory);
  if (!run.ok || !run.to_type(kEvtModulesLoaded)) return 0;
  dbi_ref ref = 0;
  ses_enter(run.session);
  for (const load_module* module = ses_modules().first; module != nullptr; module = module->next)
    if (module->first_unit != nullptr) dd_first(static_cast<prg_node*>(module->first_unit)->first_child, &ref);
  return ref;
}

// Seconds for one run under the engine, the changes it reported in *seen
// (a check's state reported again after an entry stop counts once, a
// trace's value changes are its entries of state 0); -1 when it went wrong.
// `half` < 0: the trace.
double under_engine(const std::string& program, const std::string& parameters, const std::string& directory,
                    long half, long* seen) {
  const auto start = Clock::now();
  engine_run run(program, parameters, directory);
  const bool set = half < 0 ? run.dtr("PASSNO", {"IN(PASSES)"})
                            : run.dchk("PASSNO > " + std::to_string(half), {"IN(PASSES)"});
  if (!run.ok || !set) return -1;
  long changes = half < 0 ? 0 : -1;  // a check's first report is the state at the load
  int last = -1;
  for (;;) {
    EVT evt{};
    const int type = run.cont(nullptr, &evt);
    if (type < 0) return -1;
    if (type == kEvtProcessEnded) break;
    if (const auto* dte = static_cast<const DTE*>(evt.dtrace_fired); dte != nullptr)
      for (uint32_t n = 0; n < dte->count; ++n) changes += dte->entries[n].state == kTraceChanged ? 1 : 0;
    if (const auto* dce = static_cast<const DCE*>(evt.datachk_fired); dce != nullptr && dce->count > 0) {
      const int state = dce->entries[0].state;
      if (state != last) ++changes;
      last = state;
    }
  }
  *seen = changes;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds for one run under gdb, the changes it counted in *seen.
double under_gdb(const std::string& program, const std::string& parameters, long half, const std::string& folder,
                 long* seen) {
  // The program's pointer to the library's item (it has debug information).
  const std::string item = "(*'point_passer.c'::pass_number)";
  const std::string truth = half < 0 ? item : "(" + item + " > " + std::to_string(half) + ")";
  char commands[2048];
  std::snprintf(commands, sizeof commands,
                "set debuginfod enabled off\nset startup-with-shell off\nset breakpoint pending on\n"
                "set $changes = 0\nset $last = 0\nbreak pass_a\nrun\ndelete\n"
                "break *((long)&pass_a + %u) if %s != $last\n"
                "commands\nsilent\nset $last = %s\nset $changes = $changes + 1\ncontinue\nend\n"
                "break *((long)&pass_b + %u) if %s != $last\n"
                "commands\nsilent\nset $last = %s\nset $changes = $changes + 1\ncontinue\nend\n"
                "continue\nprintf \"changes %%d\\n\", $changes\n",
                debugengine::testing::kPassAStatement - 0x10, truth.c_str(), truth.c_str(),
                debugengine::testing::kPassBStatement - 0x20, truth.c_str(), truth.c_str());
  return bench::timed_gdb_run(commands, program, parameters, folder, "changes ", seen);
}

}  // namespace

int main(int count, char** arguments) {
  const long passes = count > 1 ? std::atol(arguments[1]) : 100000;
  const long half = passes / kStep / 2;
  const std::string program = std::string(POINT_PASSES) + "/pointpasser";
  const std::string parameters = std::string(POINT_PASSES) + "/libpointpasses.so " + std::to_string(passes) +
                                 " 0 /dev/null " + std::to_string(kStep);
  char folder[] = "/tmp/bench_data_checks.XXXXXX";
  if (passes < 2 * kStep || mkdtemp(folder) == nullptr) return 2;
  const std::string unit = std::string(folder) + "/pass.qdi";
  debugengine::testing::write_point_passes_unit(unit);
  const dbi_ref ref = pass_number_ref(program, parameters, folder);
  if (ref == 0) return 2;
  debugengine::testing::write_point_passes_unit(unit, ref);
  bool ok = true;
  for (const bool trace : {false, true}) {
    const long watched = trace ? -1 : half;
    std::vector<double> ours, gdb;
    bool agree = true, failed = false;
    for (int run = 0; run < 3; ++run) {
      long engine_seen = 0, gdb_seen = 0;
      ours.push_back(under_engine(program, parameters, folder, watched, &engine_seen));
      gdb.push_back(under_gdb(program, parameters, watched, folder, &gdb_seen));
      if (engine_seen != gdb_seen) agree = false;
      if (ours.back() < 0 || gdb.back() < 0) failed = true;
      std::printf("%s run %d: engine %.3f s (%ld), gdb %.3f s (%ld)\n", trace ? "trace" : "check", run + 1,
                  ours.back(), engine_seen, gdb.back(), gdb_seen);
    }
    const double ratio = bench::median(ours) / bench::median(gdb);
    std::printf("data %s, %ld statements: engine %.3f s, gdb %.3f s (medians), ratio %.2f (goal at most 1.00)\n",
                trace ? "trace" : "check", 2 * passes, bench::median(ours), bench::median(gdb), ratio);
    if (failed || !agree) std::fprintf(stderr, failed ? "a run failed\n" : "the counts differ\n");
    ok = ok && !failed && agree && ratio <= 1.0;
  }
  std::remove(unit.c_str());
  rmdir(folder);
  return ok ? 0 : 1;
}
