// The debug information of libpointpasses.so (tests/programs/
// point_passes.s): its one program PASSES, entered at pass_a (its own name)
// and pass_b (entry name PASSB), each entry point an entry statement (5 and
// 15) followed by one statement (10 and 20; each on the line of its
// number) and its exit point; its one data item PASSNO (PIC S9(9) COMP-5
// at offset 0x10 of the data section) holds the pass being made.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "debugger/engine/tests/unit_builders.h"
#include "testing/qdi_writer.h"

namespace debugengine::testing {

inline constexpr uint32_t kPassAStatement = 0x15;  // statement 10, after pass_a's entry point
inline constexpr uint32_t kPassBStatement = 0x25;  // statement 20, after pass_b's entry point

// PASSNO's data description record: a signed 4-byte native binary of 9
// digits in area 3 (the data section) at `offset` (the library's
// pass_number at 0x10), the last (and only) record of its name chain.
inline qdi::Record pass_number_record(uint32_t offset = 0x10) {
  const std::string name = "PASSNO";
  constexpr uint16_t kNameEnd = 68, kStorage = kNameEnd, kType = kNameEnd + 36;
  std::vector<uint8_t> r(kNameEnd + 40, 0);
  qdi::put16(r, 8, static_cast<uint16_t>(r.size()));
  r[6] = 0x10;   // signed
  r[10] = 1;     // a data item
  r[11] = 1;     // level 1
  r[16] = 0x40;  // the last of its name chain
  qdi::put16(r, 38, kStorage);
  qdi::put16(r, kStorage, 3);
  qdi::put32(r, kStorage + 4, 4);
  qdi::put32(r, kStorage + 12, offset);
  qdi::put16(r, 50, kType);
  qdi::put16(r, kType, 2);  // native binary
  r[kType + 2] = 9;
  qdi::put16(r, 58, static_cast<uint16_t>(name.size()));
  std::copy(name.begin(), name.end(), r.begin() + 60);
  return qdi::data(r);
}

// PASSES's (or the program `program`'s) name index with every bucket
// starting at the record `ref` (where the reader puts PASSNO): a name
// search meets PASSNO first whatever its bucket, and finds only its own
// name.
inline qdi::Section pass_number_index(uint32_t ref, int16_t program = 2) {
  std::vector<qdi::Record> buckets;
  for (int n = 0; n < 101; ++n) {
    std::vector<uint8_t> bucket(8, 0);
    qdi::put32(bucket, 4, ref);
    buckets.push_back(qdi::data(bucket));
  }
  return program_section(11, program, buckets);
}

// A unit of the library's program area `area`: its code in section 1
// ("<area>.text"), the library's data section PASS.data as area 3, and
// the library's option text.
inline qdi::Unit pass_library_unit(const std::string& area) {
  qdi::Unit unit;
  unit.major = 30;
  unit.minor = 1;
  unit.programs.push_back(compilation_unit(area));
  unit.programs[0].code_sections = {{1, area + ".text"}};
  unit.programs[0].table_entries = {{11, 3, "PASS.data"}};
  unit.option_text = "PASS options....";
  unit.address_descriptor = "PASS.rodata";
  return unit;
}

// The entry statement `entry_number` at the entry point before
// `statement_offset` and the statement `number` there, each on the line
// of its number.
inline std::vector<qdi::Record> entry_and_statement(uint32_t entry_number, uint32_t number,
                                                    uint32_t statement_offset) {
  qdi::Record entry = qdi::statement(475, entry_number);
  entry.statement.file_line = entry_number;
  entry.statement.code_offset = statement_offset - 1;
  qdi::Record statement = qdi::statement(301, number);
  statement.statement.file_line = number;
  statement.statement.code_offset = statement_offset;
  return {entry, statement};
}

// `pass_number_ref` 0: PASSES without a name index (its data cannot be
// named); else the index naming PASSNO at that reference.
inline qdi::Unit point_passes_unit(uint32_t pass_number_ref = 0) {
  qdi::Unit unit = pass_library_unit("PASS");
  qdi::Program passes;
  passes.record_kind = 21;
  passes.id = 2;
  passes.name = "PASSES";
  passes.depth = 1;
  passes.named = {{1, 1, 0x10, 0x14, 4, "PASSES"}, {1, 1, 0x20, 0x24, 4, "PASSB"}};
  passes.fixed = {{1, 0x14, 0x16}, {1, 0x24, 0x26}};  // the bodies
  passes.exits = {{0x16, 0x18, 0x16, 1, 1}, {0x26, 0x28, 0x26, 1, 1}};
  unit.programs.push_back(passes);
  // Each entry point is an entry statement (5 and 15) of its own.
  qdi::Section statements{1, {qdi::start(1), qdi::start(2)}};
  for (const qdi::Record& r : entry_and_statement(5, 10, kPassAStatement)) statements.records.push_back(r);
  for (const qdi::Record& r : entry_and_statement(15, 20, kPassBStatement)) statements.records.push_back(r);
  statements.records.push_back(qdi::end(2));
  statements.records.push_back(qdi::end(1));
  unit.sections.push_back(statements);
  unit.sections.push_back({2, {segment_bytes(1, 1, 0, 0)}});
  unit.sections.push_back({3, {qdi::start(1), qdi::end(1), qdi::start(2), pass_number_record(), qdi::end(2)}});
  if (pass_number_ref != 0) unit.sections.push_back(pass_number_index(pass_number_ref));
  return unit;
}

// The unit written as the library's debug information file.
inline void write_point_passes_unit(const std::string& file, uint32_t pass_number_ref = 0) {
  qdi::write_file(file, qdi::file_bytes({point_passes_unit(pass_number_ref)}));
}

}  // namespace debugengine::testing
