// The debug information of the call-chain program (tests/programs/
// call_chain.s), one unit per program area, with every offset taken from
// the labels nm lists: each program's entry after its prologue, its
// statements up to its exit point, its exit code after it.
#pragma once

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "debugger/engine/tests/unit_builders.h"
#include "debugger/target/tests/test_support.h"

namespace debugengine::testing {

class call_chain_units {
 public:
  explicit call_chain_units(std::string program) : program_(std::move(program)) {}

  uint64_t symbol(const std::string& name) const { return dbgtarget_test::nm_value(program_, name); }
  uint32_t offset_in(const std::string& area, const std::string& label) const {
    return static_cast<uint32_t>(symbol(label) - symbol("$" + area + ".CODE"));
  }

  // The program record of `name` (its labels are the lower-case name with
  // "_entry" and "_exit") between the labels `first` and `last`.
  qdi::Program program(const std::string& area, const std::string& name, uint8_t record_kind, int8_t depth,
                       int16_t id, const std::string& first, const std::string& last, bool recursive) const {
    qdi::Program p;
    p.record_kind = record_kind;
    p.depth = depth;
    p.id = id;
    p.name = name;
    p.flags = recursive ? 0x80 : 0;
    std::string label = name;
    for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const uint32_t start = offset_in(area, first), entry = offset_in(area, label + "_entry");
    const uint32_t exit = offset_in(area, label + "_exit"), end = offset_in(area, last);
    p.named = {{1, 1, start, entry, static_cast<int16_t>(entry == start ? 1 : entry - start), name}};
    p.calls = qdi::CallPoints{entry, exit, 1, 1, {}};
    p.exits = {{exit, end, exit, 1, 1}};
    return p;
  }

  // Whether each program has a statement range (one without length: no
  // return address falls in it); debug information need not have any.
  bool statement_ranges = true;
  // Whether each program's entry statement opens a section "<NAME>-SEC"
  // and a paragraph "<NAME>-PARA" and lies in a scope of depth 2.
  bool labels = false;
  // Statements after the entry statement, by program: the labels where
  // they stand (line 10 x ID + 1, + 2, ...).
  std::map<std::string, std::vector<std::string>> statements;
  // The kinds of some of them, by label (301 for the others).
  std::map<std::string, uint16_t> statement_kinds;

  // A unit of the area's programs; each opens with its entry statement.
  qdi::Unit unit(const std::string& area, const std::vector<qdi::Program>& programs) const {
    qdi::Unit unit;
    unit.major = 30;
    unit.minor = 1;
    unit.option_text = "";
    qdi::Program cu = compilation_unit(area);
    cu.code_sections = {{1, area + ".text"}};
    unit.programs.push_back(cu);
    qdi::Section statements{1, {qdi::start(1), qdi::statement(301, 1)}};
    for (const qdi::Program& p : programs) {
      unit.programs.push_back(p);
      statements.records.push_back(qdi::start(p.id));
      qdi::Record entry = qdi::statement(475, static_cast<uint32_t>(10 * p.id));
      entry.statement.code_offset = static_cast<uint16_t>(p.named.front().entry_point);
      statements.records.push_back(entry);
      if (labels) {
        const auto at = static_cast<uint32_t>(statements.records.size());
        unit.sections.push_back(program_section(
            4, p.id, {qdi::label(p.name + "-SEC", at, 0x20), qdi::label(p.name + "-PARA", at, 0)}));
        std::vector<uint8_t> scope(16, 0);
        scope[1] = 2;
        qdi::put32(scope, 4, at - 1);
        qdi::put32(scope, 8, at);
        unit.sections.push_back(program_section(13, p.id, {qdi::data(scope)}));
      }
      if (auto more = this->statements.find(p.name); more != this->statements.end())
        for (size_t i = 0; i < more->second.size(); ++i) {
          const auto kind = statement_kinds.find(more->second[i]);
          qdi::Record after = qdi::statement(kind != statement_kinds.end() ? kind->second : uint16_t{301},
                                             static_cast<uint32_t>(10 * p.id + 1 + i));
          after.statement.code_offset = static_cast<uint16_t>(offset_in(area, more->second[i]));
          statements.records.push_back(after);
        }
      if (statement_ranges) unit.sections.push_back(program_section(7, p.id, {range_record(0, 1, 1, 1, 1)}));
    }
    for (auto it = programs.rbegin(); it != programs.rend(); ++it) statements.records.push_back(qdi::end(it->id));
    statements.records.push_back(qdi::end(1));
    unit.sections.insert(unit.sections.begin(), statements);
    unit.sections.push_back({2, {segment_bytes(1, 1, 0, 0)}});
    return unit;
  }

  // CALLA, CALLB and CALLC with its nested CALLD; `only_a` leaves out all
  // but CALLA.
  std::vector<qdi::Unit> units(bool c_recursive, bool only_a = false) const {
    std::vector<qdi::Unit> all{unit("CALLA", {program("CALLA", "CALLA", 21, 1, 2, "calla", "calla_end", false)})};
    if (only_a) return all;
    all.push_back(unit("CALLB", {program("CALLB", "CALLB", 21, 1, 2, "callb", "callb_end", false)}));
    all.push_back(unit("CALLC", {program("CALLC", "CALLC", 21, 1, 2, "callc", "calld", c_recursive),
                                 program("CALLC", "CALLD", 22, 2, 3, "calld", "callc_end", false)}));
    return all;
  }
  // Written as the object's file, calls.qdi, into `directory`.
  void write(const std::string& directory, bool c_recursive, bool only_a = false) const {
    qdi::write_file(directory + "/calls.qdi", qdi::file_bytes(units(c_recursive, only_a)));
  }

 private:
  std::string program_;
};

}  // namespace debugengine::testing
