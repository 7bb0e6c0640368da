// pointpasser and libpointpasses.so (tests/programs/point_passer.c and
// point_passes.s) under the engine: the library's one program PASSES,
// entered at pass_a (its own name) and pass_b (entry name PASSB), each entry
// point an entry statement (5 and 15) followed by one statement (10 and
// 20; each on the line of its number) and its exit point. pointpasser loads the library after it has started,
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

#include "debugger/engine/tests/operand_messages.h"
#include "debugger/engine/tests/session_fixture.h"
#include "debugger/engine/tests/subcommand_blocks.h"
#include "debugger/engine/tests/unit_builders.h"
#include "testing/qdi_writer.h"
#include "testing/temp_dir.h"

namespace debugengine::testing {

inline constexpr uint32_t kPassAStatement = 0x15;  // statement 10, after pass_a's entry point
inline constexpr uint32_t kPassBStatement = 0x25;  // statement 20, after pass_b's entry point

inline qdi::Unit point_passes_unit() {
  qdi::Unit unit;
  unit.major = 30;
  unit.minor = 1;
  unit.programs.push_back(compilation_unit("PASS"));
  unit.programs[0].code_sections = {{1, "PASS.text"}};
  unit.option_text = "PASS options....";
  unit.address_descriptor = "PASS.rodata";
  qdi::Program passes;
  passes.record_kind = 21;
  passes.id = 2;
  passes.name = "PASSES";
  passes.depth = 1;
  passes.named = {{1, 1, 0x10, 0x14, 4, "PASSES"}, {1, 1, 0x20, 0x24, 4, "PASSB"}};
  passes.fixed = {{1, 0x14, 0x16}, {1, 0x24, 0x26}};  // the bodies
  passes.exits = {{0x16, 0x18, 0x16, 1, 1}, {0x26, 0x28, 0x26, 1, 1}};
  unit.programs.push_back(passes);
  qdi::Record a = qdi::statement(301, 10);
  a.statement.file_line = 10;
  a.statement.code_offset = kPassAStatement;
  qdi::Record b = qdi::statement(301, 20);
  b.statement.file_line = 20;
  b.statement.code_offset = kPassBStatement;
  // Each entry point is an entry statement (5 and 15) of its own.
  qdi::Record entry_a = qdi::statement(475, 5);
  entry_a.statement.file_line = 5;
  entry_a.statement.code_offset = kPassAStatement - 1;
  qdi::Record entry_b = qdi::statement(475, 15);
  entry_b.statement.file_line = 15;
  entry_b.statement.code_offset = kPassBStatement - 1;
  unit.sections.push_back({1, {qdi::start(1), qdi::start(2), entry_a, a, entry_b, b, qdi::end(2), qdi::end(1)}});
  unit.sections.push_back({2, {segment_bytes(1, 1, 0, 0)}});
  return unit;
}

class PointPassesTest : public SessionTest {
 protected:
  // Starts pointpasser with `passes` passes in each of `threads` threads;
  // the session stops at the start, before the library is loaded.
  void start_passes(int passes, int threads) {
    qdi::write_file(folder_.file("pass.qdi"), qdi::file_bytes({point_passes_unit()}));
    directory_ = folder_.path().string();
    log_ = folder_.file("passes.log");
    const char* directories[] = {directory_.c_str(), nullptr};
    program_ = std::string(ENGINE_POINT_PASSES) + "/pointpasser";
    const std::string parameters = std::string(ENGINE_POINT_PASSES) + "/libpointpasses.so " +
                                   std::to_string(passes) + " " + std::to_string(threads) + " " + log_;
    ASSERT_EQ(DBQ_STRT(nullptr, program_.c_str(), parameters.c_str(), directories, &control_, 0, 0,
                       front_end::allocate, 0, front_end::message, run_control_front_end::prompt, &conversions_,
                       &session_, &ccd_, &lid_, &process_id_, &tlt_),
              0);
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
  // The library's code address of an offset (the library is its module's
  // only one with debug information).
  uint64_t library_address(uint32_t offset) const {
    for (const load_module* module = session_->modules; module != nullptr; module = module->next)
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

  testing_support::TempDir folder_;
  std::string log_;
};

}  // namespace debugengine::testing
