// The printed dump lines: 73 columns, the characters as the record window
// shows them, blanks after a record's last byte.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/tools/window/printing/dump_pages.h"
#include "files/tools/window/printing/print_job.h"

namespace {

// Puts a record into a print job and returns the dump line starting at the given byte offset, so
// that whole lines can be compared as text. The job points into the local copy of the record, so
// the line must be made before this function returns.
std::u16string printed_line(const std::string& record, uint32_t offset, const filetoolwin::RecordCharacters& characters) {
  auto job = std::make_unique<filetoolwin::PrintJob>();
  std::string bytes = record;
  job->record = reinterpret_cast<uint8_t*>(bytes.data());
  job->currentLength = static_cast<uint32_t>(bytes.size());
  return filetoolwin::dump_line_text(job.get(), offset, characters);
}

TEST(PrintingDumpLines, FortyBytesMakeThreeLinesTheLastWithEightBytesAndBlanks) {
  std::string record = "0123456789ABCDEF" + std::string(16, 'x') + std::string("\x01\x7F\x80\xA0\xE0\xFFz ", 8);
  filetoolwin::RecordCharacters other_country;
  EXPECT_EQ(printed_line(record, 0, other_country),
            u"00000000 30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46 0123456789ABCDEF");
  std::u16string last = printed_line(record, 32, other_country);
  // A line is 9 columns of offset, 48 of hex and 16 of characters. Eight bytes use 24 hex columns,
  // so 24 blanks keep the characters starting at index 57, where the checks below cut.
  EXPECT_EQ(last, u"00000020 01 7F 80 A0 E0 FF 7A 20 " + std::u16string(24, u' ') + u"......z " + std::u16string(8, u' '));
  EXPECT_EQ(last.size(), filetoolwin::kDumpLineWidth);
  EXPECT_EQ(filetoolwin::kDumpColumnHeader.size(), filetoolwin::kDumpLineWidth);
  // A Japanese system shows the half-width katakana.
  filetoolwin::RecordCharacters japanese;
  japanese.japanese = true;
  EXPECT_EQ(printed_line("\xB1", 0, japanese).substr(57, 2), u"ｱ ");
  EXPECT_EQ(printed_line("\xB1", 0, other_country).substr(57, 2), u". ");
}

}  // namespace
