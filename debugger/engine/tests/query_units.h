// Translation units for the query tests and the query fuzz target's seeds:
// a program with a nested program and two levels of copied text, its
// source-file table and repository records; a class with factory and
// object parts; a unit of one program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/qdi_writer.h"

namespace debugengine::testing {

namespace qdi = testing_support::qdi;

// A statement entry. Positions report the writer's `line` (entry bytes 8-11)
// as the file-relative line, its `file_line` (bytes 4-7) as the number
// field and the identifier as the line within the unit: the numbers input
// modes 1, 0 and 2 read.
inline qdi::Record stmt(uint16_t kind, uint32_t line, uint32_t file_line, int16_t file = 0, uint8_t attributes = 0,
                 uint16_t identifier = 0, int16_t column = 8) {
  qdi::Record r = qdi::statement(kind, line, column);
  r.statement.file_line = file_line;
  r.statement.file = file;
  r.statement.attributes = attributes;
  r.statement.identifier = identifier;
  return r;
}
// Statement attribute bits: in included text, no stop point.
constexpr uint8_t kIncluded = 0x40;
constexpr uint8_t kNoStop = 0x10;

inline void put_text(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.resize((out.size() + 3) & ~size_t{3}, 0);
}

// A source-file table entry: two names and the value field.
inline qdi::Record file_entry(uint8_t byte0, uint8_t byte1, uint32_t include, const std::string& first,
                       const std::string& second, uint16_t value) {
  std::vector<uint8_t> out(20, 0);
  out[0] = byte0;
  out[1] = byte1;
  qdi::put32(out, 4, include);
  qdi::put16(out, 10, static_cast<uint16_t>(first.size()));
  qdi::put16(out, 12, static_cast<uint16_t>(second.size()));
  qdi::put16(out, 14, value);
  put_text(out, first);
  put_text(out, second);
  qdi::put16(out, 8, static_cast<uint16_t>(out.size()));
  return qdi::data(out);
}

// A repository record: three texts (the third with flag bit 2, after two
// more bytes with flag bit 0) and the statement it names.
inline qdi::Record repository_entry(uint8_t byte0, uint8_t flags, uint32_t statement, const std::string& first,
                             const std::string& second, const std::string& third = "") {
  std::vector<uint8_t> out(20, 0);
  out[0] = byte0;
  out[1] = static_cast<uint8_t>(0x20 | flags);
  qdi::put32(out, 4, statement);
  qdi::put16(out, 10, static_cast<uint16_t>(first.size()));
  qdi::put16(out, 12, static_cast<uint16_t>(second.size()));
  put_text(out, first);
  put_text(out, second);
  if ((flags & 0x04) != 0) {
    const size_t at = out.size();
    out.resize(at + ((flags & 0x01) != 0 ? 4 : 2), 0);
    qdi::put16(out, at, static_cast<uint16_t>(third.size()));
    put_text(out, third);
  }
  qdi::put16(out, 8, static_cast<uint16_t>(out.size()));
  return qdi::data(out);
}

inline qdi::Program program(uint8_t record_kind, int16_t id, int8_t depth, const std::string& name) {
  qdi::Program p;
  p.record_kind = record_kind;
  p.id = id;
  p.depth = depth;
  p.name = name;
  return p;
}

// PROG: program MAIN with nested program NEST; MAIN copies COPYA (file 1),
// which copies COPYB (file 2). Statement numbers: 1 and 2 the begin entries,
// 4 the COPY of file 1, 6 the COPY of file 2 inside it.
inline qdi::Unit copying_unit() {
  qdi::Unit unit;
  unit.option_text = "20261229";
  unit.programs = {program(11, 1, 0, "PROG"), program(1, 2, 1, "MAIN"), program(22, 3, 2, "NEST")};
  unit.programs[0].attributes = 0x80;
  unit.sections.push_back({1,
                           {qdi::start(1), qdi::start(2), stmt(301, 10, 10, 0, 0, 1), stmt(450, 11, 11, 0, 0, 2),
                            stmt(301, 12, 1, 1, kIncluded, 3), stmt(450, 13, 2, 1, kIncluded, 4, 12),
                            stmt(301, 14, 1, 2, kIncluded, 5), stmt(1003, 15, 2, 2, kIncluded | kNoStop),
                            stmt(1003, 15, 3, 1, kIncluded | kNoStop), stmt(301, 16, 16, 0, 0, 6), qdi::start(3),
                            stmt(301, 20, 20, 0, 0, 7), stmt(301, 21, 21, 0, 0, 8), qdi::end(3),
                            stmt(301, 22, 22, 0, 0, 9), qdi::end(2), qdi::end(1)}});
  unit.sections.push_back(
      {10,
       {file_entry(0x00, 0x00, 0, "PROG.cob", "IGNORED", 0), repository_entry(0x00, 0x02, 3, "", "EXT-CLASS"),
        file_entry(0x29, 0xC0, 4, "COPYA.cbl", "LIBA", 7), file_entry(0x73, 0x00, 6, "COPYB.cbl", "LIBB", 0),
        repository_entry(0x20, 0x07, 10, "FIRST", "SECOND", "THIRD")}});
  return unit;
}

inline constexpr uint8_t kContinued = 0x20;  // a further statement on its line

// LTRU: program MAIN copies COPYA twice, as files 1 and 2. Each statement
// has its own number field (bytes 4-7); lines are file-relative, the
// identifiers count lines over the unit.
//   3 line 1 number 100 id 1       8 COPY line 3 number 400 id 5
//   4 COPY line 2 number 200 id 2  9, 10 file 2 line 1: 500 (col 8), 510 (col 20) id 6
//   5, 6 file 1 line 1: 300 (col 8), 310 (col 20) id 3
//   7 end of file 1, 11 end of file 2; 12 line 4 number 600 id 8;
//   13 line 5 number 700 id 9, no stop point
inline qdi::Unit twice_copying_unit() {
  qdi::Unit unit;
  unit.programs = {program(11, 1, 0, "LTRU"), program(1, 2, 1, "MAIN")};
  unit.sections.push_back(
      {1,
       {qdi::start(1), qdi::start(2), stmt(301, 1, 100, 0, 0, 1), stmt(450, 2, 200, 0, 0, 2),
        stmt(301, 1, 300, 1, kIncluded, 3), stmt(301, 1, 310, 1, kIncluded | kContinued, 3, 20),
        stmt(1003, 2, 0, 1, kIncluded | kNoStop), stmt(450, 3, 400, 0, 0, 5),
        stmt(301, 1, 500, 2, kIncluded, 6), stmt(301, 1, 510, 2, kIncluded | kContinued, 6, 20),
        stmt(1003, 2, 0, 2, kIncluded | kNoStop), stmt(301, 4, 600, 0, 0, 8), stmt(301, 5, 700, 0, kNoStop, 9),
        qdi::end(2), qdi::end(1)}});
  unit.sections.push_back({10,
                           {file_entry(0x00, 0x00, 0, "LTRU.cob", "", 0), file_entry(0x20, 0x00, 4, "COPYA.cbl", "LIB", 0),
                            file_entry(0x20, 0x00, 8, "COPYA.cbl", "LIB", 0)}});
  return unit;
}

// CLSU: class CLS with a factory and an object part, one method in each.
inline qdi::Unit class_unit() {
  qdi::Unit unit;
  unit.language = "OOCOBOL    ";
  unit.programs = {program(11, 1, 0, "CLSU"), program(23, 2, 1, "CLS"),    program(24, 3, 2, "FACTORY"),
                   program(26, 4, 3, "FM"),  program(25, 5, 2, "OBJECT"), program(26, 6, 3, "OM")};
  unit.sections.push_back({1,
                           {qdi::start(1), qdi::start(2), stmt(301, 5, 5), qdi::start(3), qdi::start(4),
                            stmt(301, 10, 10), stmt(301, 11, 11), qdi::end(4), qdi::end(3), qdi::start(5),
                            qdi::start(6), stmt(301, 20, 20), qdi::end(6), qdi::end(5), qdi::end(2), qdi::end(1)}});
  return unit;
}

inline qdi::Unit small_unit(const std::string& name) {
  qdi::Unit unit;
  unit.programs = {program(11, 1, 0, name), program(1, 2, 1, name)};
  unit.sections.push_back({1, {qdi::start(1), qdi::start(2), stmt(301, 5, 5), qdi::end(2), qdi::end(1)}});
  return unit;
}

}  // namespace debugengine::testing
