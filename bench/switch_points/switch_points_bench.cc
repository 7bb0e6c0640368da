// bench_switch_points [program]: the call-chain program's start calls
// CALLA 100,000 times. Under the engine, CALLA's entry and exit switch
// points keep its frames while DBQ_CONT runs to the end (nothing is
// reported); under gdb in batch mode, breakpoints at the same entry and
// exit run `silent` and `continue`. Three alternated runs each; prints the
// medians and their ratio. Goal: the engine at most half gdb's time.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/engine_front_end.h"
#include "bench/timed_runs.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/engine/tests/call_chain_units.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace debugengine;

using bench::engine_allocate;
using bench::engine_message;
using bench::engine_prompt;

// Seconds for the run under the engine; -1 when it went wrong.
double under_engine(const std::string& program, const std::string& directory) {
  const auto start = Clock::now();
  const char* directories[] = {directory.c_str(), nullptr};
  ctlinf control{};
  conversion_procedures conversions{bench::engine_single_byte, bench::engine_double_byte, bench::engine_escape};
  dbq_session* session = nullptr;
  CCD* ccd = nullptr;
  LID* lid = nullptr;
  TLT* tlt = nullptr;
  uint32_t process_id = 0;
  if (DBQ_STRT(nullptr, program.c_str(), "loop", directories, &control, 0, 0, engine_allocate, 0, engine_message,
               engine_prompt, &conversions, &session, &ccd, &lid, &process_id, &tlt) != 0)
    return -1;
  bool ended = false;
  int reports = 0;
  while (!ended) {
    EVT evt{};
    THA tha{};
    RPO* rpo = nullptr;
    ERR* err = nullptr;
    uint16_t resume = 0;
    const debugengine::subcmd_block subcommand{"CONT", debugengine::kBlockForm, 1, {{0, 0}}};
    if (DBQ_CONT(session, &subcommand, &err, 0, &resume, &evt, &rpo, &tha, &ccd) != 0) break;
    ended = evt.type == kEvtProcessEnded;
    ++reports;
  }
  ERR* err = nullptr;
  const uint16_t quit[2] = {0, 0};
  DBQ_QUIT(session, quit, &err, 1);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return ended && reports == 1 ? seconds : -1;
}

double under_gdb(const std::string& program, uint64_t entry, uint64_t exit, const std::string& script) {
  FILE* out = std::fopen(script.c_str(), "w");
  if (out == nullptr) return -1;
  std::fprintf(out, "set debuginfod enabled off\nset startup-with-shell off\n");
  for (uint64_t address : {entry, exit})
    std::fprintf(out, "break *0x%llx\ncommands\nsilent\ncontinue\nend\n", static_cast<unsigned long long>(address));
  std::fprintf(out, "run\n");
  std::fclose(out);
  return bench::timed_command("gdb -nx -batch -x '" + script + "' --args '" + program + "' loop >/dev/null 2>&1");
}

using bench::median;

}  // namespace

int main(int count, char** arguments) {
  const std::string program = count > 1 ? arguments[1] : CALL_CHAIN_PROGRAM;
  const debugengine::testing::call_chain_units chain(program);
  const uint64_t entry = chain.symbol("calla_entry"), exit = chain.symbol("calla_exit");
  if (entry == 0 || exit == 0) {
    std::fprintf(stderr, "no calla_entry or calla_exit in %s\n", program.c_str());
    return 2;
  }
  char folder[] = "/tmp/bench_switch_points.XXXXXX";
  if (mkdtemp(folder) == nullptr) return 2;
  chain.write(folder, true, true);  // CALLA alone has debug information
  const std::string script = std::string(folder) + "/gdb.commands";
  std::vector<double> ours, gdb;
  for (int run = 0; run < 3; ++run) {
    ours.push_back(under_engine(program, folder));
    gdb.push_back(under_gdb(program, entry, exit, script));
    std::printf("run %d: engine %.3f s, gdb %.3f s\n", run + 1, ours.back(), gdb.back());
  }
  std::remove(script.c_str());
  std::remove((std::string(folder) + "/calls.qdi").c_str());
  rmdir(folder);
  if (*std::min_element(ours.begin(), ours.end()) < 0 || *std::min_element(gdb.begin(), gdb.end()) < 0) {
    std::fprintf(stderr, "a run failed\n");
    return 1;
  }
  const double ratio = median(ours) / median(gdb);
  std::printf("100,000 calls: engine %.3f s, gdb %.3f s (medians), ratio %.2f (goal at most 0.50)\n", median(ours),
              median(gdb), ratio);
  return ratio <= 0.5 ? 0 : 1;
}
