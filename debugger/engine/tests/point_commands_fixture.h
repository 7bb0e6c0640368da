// The breakpoint and count point commands on loaded units, as the point
// command and status tests drive them: the analysis fixture's unit PROG
// (MAINP with NEST, OTHERP), LATE loaded on demand, each command parsed,
// analysed and run, its BTU entries as texts. The programs' points are
// lifted (their module away), so setting and lifting make no target call.
#pragma once

#include <string>
#include <vector>

#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/points/breakpoints/point_commands.h"
#include "debugger/engine/points/breakpoints/point_setting.h"
#include "debugger/engine/points/breakpoints/point_stops.h"
#include "debugger/engine/points/deferred/deferred_points.h"
#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/program_model/programs/change_hooks.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/debug_info/statements/statement_search.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/tests/analysis_fixture.h"
#include "debugger/engine/tests/pool_shortage.h"
#include "debugger/engine/tests/unit_builders.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {

// One BTU entry: "program number kind flags value name".
inline std::string btu_entry_text(const BTU_ENTRY& entry) {
  const program_name_record& program = entry.position.program;
  std::string text = std::string(program.second != nullptr ? program.second : program.first) + " " +
                     std::to_string(entry.position.number) + " k" + std::to_string(entry.location_kind);
  if (entry.flags != 0) text += " f" + std::to_string(entry.flags);
  text += " v" + std::to_string(entry.value);
  if (entry.name != nullptr) text += " '" + std::string(entry.name) + "'";
  return text;
}

struct point_outcome {
  int16_t result = -100;
  uint16_t id = 0;
  std::vector<uint16_t> cid;
  std::vector<std::string> btu;  // the blocks' entries in order
  std::vector<message> messages;
};

class PointCommandsTest : public AnalysisTest {
 protected:
  PointCommandsTest() {
    load_points_unit();
    load_empty();
    start_threads();
    for (prg_node* node = prg_walk_next(prog_root_, nullptr); node != nullptr; node = prg_walk_next(prog_root_, node))
      node->points_lifted = 1;
  }
  ~PointCommandsTest() override {
    call([&] {
      pnt_delete_all(kBreakpoints, prog_root_);
      pnt_delete_all(kCountPoints, prog_root_);
      subid_purge();
    });
    stop_threads();
  }

  // The analysis fixture's unit PROG, its statements at addresses of their
  // own in code section 1.
  static qdi::Record at(uint16_t kind, uint32_t line, uint32_t number, uint8_t attributes = 0) {
    qdi::Record r = stmt(kind, line, number, attributes);
    r.statement.code_offset = static_cast<uint16_t>(line * 16);
    return r;
  }
  void load_points_unit() {
    qdi::Unit unit;
    qdi::Program cu = compilation_unit("PROG");
    cu.code_sections = {{1, "PROG.text"}};
    qdi::Program main_program = program(2, "MAINP", 1, 1);
    main_program.named = {{1, 1, 0, 0, 1, "MAINP"}};
    qdi::Program other = program(4, "OTHERP", 1, 1);
    other.named = {{1, 1, 0, 0, 1, "OTHERP"}};
    unit.programs = {cu, main_program, program(3, "NEST", 22, 2), other};
    unit.sections.push_back(
        {1,
         {qdi::start(1), qdi::start(2), at(301, 10, 100), at(302, 11, 110), at(303, 12, 120, 0x10), qdi::start(3),
          at(301, 20, 200), at(302, 21, 210), qdi::end(3), at(304, 13, 130), qdi::end(2), qdi::start(4),
          at(475, 29, 290, 0x10), at(301, 30, 300), at(302, 31, 310), qdi::end(4), qdi::end(1)}});
    unit.sections.push_back({2, {segment_bytes(1, 1, 0, 0)}});
    // Paragraphs PARA-A at 110 and PARA-B at 130 (their records' places).
    unit.sections.push_back(program_section(4, 2, {qdi::label("PARA-A", 4, 0), qdi::label("PARA-B", 10, 0)}));
    prog_root_ = adopt(unit, "libprog.so");
    ASSERT_NE(prog_root_, nullptr);
    mainp_ = prog_root_->first_child;
    nest_ = mainp_->first_child;
    otherp_ = mainp_->next;
  }

  // LATE, loaded after the commands: its entry statement 400, then 410 (a
  // CALL) and 420; its points lifted.
  prg_node* load_late() {
    return load_one_program("LATEU", "LATE", {at(475, 40, 400, 0x10), at(305, 41, 410), at(301, 42, 420)},
                           "liblate.so");
  }
  // Unit `unit_name` of the one program `name` with these statements, read
  // from `module`; its points lifted.
  prg_node* load_one_program(const std::string& unit_name, const std::string& name,
                             const std::vector<qdi::Record>& statements, const char* module) {
    qdi::Unit unit;
    qdi::Program cu = compilation_unit(unit_name);
    cu.code_sections = {{1, unit_name + ".text"}};
    qdi::Program only = program(2, name, 1, 1);
    only.named = {{1, 1, 0, 0, 1, name}};
    unit.programs = {cu, only};
    std::vector<qdi::Record> records = {qdi::start(1), qdi::start(2)};
    records.insert(records.end(), statements.begin(), statements.end());
    records.push_back(qdi::end(2));
    records.push_back(qdi::end(1));
    unit.sections.push_back({1, records});
    unit.sections.push_back({2, {segment_bytes(1, 1, 0, 0)}});
    prg_node* loaded = adopt_as(unit, unit_name, module);
    if (loaded != nullptr) loaded->points_lifted = 1;
    return loaded;
  }

  point_outcome command(uint8_t code, const std::string& positional, const std::vector<std::string>& keywords = {}) {
    point_outcome out;
    out.messages = on_parse(code, positional, keywords, [&](parsed_cmd* cmd) {
      parsed_cmd* resolved = nullptr;
      parsed_cmd* deferred = nullptr;
      msg_rec* message = nullptr;
      if (opr_analyze(cmd, &resolved, &deferred, &message) != 0) return -1;
      CID* cid = nullptr;
      BTU* btu = nullptr;
      switch (code) {
        case aBRK: out.result = brk_command(resolved, deferred, &out.id, &cid, &btu); break;
        case aDEL:
          out.result = del_command(resolved, deferred, &btu);
          cid = pnt_take_invalid_ids();
          break;
        case aCNT: out.result = cnt_command(resolved, deferred, &btu); break;
        default: out.result = dcnt_command(resolved, deferred, &btu); break;
      }
      for (uint16_t i = 0; cid != nullptr && i < cid->count; ++i) out.cid.push_back(cid->ids[i]);
      for (const BTU* block = btu; block != nullptr; block = block->next)
        for (uint16_t i = 0; i < block->count; ++i) out.btu.push_back(btu_entry_text(block->entries[i]));
      return 0;
    });
    return out;
  }

  // The program's records as "number:id" (statement index order).
  std::vector<uint32_t> statements(const point_family& family, prg_node* program) {
    std::vector<uint32_t> found;
    for (const point_record* r = pnt_list(family, program); r != nullptr; r = r->next) found.push_back(r->statement);
    return found;
  }
  // The index of MAINP's first statement (100).
  uint32_t mainp_statement() {
    stmt_pos position{};
    EXPECT_EQ(rec_next_statement(mainp_, nullptr, nullptr, kOwnStatements, &position), 0);
    return position.stmt_no;
  }
  point_record* first(const point_family& family, prg_node* program) { return pnt_list(family, program); }
  bool planted(prg_node* program, const point_record* record, uint16_t kind) {
    pnt_table* table = pnt_table_of(program);
    if (table == nullptr) return false;
    for (const pnt_entry* e = table->buckets[pnt_bucket(record->section, record->address)]; e != nullptr; e = e->next)
      if (e->section == record->section && e->offset == record->address) return (e->kinds & pnt_kind_bit(kind)) != 0;
    return false;
  }
  int hit(uint32_t thread, point_record* record, EVT* evt) {
    int stop = -1;
    ses_run().evt = evt;
    call([&] { stop = pnt_break_hit(thread, mainp_, record->section, record->address, record); });
    ses_run().evt = nullptr;
    return stop;
  }
};

}  // namespace debugengine::testing
