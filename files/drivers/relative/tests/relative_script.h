// The relative script that the end-to-end tests of relative files play
// through the driver of their file system: the same statements GnuCOBOL
// runs in cobc/relative_script.cbl, one line each with the FILE STATUS and,
// after a READ or a sequential WRITE, the RELATIVE KEY and the record.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "files/drivers/relative/tests/relative_program.h"

namespace relative_testing {

// The script's four files, each made by `spec` from its file name: a file
// in dynamic access, one in sequential access with a 2-digit key, and a
// file written in random access and read back through a 1-digit key.
inline std::vector<RelSpec> relative_script_files(const std::function<RelSpec(const std::string&)>& spec) {
  RelSpec dynamic = spec("rel-dynamic.dat");
  RelSpec sequential = spec("rel-sequential.dat");
  sequential.name = "SEQREL";
  sequential.access_mode = kSequentialAccess;
  sequential.key_length = sequential.key_digits = 2;
  RelSpec overflow_writer = spec("rel-overflow.dat");
  overflow_writer.name = "OVW";
  overflow_writer.access_mode = kRandomAccess;
  overflow_writer.key_length = overflow_writer.key_digits = 2;
  // Names the same file as overflow_writer, so records written through a 2-digit key are met again
  // through a 1-digit one. The script closes one control block before it opens the other.
  RelSpec overflow = spec("rel-overflow.dat");
  overflow.name = "OVF";
  overflow.access_mode = kSequentialAccess;
  overflow.key_length = overflow.key_digits = 1;
  // play_relative_script picks the files by position, so this order must stay that of kRel, kSeq,
  // kWriter and kOverflow.
  return {dynamic, sequential, overflow_writer, overflow};
}

// Plays the script on a program of the script's files; its lines.
inline std::vector<std::string> play_relative_script(RelativeProgram& program) {
  constexpr size_t kRel = 0, kSeq = 1, kWriter = 2, kOverflow = 3;
  std::vector<std::string> lines;
  auto show = [&](const std::string& step, const std::string& status) { lines.push_back(step + "=" + status); };
  // The statement runs while the arguments are evaluated, so key and record are taken after it;
  // when a READ fails they show whatever the two areas hold then.
  auto show_read = [&](const std::string& step, const std::string& status, size_t n) {
    lines.push_back(step + "=" + status + " " + program.key_text(n) + " " + program.record_text(n));
  };
  auto show_key = [&](const std::string& step, const std::string& status, size_t n) {
    lines.push_back(step + "=" + status + " " + program.key_text(n));
  };
  auto data = [](int n) { return std::string("DATA-") + (n < 10 ? "0" : "") + std::to_string(n); };

  // Meets a missing file only if no earlier run left one behind.
  show("open_missing", program.open(kInput));
  show("open_output", program.open(kOutput));
  for (int n = 1; n <= 5; ++n) show("write", program.write(data(n), n));
  // Leaves 6 and 7 empty between 5 and 8; later READ and START steps rely on this gap.
  show("write_gap", program.write(data(8), 8));
  show("write_duplicate", program.write(data(8), 3));
  // Zero does set the key; only a negative number leaves the item as it is.
  show("write_zero", program.write(data(8), 0));
  show("open_twice", program.open(kOutput));
  show("read_when_output", program.read_next());
  show("close", program.close());
  show("close_not_open", program.close());
  show("open_input", program.open(kInput));
  show("write_when_input", program.write(data(8)));
  show("delete_when_input", program.remove());
  show_read("read_key", program.read_key(3), kRel);
  show("read_missing", program.read_key(6));
  show("read_zero", program.read_key(0));
  // Positions at 4, so the three READs give 4, 5 and 8, passing the gap, and the next one finds
  // the end.
  show("start_not_less", program.start(4, kNotLess));
  for (int i = 0; i < 3; ++i) show_read("read_next", program.read_next(), kRel);
  show("read_at_end", program.read_next());
  show("read_after_end", program.read_next());
  // The highest number below 9 is 8; reading backwards gives 8 and then 5.
  show("start_less", program.start(9, kLess));
  for (int i = 0; i < 2; ++i) show_read("read_previous", program.read_next(kRel, kReadPrevious), kRel);
  show("close", program.close());
  show("open_i_o", program.open(kInputOutput));
  show_read("read_key", program.read_key(2), kRel);
  show("rewrite", program.rewrite("CHANGED-2"));
  show("delete", program.remove(4));
  // The key still holds the 4 just deleted; in the same way delete_missing uses the 7 of
  // rewrite_missing.
  show("read_deleted", program.read_key());
  show("rewrite_missing", program.rewrite("CHANGED-2", 7));
  show("delete_missing", program.remove());
  show("start_greater", program.start(3, kGreater));
  show_read("read_next", program.read_next(), kRel);
  show("start_missing", program.start(6, kEqual));
  show("start_equal", program.start(1, kEqual));
  // Gives 1, 2, 3 and 5, as 4 was deleted and is written anew only afterwards.
  for (int i = 0; i < 4; ++i) show_read("read_next", program.read_next(), kRel);
  show("write_again", program.write("NEW-4", 4));
  show("close", program.close());

  // An OPEN or CLOSE whose status is not passed to show adds no line, so its failure appears only
  // in the steps that follow.
  program.open(kOutput, kSeq);
  // No number is passed: in sequential access the records are numbered in order, 1 to 3 here, and
  // EXTENDED then becomes 4.
  for (int i = 0; i < 3; ++i) show_key("write_seq", program.write("SEQ", -1, kSeq), kSeq);
  program.close(kSeq);
  show("open_extend", program.open(kExtend, kSeq));
  show_key("write_extend", program.write("EXTENDED", -1, kSeq), kSeq);
  program.close(kSeq);
  program.open(kInputOutput, kSeq);
  show("rewrite_without_read", program.rewrite("NO-READ", -1, kSeq));
  // Puts known text in the area, so that the record shown next has to come from the READ.
  program.set_record("NO-READ", kSeq);
  show_read("read_seq", program.read_next(kSeq), kSeq);
  // Sequential DELETE and REWRITE act on the record last read: 1 goes here, and 2 is rewritten
  // after the next READ.
  show("delete_seq", program.remove(-1, kSeq));
  show_read("read_seq", program.read_next(kSeq), kSeq);
  show("rewrite_seq", program.rewrite("REWRITTEN", -1, kSeq));
  // Records 3 and 4 remain, so the third READ meets the end.
  for (int i = 0; i < 3; ++i) show_read("read_seq", program.read_next(kSeq), kSeq);
  show("read_seq_after_end", program.read_next(kSeq));
  program.close(kSeq);
  program.open(kInput, kSeq);
  show_read("read_seq", program.read_next(kSeq), kSeq);
  program.close(kSeq);

  program.open(kOutput, kWriter);
  for (int n = 1; n <= 10; ++n) program.write("OVERFLOW", n, kWriter);
  program.close(kWriter);
  program.open(kInput, kOverflow);
  std::string status;
  // Only the ninth status outlives the loop; 9 is the last number a 1-digit key can hold, and the
  // tenth READ meets 10.
  for (int i = 0; i < 9; ++i) status = program.read_next(kOverflow);
  show_key("read_ninth", status, kOverflow);
  show_key("read_tenth", program.read_next(kOverflow), kOverflow);
  program.close(kOverflow);
  // OPEN OUTPUT starts the file over, so numbering begins at 1 again and the tenth WRITE is the
  // one that outgrows the key.
  program.open(kOutput, kOverflow);
  for (int i = 0; i < 9; ++i) status = program.write("OVERFLOW", -1, kOverflow);
  show_key("write_ninth", status, kOverflow);
  show_key("write_tenth", program.write("OVERFLOW", -1, kOverflow), kOverflow);
  program.close(kOverflow);

  return lines;
}

}  // namespace relative_testing
