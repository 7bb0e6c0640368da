// The debug information of the point-passes library (tests/programs/
// point_passes.s): unit PASS with the program PASSES and its statements 10
// (pass_a, offset 0x10) and 20 (pass_b, offset 0x20).
#pragma once

#include <string>

#include "debugger/engine/tests/unit_builders.h"

namespace debugengine::testing {

inline void write_point_passes_unit(const std::string& file) {
  qdi::Unit unit;
  unit.programs.push_back(compilation_unit("PASS"));
  unit.programs[0].code_sections = {{1, "PASS.text"}};
  unit.option_text = "PASS options....";
  unit.address_descriptor = "PASS.rodata";
  qdi::Program passes;
  passes.record_kind = 1;
  passes.id = 2;
  passes.name = "PASSES";
  passes.depth = 1;
  passes.named = {{1, 1, 0, 0, 1, "PASSES"}};
  unit.programs.push_back(passes);
  qdi::Record a = qdi::statement(301, 10);
  a.statement.file_line = 10;
  a.statement.code_offset = 0x10;
  qdi::Record b = qdi::statement(301, 20);
  b.statement.file_line = 20;
  b.statement.code_offset = 0x20;
  unit.sections.push_back({1, {qdi::start(1), qdi::start(2), a, b, qdi::end(2), qdi::end(1)}});
  unit.sections.push_back({2, {segment_bytes(1, 1, 0, 0)}});
  qdi::write_file(file, qdi::file_bytes({unit}));
}

}  // namespace debugengine::testing
