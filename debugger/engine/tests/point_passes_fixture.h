// pointpasser and libpointpasses.so (tests/programs/point_passer.c and
// point_passes.s, debug information in tests/point_passes_unit.h) under
// the engine. pointpasser loads the library after it has started,
// runs both statements a number of times in each of its threads, one thread
// after the other, and writes every pass to a log (thread, statement A or
// B, pass number) before it makes it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/tests/operand_messages.h"
#include "debugger/engine/tests/point_passes_unit.h"
#include "debugger/engine/tests/session_fixture.h"
#include "debugger/engine/tests/subcommand_blocks.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/points/stops/run_state.h"
#include "testing/temp_dir.h"

namespace debugengine::testing {

class PointPassesTest : public SessionTest {
 protected:
  // Starts pointpasser with `passes` passes in each of `threads` threads;
  // the session stops at the start, before the library is loaded. With
  // `pass_number_ref` PASSES's data are named through an index (see
  // point_passes_unit). `after_exec` starts execpasser instead, which loads
  // the library and then replaces itself with pointpasser.
  void start_passes(int passes, int threads, uint32_t pass_number_ref = 0, bool after_exec = false) {
    write_units(folder_.file("pass.qdi"), pass_number_ref);
    directory_ = folder_.path().string();
    log_ = folder_.file("passes.log");
    const char* directories[] = {directory_.c_str(), nullptr};
    const std::string passer = std::string(ENGINE_POINT_PASSES) + "/pointpasser";
    program_ = after_exec ? std::string(ENGINE_POINT_PASSES) + "/execpasser" : passer;
    const std::string parameters = (after_exec ? passer + " " : std::string()) + ENGINE_POINT_PASSES + "/" +
                                   library() + " " + std::to_string(passes) + " " + std::to_string(threads) +
                                   " " + log_;
    ASSERT_EQ(DBQ_STRT(nullptr, program_.c_str(), parameters.c_str(), directories, &control_, 0, 0,
                       front_end::allocate, 0, front_end::message, run_control_front_end::prompt, &conversions_,
                       &session_, &ccd_, &lid_, &process_id_, &tlt_),
              0);
  }
  // The library pointpasser loads, in its build folder.
  virtual std::string library() const { return "libpointpasses.so"; }
  // The library's debug information as `file`, its data named through the
  // index at `pass_number_ref` (none when 0).
  virtual void write_units(const std::string& file, uint32_t pass_number_ref) {
    write_point_passes_unit(file, pass_number_ref);
  }
  // Where the reader put the record of the data the index names, in the
  // loaded library's units (0 when it is not known).
  virtual dbi_ref named_data_ref() {
    dbi_ref ref = 0;
    if (prg_node* unit = library_unit(); unit != nullptr) {
      ses_enter(session_);
      dd_first(unit->first_child, &ref);
    }
    return ref;
  }
  // start_passes with PASSNO named: a first run finds where the reader puts
  // PASSNO's record, the second names it through PASSES's index. The
  // session stops at the start.
  void start_passes_named(int passes, int threads) {
    ASSERT_NO_FATAL_FAILURE(start_passes(passes, threads));
    ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
    const dbi_ref ref = named_data_ref();
    ASSERT_NE(ref, 0u);
    ERR* err = nullptr;
    ASSERT_EQ(DBQ_QUIT(session_, nullptr, &err, 1), 0);
    session_ = nullptr;
    ASSERT_NO_FATAL_FAILURE(start_passes(passes, threads, ref));
  }
  // DBQ_RRUN with the keywords: its messages are failures; the CID in *cid.
  int16_t rerun_with(const std::vector<std::string>& keywords, void** cid) {
    test_block block("RRUN", "", keywords);
    ERR* err = nullptr;
    const int16_t result = rerun_block(block.block(), &err, cid);
    for (const message& m : messages_of(err)) ADD_FAILURE() << "RRUN: " << m;
    return result;
  }
  // The library is loaded before the first thread starts; that stop takes
  // point commands in a loaded PASSES.
  void run_to_first_thread() { ASSERT_EQ(run_until(kEvtThreadStarted).back(), kEvtThreadStarted); }

  // One byte of the debuggee's memory as the system shows it.
  uint8_t code_byte(uint64_t address) const {
    const std::string path = "/proc/" + std::to_string(process_id_) + "/mem";
    const int memory = open(path.c_str(), O_RDONLY);
    uint8_t byte = 0;
    const ssize_t read = memory < 0 ? -1 : pread(memory, &byte, 1, static_cast<off_t>(address));
    if (memory >= 0) close(memory);
    EXPECT_EQ(read, 1) << path << " at " << std::hex << address << ": " << std::strerror(errno);
    return byte;
  }
  // The library's unit (its module's only one), null before it loads.
  prg_node* library_unit() const {
    for (const load_module* module = ses_modules().first; module != nullptr; module = module->next)
      if (module->first_unit != nullptr) return static_cast<prg_node*>(module->first_unit);
    return nullptr;
  }
  // The library's unit given to a module hook with `unit_code`, then the
  // pass end `pass_end`, in one call: the stop record the hook filled.
  EVT unit_events(void (*hook)(uint16_t, prg_node*), uint16_t unit_code, uint16_t pass_end) {
    prg_node* root = library_unit();
    EXPECT_NE(root, nullptr);
    EVT evt{};
    ERR* err = nullptr;
    ses_run().evt = &evt;
    EXPECT_EQ(run_in_entry_frame(session_, &err, [&] {
                hook(unit_code, root);
                hook(pass_end, nullptr);
                return int16_t{0};
              }),
              0);
    ses_run().evt = nullptr;
    return evt;
  }
  // The chunks pool 0 gained over 200 runs of `evaluate` (which answers 1)
  // in one call, as at the statements of a run that does not stop.
  template <typename Evaluate>
  long work_chunks_gained(Evaluate&& evaluate) {
    std::vector<size_t> chunks;
    ERR* err = nullptr;
    EXPECT_EQ(run_in_entry_frame(session_, &err, [&] {
                for (int n = 0; n < 200; ++n) {
                  if (evaluate() != 1) return int16_t{1};
                  if (n == 0 || n == 199) chunks.push_back(pool_chunks(0).size());
                }
                return int16_t{0};
              }),
              0);
    return chunks.size() == 2 ? static_cast<long>(chunks[1]) - static_cast<long>(chunks[0]) : -1;
  }
  // The library's code address of an offset (the library is its module's
  // only one with debug information).
  uint64_t library_address(uint32_t offset) const {
    for (const load_module* module = ses_modules().first; module != nullptr; module = module->next)
      if (module->first_unit != nullptr) return module->start_address + offset;
    ADD_FAILURE() << "the library is not loaded";
    return 0;
  }
  // The passes the debuggee logged, as "thread statement pass".
  std::vector<std::string> logged() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The pass the debuggee is making: its last logged line.
  std::string making() const {
    const std::vector<std::string> lines = logged();
    return lines.empty() ? std::string() : lines.back();
  }

  uint32_t selected() {
    ses_enter(session_);
    return thr_selected();
  }
  // The first worker's end may reach the engine after the second worker
  // has begun (the join returns before the tracer takes the exit): a stop
  // of the second worker then finds the library's PASSNO changed under the
  // first worker's record. Leaves out the stops made at the second
  // worker's passes, for the tests of one worker's record.
  static std::vector<std::string> first_worker_stops(std::vector<std::string> stops) {
    std::erase_if(stops, [](const std::string& stop) {
      return stop.rfind("at 2 ", 0) == 0 || stop.find(" at 2 ") != std::string::npos;
    });
    return stops;
  }
  // Runs to the end: the line `describe` gives for each stop (none when it
  // answers an empty one), after the stop's kind and the pass being made
  // (none at a thread's end);
  // the worker threads are added in the order they start. A stop of type 1
  // with one of `flags` is "at", any other "event N at".
  template <typename Describe>
  std::vector<std::string> described_stops(std::vector<uint32_t> workers, uint8_t flags, Describe&& describe) {
    std::vector<std::string> seen;
    for (int i = 0; i < 200; ++i) {
      const reported_stop stop = run();
      if (stop.result != 0) {
        seen.push_back("result " + std::to_string(stop.result));
        break;
      }
      if (stop.evt.type == kEvtProcessEnded) break;
      if (stop.evt.type == kEvtThreadStarted) workers.push_back(selected());
      const std::string entries = describe(stop.evt, workers);
      if (entries.empty()) continue;
      // The next thread may have started logging when a thread's end is
      // reported: that stop names no pass.
      const bool point = stop.evt.type == kEvtPoint && (stop.evt.flags & flags) != 0;
      const std::string pass = stop.evt.type == kEvtThreadEnded ? std::string() : "at " + making();
      seen.push_back((point ? "" : "event " + std::to_string(stop.evt.type) + (pass.empty() ? "" : " ")) + pass + " ->" +
                     entries);
    }
    return seen;
  }

  testing_support::TempDir folder_;
  std::string log_;
};

}  // namespace debugengine::testing
