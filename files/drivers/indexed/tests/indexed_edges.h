// The statements of isam_edges.cbl (files/drivers/isam/tests/cobc) played on
// a compiled program with an indexed file in dynamic access (a prime key
// and an alternate key with duplicates) and one in sequential access: the
// lines they print, to compare with GnuCOBOL's. The drivers over the
// database ISAM library and over Btrieve play them alike.
#pragma once

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "files/drivers/indexed/tests/indexed_script.h"

namespace indexed_testing {

constexpr uint8_t kLessReversed = 0x60 | 0x04, kNotGreaterReversed = 0x70 | 0x04;

inline std::vector<std::string> edge_lines(IndexedProgram& program) {
  std::vector<std::string> lines;
  auto show = [&](const std::string& step, const std::string& status) { lines.push_back(step + "=" + status); };
  auto show_record = [&](const std::string& step, const std::string& status, size_t n = 0) {
    lines.push_back(step + "=" + status + (status == "00" || status == "02" ? " " + program.record_text(n) : ""));
  };
  auto start = [&](const std::string& key, uint8_t phrase, uint8_t number = 0, uint16_t at = 0) {
    std::memcpy(program.record() + at, key.data(), key.size());
    program.block()->key_of_reference = number;
    program.block()->start_key_length = static_cast<uint8_t>(key.size());
    return program.run(FILE_START, phrase);
  };
  auto read_next = [&](int times) {
    for (int i = 0; i < times; ++i) show_record("read_next", program.read_next());
  };
  auto read_previous = [&](int times) {
    for (int i = 0; i < times; ++i) show_record("read_previous", program.run(FILE_READ, 0x01));
  };

  show("open_output", program.open(kOutput));
  show("write", program.write("0001AAAone"));
  show("write", program.write("0002BBBtwo"));
  show("write_alt_dup", program.write("0003BBBthr"));
  show("write_alt_dup", program.write("0004BBBfou"));
  show("write", program.write("0005CCCfiv"));
  show("write_dup_key", program.write("0003ZZZdup"));
  program.close();
  show("open_input", program.open(kInput));
  show("start_less", start("0003", kLessReversed));
  read_next(2);
  show("start_not_greater", start("0003", kNotGreaterReversed));
  read_next(1);
  show("start_less_none", start("0001", kLessReversed));
  show("start_not_less", start("0003", kNotLess));
  read_next(1);
  read_previous(3);
  show_record("read_alt_key", program.read_key("BBB", 0, 1, 4));
  read_next(3);
  show("start_alt_equal", start("BBB", kEqual, 1, 4));
  read_next(1);
  show("start_partial", start("000 ", kNotLess));
  program.close();
  show("open_i_o", program.open(kInputOutput));
  show_record("read_key", program.read_key("0002"));
  show("rewrite_other_key", program.rewrite("0009BBBnew"));
  show_record("read_key", program.read_key("0002"));
  show("rewrite_alt_key", program.rewrite("0002DDDnew"));
  show_record("read_alt_key", program.read_key("DDD", 0, 1, 4));
  show("delete", program.remove("0004"));
  show("delete_again", program.remove("0004"));
  program.close();
  show("open_output_seq", program.open(kOutput, 1));
  show("write", program.write("0002second", 1));
  show("write_equal_key", program.write("0002again", 1));
  show("write_lower_key", program.write("0001lower", 1));
  program.close(1);
  show("open_extend", program.open(kExtend, 1));
  show("extend_equal_key", program.write("0002equal", 1));
  show("extend_higher_key", program.write("0003higher", 1));
  program.close(1);
  program.open(kInput, 1);
  for (int i = 0; i < 3; ++i) {
    std::string status = program.read_next(1);
    lines.push_back("read_seq=" + status + (status == "00" ? " " + program.record_text(1) : ""));
  }
  program.close(1);
  return lines;
}

// GnuCOBOL's lines for the same program (the file at `path`) with this
// system's intended differences put in: (the line's number from 1, this
// system's line, why). Empty when the file cannot be read.
struct EdgeDifference {
  size_t line;
  const char* ours;
  const char* why;
};
inline const EdgeDifference kEdgeDifferences[] = {
    {4, "write_alt_dup=00", "the program did not ask for the duplicate status (the compiler's flag)"},
    {5, "write_alt_dup=00", "the same"},
    {11, "read_next=00 0001AAAone", "START KEY < reverses the direction: READ NEXT reads downwards"},
    {40, "extend_equal_key=21", "EXTEND checks the order of the keys (*NO ASEND*) before the duplicate"},
};
inline std::vector<std::string> edge_reference_lines(const char* path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (const EdgeDifference& d : kEdgeDifferences) {
    if (d.line > lines.size()) return {};
    lines[d.line - 1] = d.ours;
  }
  return lines;
}

}  // namespace indexed_testing
