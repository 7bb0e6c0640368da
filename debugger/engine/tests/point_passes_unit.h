// The debug information of libpointpasses.so (tests/programs/
// point_passes.s): its one program PASSES, entered at pass_a (its own name)
// and pass_b (entry name PASSB), each entry point an entry statement (5 and
// 15) followed by one statement (10 and 20; each on the line of its
// number) and its exit point.
#pragma once

#include <cstdint>
#include <string>

#include "debugger/engine/tests/unit_builders.h"
#include "testing/qdi_writer.h"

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

// The unit written as the library's debug information file.
inline void write_point_passes_unit(const std::string& file) {
  qdi::write_file(file, qdi::file_bytes({point_passes_unit()}));
}

}  // namespace debugengine::testing
