// The statements of duplicate_order.cbl (files/drivers/isam/tests/cobc)
// played on a compiled program with an indexed file in dynamic access: a
// prime key and two alternate keys with duplicates, records whose first
// alternate key a REWRITE changes or keeps. The lines are the records READ
// NEXT delivers along each alternate key, to compare with GnuCOBOL's; the
// changes before them must all succeed (the program does not ask for the
// duplicate status).
#pragma once

#include <string>
#include <vector>

#include "files/drivers/indexed/tests/indexed_script.h"

namespace indexed_testing {

inline std::vector<std::string> duplicate_order_lines(IndexedProgram& program) {
  std::vector<std::string> lines;
  auto expect_done = [&](const std::string& step, const std::string& status) {
    if (status != "00") lines.push_back(step + " failed: " + status);
  };
  auto read_along = [&](const std::string& value, uint8_t key_number, uint16_t at) {
    expect_done("start", program.start(value, kEqual, 0, key_number, at));
    for (int i = 0; i < 5; ++i) {
      std::string status = program.read_next();
      lines.push_back("read_next=" + status + (status == "00" || status == "02" ? " " + program.record_text() : ""));
    }
  };
  expect_done("open_output", program.open(kOutput));
  for (const char* record : {"0001AAAXXX", "0002BBBXXX", "0003BBBXXX"}) expect_done("write", program.write(record));
  program.close();
  expect_done("open_i_o", program.open(kInputOutput));
  expect_done("read_key", program.read_key("0001"));
  expect_done("rewrite", program.rewrite("0001BBBXXX"));
  expect_done("write", program.write("0004BBBXXX"));
  expect_done("read_key", program.read_key("0002"));
  expect_done("rewrite_same", program.rewrite("0002BBBXXX"));
  program.close();
  expect_done("open_input", program.open(kInput));
  read_along("BBB", 1, 4);
  read_along("XXX", 2, 7);
  program.close();
  return lines;
}

}  // namespace indexed_testing
