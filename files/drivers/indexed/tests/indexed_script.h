// The script of cobc/indexed_script.cbl played on a compiled program with
// two indexed files (the first in dynamic access, the second in sequential
// access): the lines it prints, to compare with GnuCOBOL's. The native
// driver's test and the external handler's play it alike.
#pragma once

#include <string>
#include <vector>

#include "files/drivers/indexed/tests/indexed_program.h"

namespace indexed_testing {

// START relation codes and READ phrases.
constexpr uint8_t kEqual = 0x00, kNotLess = 0x20, kGreater = 0x40;
constexpr uint8_t kReadNext = 0;

inline std::vector<std::string> play_indexed_script(IndexedProgram& program) {
  std::vector<std::string> lines;
  auto show = [&](const std::string& step, const std::string& status, bool with_record = false) {
    lines.push_back(step + "=" + status + (with_record ? " " + program.record_text() : ""));
  };
  auto show_seq = [&](const std::string& step, const std::string& status) {
    lines.push_back(step + "=" + status + " " + program.record_text(1));
  };

  show("open_missing", program.open(kInput));
  show("open_output", program.open(kOutput));
  for (char n = '1'; n <= '5'; ++n) show("write", program.write(std::string("000") + n + "DATA-" + n));
  show("write_duplicate", program.write("0003DATA-5"));
  show("open_twice", program.open(kOutput));
  show("read_when_output", program.read_next(0, kReadNext));
  show("close", program.close());
  show("close_not_open", program.close());
  show("open_input", program.open(kInput));
  show("write_when_input", program.write("0003DATA-5"));
  show("delete_when_input", program.remove("0003"));
  show("read_key", program.read_key("0003"), true);
  show("read_missing_key", program.read_key("0009"));
  show("start_not_less", program.start("0002", kNotLess));
  for (int i = 0; i < 4; ++i) show("read_next", program.read_next(), true);
  show("read_at_end", program.read_next());
  show("read_after_end", program.read_next());
  show("close", program.close());
  show("open_i_o", program.open(kInputOutput));
  show("read_key", program.read_key("0002"), true);
  show("rewrite", program.rewrite("0002CHANGE"));
  show("delete", program.remove("0004"));
  show("read_deleted", program.read_key("0004"));
  show("rewrite_missing", program.rewrite("0008CHANGE"));
  show("delete_missing", program.remove("0008"));
  show("start_greater", program.start("0003", kGreater));
  show("read_next", program.read_next(), true);
  show("start_missing", program.start("0000", kEqual));
  show("start_equal", program.start("0001", kEqual));
  for (int i = 0; i < 4; ++i) show("read_next", program.read_next(), true);
  show("close", program.close());

  show("write_in_order", program.open(kOutput, 1) == "00" ? program.write("0005AAAAAA", 1) : "open failed");
  show("write_out_of_order", program.write("0002BBBBBB", 1));
  program.close(1);
  show("open_i_o", program.open(kInputOutput, 1));
  show("rewrite_without_read", program.rewrite("0002BBBBBB", 1));
  show_seq("read_next", program.read_next(1));
  program.close(1);

  return lines;
}

}  // namespace indexed_testing
