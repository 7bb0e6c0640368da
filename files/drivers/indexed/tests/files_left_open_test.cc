// Files a program, a run unit or the process left open are closed by the
// core through the close routine in their work areas: every record written
// before is there afterwards.
#include <gtest/gtest.h>

#include <string>

#include "files/drivers/indexed/tests/indexed_driver_test.h"

namespace {

using namespace indexed_testing;

constexpr uint8_t kRunUnitMemory = 0x20;  // FileControlBlock.option_byte

class FilesLeftOpenTest : public IndexedDriverTest {
 protected:
  // Opens the file for output and writes `count` records, leaving it open.
  void write_and_leave_open(IndexedProgram& program, int count, uint8_t option_byte = 0) {
    program.block()->option_byte = option_byte;
    ASSERT_EQ(program.open(kOutput), "00");
    for (int i = 0; i < count; ++i) ASSERT_EQ(program.write(key(i) + "left"), "00");
  }
  static std::string key(int i) {
    std::string digits = std::to_string(i);
    return std::string(4 - digits.size(), '0') + digits;
  }
  // Reads the file from the start and counts its records.
  int records_in(const FileSpec& s) {
    IndexedProgram reader(&area_, {s});
    if (reader.open(kInput) != "00") return -1;
    int n = 0;
    while (reader.read_next() == "00") {
      if (reader.record_text().substr(0, 4) != key(n)) return -2;
      ++n;
    }
    reader.close();
    return n;
  }
};

TEST_F(FilesLeftOpenTest, TheRunUnitsEndClosesItsFiles) {
  FileSpec s = spec("run-unit.dat");
  IndexedProgram program(&area_, {s});
  write_and_leave_open(program, 50, kRunUnitMemory);
  ASSERT_NE(rcb_->open_files, nullptr);
  EXPECT_EQ(QTR5FCLS(rcb_, 4, nullptr), 0);
  EXPECT_EQ(rcb_->open_files, nullptr) << "the work area was released";
  EXPECT_EQ(records_in(s), 50);
}

TEST_F(FilesLeftOpenTest, AProgramsTablesCloseItsOpenFiles) {
  FileSpec s = spec("program.dat");
  IndexedProgram program(&area_, {s});
  write_and_leave_open(program, 20);
  PROGRAM_FILE_TABLE table{1, {static_cast<uint32_t>(reinterpret_cast<char*>(program.block()) -
                                                     static_cast<char*>(area_.data_base))}};
  FILE_TABLE_LIST tables{1, {{static_cast<char*>(area_.data_base), &table}}};
  EXPECT_EQ(QTR5FCLO(rcb_, 0, &tables), 0);
  EXPECT_EQ(pcb_->open_files, nullptr);
  EXPECT_EQ(records_in(s), 20);
}

TEST_F(FilesLeftOpenTest, AProcessThatEndsWithFilesOpenLosesNothing) {
  FileSpec s = spec("process.dat");
  int ended = in_process_that_ends([&] {
    // The end of the runtime ends the file-manager client of this copy.
    pcb_->vector.QTR5VIOS = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VIOS));
    IndexedProgram program(&area_, {s});
    program.block()->option_byte = 0;
    if (program.open(kOutput) != "00") return 2;
    for (int i = 0; i < 500; ++i) {
      if (program.write(key(i) + "left") != "00") return 3;
    }
    return 0;
  });
  ASSERT_EQ(ended, 0);
  EXPECT_EQ(records_in(s), 500);
}

}  // namespace
