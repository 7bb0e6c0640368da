// The sequential script (files/drivers/handler/tests/cobc/sequential_script.cbl)
// played on two files, a fixed one of 6-byte records and a varying one of 1
// to 10 bytes with the length read back: the "step=status" lines GnuCOBOL
// prints for it, for each driver that serves sequential files to compare.
#pragma once

#include <string>
#include <vector>

#include "files/drivers/sequential/tests/sequential_program.h"

namespace sequential_testing {

inline std::vector<std::string> play_sequential_script(SequentialProgram& fixed, SequentialProgram& varying) {
  std::vector<std::string> lines;
  auto show = [&](const std::string& step, const std::string& status) { lines.push_back(step + "=" + status); };
  auto show_read = [&](SequentialProgram& program) {
    std::string status = program.read();
    lines.push_back("read=" + status + " " + program.record_text(static_cast<size_t>(program.block()->record_length)));
  };

  show("open_output", fixed.open(kOpenOutput));
  show("write", fixed.write("AAAAAA"));
  show("write", fixed.write("BBBBBB"));
  show("read_when_output", fixed.read());
  show("open_twice", fixed.open(kOpenOutput));
  show("close", fixed.close());
  show("close_not_open", fixed.close());
  show("read_not_open", fixed.read());
  show("open_i_o", fixed.open(kOpenInputOutput));
  show("rewrite_without_read", fixed.rewrite("BBBBBB"));
  show_read(fixed);
  show("rewrite", fixed.rewrite("aaaaaa"));
  show("rewrite_twice", fixed.rewrite("aaaaaa"));
  show("write_when_i_o", fixed.write("aaaaaa"));
  show_read(fixed);
  show("read_at_end", fixed.read());
  show("read_after_end", fixed.read());
  show("rewrite_after_end", fixed.rewrite("BBBBBB"));
  show("close", fixed.close());
  show("open_extend", fixed.open(kOpenExtend));
  show("write", fixed.write("CCCCCC"));
  show("close", fixed.close());
  show("open_input", fixed.open(kOpenInput));
  show("write_when_input", fixed.write("CCCCCC"));
  show("rewrite_when_input", fixed.rewrite("CCCCCC"));
  for (int i = 0; i < 3; ++i) show_read(fixed);
  show("read_at_end", fixed.read());
  show("read_after_end", fixed.read());
  show("close", fixed.close());
  show("open_output", varying.open(kOpenOutput));
  show("write", varying.write("DDDD"));
  show("write_empty", varying.write("", 0));
  show("close", varying.close());
  show("open_i_o", varying.open(kOpenInputOutput));
  show_read(varying);
  show("rewrite_too_long", varying.rewrite("DDDD", 11));
  show("close_with_lock", varying.close(0x08));
  show("open_after_lock", varying.open(kOpenInput));
  return lines;
}

}  // namespace sequential_testing
