// The line READ compared with GnuCOBOL's reading of the same plain text
// files as LINE SEQUENTIAL files of 20-character records
// (cobc/lineread.cbl, cobc/generate.sh, which also lists the intended
// differences; those are tested in sequential_records_test.cc).
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "files/manager/sequential/tests/sequential_test_support.h"

namespace filekeeper::sequential {
namespace {

using LineReadingCobcTest = SequentialTest;

// Keeps only the low byte, so 0x0697 becomes "97" and end of file, 0x0010, becomes "10".
std::string status_of(FmResultCode result) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(result & 0xFF));
  return text;
}

TEST_F(LineReadingCobcTest, PlainTextFilesReadAsGnuCobolReadsThem) {
  const std::pair<const char*, std::string> inputs[] = {
      {"crlf", "alpha\r\nbeta\r\n\r\ngamma\r\n"},
      {"lf", "one\ntwo\nthree"},
      {"long", "a long line that is longer than the record\nshort\n"},
      {"blank", "\r\n\r\nx y z \r\n"},
      {"empty", ""},
  };
  // Collects one transcript for all inputs, so the order of inputs and the text of each entry must
  // match the expected file exactly.
  std::vector<std::string> lines;
  for (const auto& [name, bytes] : inputs) {
    lines.push_back(std::string("== ") + name);
    put_file(bytes, std::string(name) + ".txt");
    Answer opened = open_file({.name = std::string(name) + ".txt", .flags = kReadFlags | kVariableFlag, .form = 1,
                               .max_record = 20, .min_record = 0});
    lines.push_back("OPEN=" + status_of(opened.result));
    for (int i = 0; i < 10; ++i) {
      std::string record;
      // A line cut to 20 characters still answers kFmOk, with the cut reported apart from the
      // result, so it is logged as READ=00.
      SeqReply reply = read(opened.file_id, record, 20);
      if (reply.result != kFmOk) {
        // The status that ends the reading is part of the transcript too. The limit of ten reads
        // keeps a reader that never reports an end from hanging the test.
        lines.push_back("READ=" + status_of(reply.result));
        break;
      }
      lines.push_back("READ=00 [" + record + "]");
    }
    EXPECT_EQ(close(client_, opened.file_id), kFmOk);
  }
  std::vector<std::string> expected;
  std::ifstream in(LINE_READING_LINES);
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  // A file that cannot be opened yields no lines, so this stops with its path before a misleading
  // comparison.
  ASSERT_FALSE(expected.empty()) << LINE_READING_LINES;
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace filekeeper::sequential
