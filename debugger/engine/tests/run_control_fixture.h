// A loaded unit for the run-control tests: INNER (ID 2) with three
// statements, OTHER (ID 3) with two and EMPTY (ID 4) with none, nested in
// the unit's compilation unit, code in section 1 ("PROG.text"), their
// points lifted so that nothing reaches a target, and one live thread with
// the hold flag, selected.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/tests/frame_fixture.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {

inline qdi::Record statement_at(uint16_t kind, uint32_t line, uint16_t offset) {
  qdi::Record record = qdi::statement(kind, line);
  record.statement.code_offset = offset;
  return record;
}

// The offsets of the points of `kind` in the program's table, ascending.
inline std::vector<uint32_t> planted_offsets(prg_node* program, uint16_t kind) {
  std::vector<uint32_t> offsets;
  const pnt_table* table = pnt_table_of(program);
  if (table == nullptr) return offsets;
  for (const pnt_entry* head : table->buckets)
    for (const pnt_entry* at = head; at != nullptr; at = at->next)
      if (((at->kinds | at->all_thread_kinds) & pnt_kind_bit(kind)) != 0) offsets.push_back(at->offset);
  std::sort(offsets.begin(), offsets.end());
  return offsets;
}

class RunControlTest : public FrameTest {
 protected:
  static constexpr uint16_t kInnerOffsets[] = {0x100, 0x110, 0x120};
  static constexpr uint16_t kOtherOffsets[] = {0x200, 0x210};

  RunControlTest() {
    qdi::Program cu = compilation_unit("PROG");
    cu.code_sections = {{1, "PROG.text"}};
    qdi::Unit unit;
    unit.programs = {cu, nested_program(2, "INNER"), nested_program(3, "OTHER"), nested_program(4, "EMPTY")};
    unit.sections.push_back({1,
                             {qdi::start(1), qdi::statement(301, 10), qdi::start(2), statement_at(301, 20, 0x100),
                              statement_at(305, 21, 0x110), statement_at(301, 22, 0x120), qdi::end(2), qdi::start(3),
                              statement_at(301, 30, 0x200), statement_at(301, 31, 0x210), qdi::end(3), qdi::start(4),
                              qdi::end(4), qdi::end(1)}});
    unit.sections.push_back({2, {segment_bytes(1, 1, 0, 0)}});
    adopt_unit(unit);
    empty_ = other_->next;
    empty_->points_lifted = 1;
    ses_run().threads->selected_thread = kThread;
  }

  static std::vector<uint32_t> points_of(prg_node* program, uint16_t kind) { return planted_offsets(program, kind); }

  prg_node* empty_ = nullptr;
};

}  // namespace debugengine::testing
