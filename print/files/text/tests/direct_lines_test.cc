// The direct line routines of organisation-12 print files opened for
// direct handle access (@ZEV_FILE_ACCESS_TYPE BSAM): lines written with
// CR LF through the block buffer, and files read back record by record,
// damaged ones too, compared with what Python reads of the same bytes
// (read_lines.py).
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "print/files/text/tests/text_test_fixture.h"
#include "testing/small_device.h"

namespace {

using namespace text_testing;

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::vector<std::string> python_records(const std::string& path, uint32_t length, const char* encoding) {
  // The system's interpreter when there is one: a version manager's shim
  // costs a second a call.
  const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3 " : "python3 ";
  std::string command = std::string(python) + TEXT_TEST_DIR + "/read_lines.py '" + path + "' " +
                        std::to_string(length) + (encoding ? std::string(" ") + encoding : "");
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<std::string> records;
  char line[1 << 18];
  while (pipe && fgets(line, sizeof line, pipe.get())) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    records.push_back(text);
  }
  return records;
}

class DirectLinesTest : public TextPrintTest {
 protected:
  ScopedEnv access_{"@ZEV_FILE_ACCESS_TYPE", "BSAM"};

  // Every record a program reads from `path` (as hex of its length's bytes).
  std::vector<std::string> read_all(const std::string& path, uint32_t length, bool national = false) {
    TextFile file(FILE_ORGANIZATION_PRINT_2, ASSIGN_LITERAL, path, length, 0);
    if (national) file.attributes()[33] = 0x80;
    set_up(file);
    std::vector<std::string> records;
    if (open(file, 1) != 0) return {"OPEN " + last_report()};
    EXPECT_NE(file.block()->slots[1], QTR5PTIO_yrdinsq) << "the direct reader";
    while (read(file) == 0) {
      std::string record = file.record();
      std::string padding(static_cast<const char*>(file.block()->record_area) + record.size(), length - record.size());
      EXPECT_EQ(padding.find_first_not_of(national ? std::string("\x00\x30", 2) : " "), std::string::npos);
      records.push_back(hex(record));
    }
    EXPECT_EQ(last_report(), "10 *AT END*  ");
    EXPECT_EQ(close(file), 0);
    return records;
  }
};

struct DamagedFile {
  const char* label;
  std::string bytes;
  uint32_t length;
  const char* block;       // @SequentialBufferSize: small blocks split line ends
};

TEST_F(DirectLinesTest, ReadsAsPythonDoes) {
  std::string long_line(65536, 'L');
  long_line[1000] = '\r';
  const DamagedFile files[] = {
      {"CR LF lines", "AB\r\nCDEF\r\n\r\nG\r\n", 4, nullptr},
      {"CR LF split over blocks", "ABC\r\nABCD\r\nABCDE\r\n", 4, "4"},
      {"CR LF split, three-byte blocks", "ABC\r\nABCD\r\nABCDE\r\n\r\n", 4, "3"},
      {"line longer than the record", "ABCDEFGHIJ\nK\n", 4, nullptr},
      {"exactly the record length", "ABCD\nEFGH\r\n", 4, "5"},
      {"CR alone inside and at the end", "A\rB\nC\r", 4, nullptr},
      {"CR after a full record at the end", "ABCD\r", 4, "2"},
      {"NUL bytes", std::string("A\0B\n\0\0\n", 7), 4, nullptr},
      {"no final LF", "ONE\nTWO", 4, nullptr},
      {"empty file", "", 4, nullptr},
      {"64 KB line", long_line + "\nEND\n", 100, nullptr},
  };
  for (const DamagedFile& f : files) {
    std::unique_ptr<ScopedEnv> block;
    if (f.block) block = std::make_unique<ScopedEnv>("@SequentialBufferSize", f.block);
    std::string path = folder_.file("damaged.txt");
    write_file(path, f.bytes);
    EXPECT_EQ(read_all(path, f.length), python_records(path, f.length, nullptr)) << f.label;
  }
}

TEST_F(DirectLinesTest, NationalLinesOfAUtf8Program) {
  area_.code_set = CODE_SET_UNICODE;
  // "AB" CR LF, "C" LF, "DE" and half a unit: read up to the last whole unit.
  std::string path = folder_.file("national.txt");
  write_file(path, std::string("\xff\xfe" "A\0B\0\r\0\n\0C\0\n\0D\0E", 17));
  EXPECT_EQ(read_all(path, 4, true), python_records(path, 4, "utf16le"));
  EXPECT_EQ(read_all(path, 4, true), (std::vector<std::string>{"41004200", "4300", "4400"}));
  // Big-endian by the national flags, and lines written by the direct
  // writer: UTF-16 CR LF behind the file manager's mark.
  area_.national_flags = 0x20;
  TextFile file(FILE_ORGANIZATION_PRINT_2, ASSIGN_LITERAL, folder_.file("written16.txt"), 4, 0);
  file.attributes()[33] = 0x80;
  set_up(file);
  ASSERT_EQ(open(file, 3), 0) << last_report();
  file.block()->record_length = 4;
  std::memcpy(file.block()->record_area, "\0X\0Y", 4);
  file.block()->statement_code = FILE_WRITE;
  ASSERT_EQ(file.block()->slots[0](&area_, file.block()), 0) << last_report();
  ASSERT_EQ(close(file), 0);
  std::string written = read_file(folder_.file("written16.txt"));
  EXPECT_EQ(written, std::string("\xfe\xff\0X\0Y\0\r\0\n", 10));
  EXPECT_EQ(read_all(folder_.file("written16.txt"), 4, true), python_records(folder_.file("written16.txt"), 4, "utf16be"));
}

TEST_F(DirectLinesTest, WrittenLinesEndWithCrLf) {
  ScopedEnv remove("@ZEV_TRAILING_BLANK_RECORD", "REMOVE");
  ScopedEnv block("@SequentialBufferSize", "5");
  std::string path = folder_.file("written.txt");
  TextFile file(FILE_ORGANIZATION_PRINT_2, ASSIGN_LITERAL, path, 6, 0);
  set_up(file);
  ASSERT_EQ(open(file, 3), 0) << last_report();
  EXPECT_NE(file.block()->slots[0], QTR5PTIO_ywrotsq) << "the direct writer";
  for (const char* text : {"ABC", "", "ABCDEF", "X \x81\x40"}) EXPECT_EQ(write(file, text, 0), 0) << last_report();
  ASSERT_EQ(close(file), 0);
  EXPECT_EQ(read_file(path), "ABC\r\n\r\nABCDEF\r\nX\r\n");
  EXPECT_EQ(read_all(path, 6), (std::vector<std::string>{hex("ABC"), "", hex("ABCDEF"), hex("X")}));
}

TEST_F(DirectLinesTest, AFullDiskStopsTheWrites) {
  ScopedEnv block("@SequentialBufferSize", "4");
  std::string path = folder_.file("full.txt");
  TextFile file(FILE_ORGANIZATION_PRINT_2, ASSIGN_LITERAL, path, 6, 0);
  set_up(file);
  ASSERT_EQ(open(file, 3), 0) << last_report();
  {
    ScopedEnv fault("COBPLAT_FAULT", "file_write");
    EXPECT_EQ(write(file, "ABCDEF", 0), -1);
    EXPECT_EQ(last_report(), "21 *NO SPACE*");
  }
  EXPECT_EQ(write(file, "ABCDEF", 0), -1);
  EXPECT_EQ(last_report(), "44 *BOUNDARY*");
  close(file);
}

// Lines of 80 characters into the block buffer (32 KB) on a device of
// 64 KB: the WRITE whose line does not fit is refused as no space, and
// every line written before it is in the file. Before, the lines of the
// block whose write found the device full were lost, though each WRITE of
// them had succeeded.
TEST_F(DirectLinesTest, AFullDeviceKeepsEveryLineWrittenBeforeIt) {
  const std::string device = folder_.file("device");
  testing_support::expect_every_accepted_write_kept(
      device,
      [&](bool) {
        testing_support::FilledDevice filled;
        std::string path = device + "/report.txt";
        TextFile file(FILE_ORGANIZATION_PRINT_2, ASSIGN_LITERAL, path, 80, 0);
        set_up(file);
        if (open(file, 3) != 0) return filled;
        while (filled.accepted < 5000 && write(file, testing_support::numbered_record(filled.accepted, 80), 0) == 0) {
          ++filled.accepted;
        }
        filled.refusal = last_report();
        filled.refused_for_room = filled.refusal == "21 *NO SPACE*";
        filled.closed = close(file) == 0;
        std::string text = read_file(path);
        for (size_t at = 0; at < text.size();) {
          size_t end = text.find("\r\n", at);
          if (end == std::string::npos) break;
          filled.in_order = filled.in_order && text.substr(at, end - at) == testing_support::numbered_record(filled.kept, 80);
          ++filled.kept;
          at = end + 2;
        }
        return filled;
      },
      false);
}

}  // namespace
