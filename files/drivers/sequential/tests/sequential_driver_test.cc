// Sequential files end to end: a compiled program's statements through
// QTR5FINT, the driver's main entry and its slots, the access-method layer
// and the file manager, with the FILE STATUS after each statement and the
// files' bytes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>

#include "files/drivers/sequential/tests/sequential_program.h"
#include "files/drivers/tests/driver_test_fixture.h"
#include "testing/temp_dir.h"

namespace {

using sequential_testing::SeqSpec;
using sequential_testing::SequentialProgram;
using sequential_testing::kOpenInput;
using sequential_testing::kOpenInputOutput;
using sequential_testing::kOpenOutput;
using sequential_testing::kOpenExtend;

constexpr uint8_t kReelPhrase = 0x40;
constexpr uint8_t kUnitPhrase = 0x80;

class SequentialDriverTest : public recdrivers_testing::DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    pcb_->vector.QTR5VSEQ = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VSEQ));
  }
  void TearDown() override {
    unsetenv("SEQCAT");
    unsetenv("@SequentialBufferSize");
    DriverTest::TearDown();
  }
  SeqSpec literal(const std::string& name, uint32_t length = 10, uint8_t flags = 0) {
    return {folder_.file(name), 3, length, flags};
  }
  std::string bytes_of(const std::string& name) {
    std::ifstream in(folder_.file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void put_bytes(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_.file(name), std::ios::binary) << bytes;
  }
  testing_support::TempDir folder_;
};

TEST_F(SequentialDriverTest, FixedRecordsAreWrittenReadAndRewritten) {
  SequentialProgram program(&area_, literal("fixed.dat", 6));
  EXPECT_EQ(program.open(kOpenInput), "35");
  EXPECT_EQ(program.open(kOpenOutput), "00");
  EXPECT_EQ(program.write("AAAAAA"), "00");
  EXPECT_EQ(program.write("BBBBBB"), "00");
  EXPECT_EQ(program.write("CCCCCCC", 7), "44") << "longer than the record";
  EXPECT_EQ(program.read(), "47") << "READ of a file opened OUTPUT";
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(bytes_of("fixed.dat"), "AAAAAABBBBBB");

  EXPECT_EQ(program.open(kOpenInputOutput), "00");
  EXPECT_EQ(program.rewrite("xxxxxx"), "43") << "no READ before";
  EXPECT_EQ(program.read(), "00");
  EXPECT_EQ(program.record_text(6), "AAAAAA");
  EXPECT_EQ(program.rewrite("aaaaaa"), "00");
  EXPECT_EQ(program.read(), "00");
  EXPECT_EQ(program.read(), "10");
  EXPECT_EQ(program.read(), "46");
  EXPECT_EQ(program.write("DDDDDD"), "48");
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(bytes_of("fixed.dat"), "aaaaaaBBBBBB");

  EXPECT_EQ(program.open(kOpenExtend), "00");
  EXPECT_EQ(program.write("CCCCCC"), "00");
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(bytes_of("fixed.dat"), "aaaaaaBBBBBBCCCCCC");
  EXPECT_EQ(program.close(), "42");
}

TEST_F(SequentialDriverTest, VariableRecordsCarryTheirLengths) {
  SequentialProgram program(&area_, literal("var.dat", 10, 0x08 | 0x04));
  EXPECT_EQ(program.open(kOpenOutput), "00");
  EXPECT_EQ(program.write("abc"), "00");
  EXPECT_EQ(program.write("0123456789"), "00");
  EXPECT_EQ(program.write("", 0), "44") << "a record of no bytes";
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(bytes_of("var.dat"), std::string("\3\0\0\0abc\3\0\0\0\x0A\0\0\0" "0123456789\x0A\0\0\0", 29));
  EXPECT_EQ(program.open(kOpenInput), "00");
  EXPECT_EQ(program.read(), "00");
  EXPECT_EQ(program.block()->record_length, 3);
  EXPECT_EQ(program.read(), "00");
  EXPECT_EQ(program.block()->record_length, 10);
  EXPECT_EQ(program.read(), "10");
  EXPECT_EQ(program.close(), "00");
}

TEST_F(SequentialDriverTest, ConcatenatedFilesAreReadAsOne) {
  put_bytes("one.dat", "1111122222");
  put_bytes("two.dat", "33333");
  setenv("SEQCAT", ("x,,CONCAT(" + folder_.file("one.dat") + " " + folder_.file("two.dat") + ")").c_str(), 1);
  SequentialProgram program(&area_, {"SEQCAT", 0, 5, 0});
  EXPECT_EQ(program.open(kOpenOutput), "37") << "a concatenation is read only";
  EXPECT_EQ(program.open(kOpenInput), "00");
  EXPECT_EQ(program.work_area()->unit_count, 2);
  std::string records;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(program.read(), "00");
    records += program.record_text(5);
  }
  EXPECT_EQ(records, "111112222233333");
  EXPECT_EQ(program.read(), "10");
  EXPECT_EQ(program.unlock(), "00");
  EXPECT_EQ(program.close(), "00");
}

TEST_F(SequentialDriverTest, ConcatenationWithAMissingFileFailsWhole) {
  put_bytes("one.dat", "11111");
  setenv("SEQCAT", ("x,,CONCAT(" + folder_.file("one.dat") + " " + folder_.file("none.dat") + ")").c_str(), 1);
  SequentialProgram program(&area_, {"SEQCAT", 0, 5, 0});
  EXPECT_EQ(program.open(kOpenInput), "35");
  EXPECT_EQ(program.block()->work_area, nullptr);
  // The first file was closed again: it opens for output at once.
  SequentialProgram writer(&area_, literal("one.dat", 5));
  EXPECT_EQ(writer.open(kOpenOutput), "00");
  EXPECT_EQ(writer.close(), "00");
}

TEST_F(SequentialDriverTest, ReelChecksOfDiskFiles) {
  put_bytes("reel.dat", "1111122222");
  SequentialProgram program(&area_, literal("reel.dat", 5));
  EXPECT_EQ(program.open(kOpenInput, kReelPhrase), "07") << "no reel: reported, and the file is open";
  EXPECT_EQ(program.read(), "00");
  EXPECT_EQ(program.close_reel(kReelPhrase), "07");
  EXPECT_EQ(program.read(), "00") << "the file stays open";
  EXPECT_EQ(program.record_text(5), "22222");
  EXPECT_EQ(program.close_reel(kUnitPhrase), "07");
  EXPECT_EQ(program.close(kUnitPhrase), "07");
  EXPECT_EQ(program.block()->work_area, nullptr);
  // Closed for good in the file manager too: an exclusive OPEN succeeds.
  EXPECT_EQ(program.open(kOpenOutput, 0x04), "00");
  EXPECT_EQ(program.close(), "00");
}

TEST_F(SequentialDriverTest, OptionalFileAbsentAtOpenInput) {
  SequentialProgram program(&area_, literal("absent.dat", 5, 0x80));
  EXPECT_EQ(program.open(kOpenInput), "05");
  EXPECT_EQ(program.read(), "10");
  EXPECT_EQ(program.read(), "46");
  EXPECT_EQ(program.close(), "00");
}

TEST_F(SequentialDriverTest, DirectTransferWritesAndReadsBlocksItself) {
  SequentialProgram writer(&area_, {folder_.file("direct.dat") + ",BSAM", 3, 4, 0});
  EXPECT_EQ(writer.open(kOpenOutput), "00");
  EXPECT_EQ(writer.block()->slots[0], reinterpret_cast<FileOperation>(recdrivers::direct_write));
  for (std::string r : {"aaaa", "bbbb", "cc"}) EXPECT_EQ(writer.write(r, 4), "00");
  EXPECT_EQ(writer.close(), "00");
  EXPECT_EQ(bytes_of("direct.dat"), std::string("aaaabbbbcc  ", 12));
  put_bytes("direct.dat", "aaaabbbbcc");

  SequentialProgram reader(&area_, {folder_.file("direct.dat") + ",BSAM", 3, 4, 0x04});
  EXPECT_EQ(reader.open(kOpenInputOutput), "00");
  EXPECT_EQ(reader.block()->slots[1], reinterpret_cast<FileOperation>(recdrivers::direct_read));
  EXPECT_EQ(reader.read(), "00");
  EXPECT_EQ(reader.rewrite("zzzz", 4), "49") << "no REWRITE by direct transfer";
  EXPECT_EQ(reader.read(), "00");
  EXPECT_EQ(reader.read(), "00");
  EXPECT_EQ(reader.block()->record_length, 2) << "the short last record as it is";
  EXPECT_EQ(reader.read(), "10");
  EXPECT_EQ(reader.close(), "00");
}

TEST_F(SequentialDriverTest, DirectVariableRecordsLongAndDamaged) {
  std::string bytes("\2\0\0\0gh\2\0\0\0\6\0\0\0abcdef\6\0\0\0\1\0\0\0i\1\0\0\0\3\0\0\0ijk\4\0\0\0", 44);
  put_bytes("var.dat", bytes);
  SequentialProgram reader(&area_, {folder_.file("var.dat") + ",BSAM", 3, 4, 0x08 | 0x04});
  EXPECT_EQ(reader.open(kOpenInput), "00");
  EXPECT_EQ(reader.read(), "00");
  EXPECT_EQ(reader.record_text(2), "gh");
  EXPECT_EQ(reader.read(), "04") << "cut to the maximum";
  EXPECT_EQ(reader.record_text(4), "abcd");
  EXPECT_EQ(reader.block()->record_length, 4);
  EXPECT_EQ(reader.read(), "00") << "the next READ starts at the next record";
  EXPECT_EQ(reader.record_text(1), "i");
  EXPECT_EQ(reader.read(), "30") << "trailer differs";
  EXPECT_EQ(reader.close(), "00");
}

TEST_F(SequentialDriverTest, ConcatenationLeftOpenIsClosedWhole) {
  put_bytes("one.dat", "11111");
  put_bytes("two.dat", "22222");
  setenv("SEQCAT", ("x,,CONCAT(" + folder_.file("one.dat") + " " + folder_.file("two.dat") + ")").c_str(), 1);
  SequentialProgram program(&area_, {"SEQCAT", 0, 5, 0});
  EXPECT_EQ(program.open(kOpenInput), "00");
  FileWorkArea* area = &program.work_area()->header;
  EXPECT_EQ(area->close_routine(rcb_, area, FWA_CLOSE_RUN_UNIT), 0);
  // Neither file is open in the file manager any more.
  for (const char* name : {"one.dat", "two.dat"}) {
    SequentialProgram writer(&area_, literal(name, 5));
    EXPECT_EQ(writer.open(kOpenOutput, 0x04), "00") << name;
    EXPECT_EQ(writer.close(), "00") << name;
  }
}

TEST_F(SequentialDriverTest, RecordLongerThanTheAreaGivesStatus04WhereAsked) {
  std::string bytes("\3\0\0\0abc\3\0\0\0\x08\0\0\0" "abcdefgh\x08\0\0\0", 27);
  for (uint8_t flags : {uint8_t{0x08}, uint8_t{0x08 | 0x40}}) {
    put_bytes("long.dat", bytes);
    SequentialProgram program(&area_, literal("long.dat", 5, flags));
    EXPECT_EQ(program.open(kOpenInput), "00");
    EXPECT_EQ(program.read(), "00");
    EXPECT_EQ(program.read(), (flags & 0x40) ? "04" : "00");
    EXPECT_EQ(program.record_text(5), "abcde");
    EXPECT_EQ(program.close(), "00");
  }
}

TEST_F(SequentialDriverTest, DirectWriteOfAFullBufferGoesOutAtOnce) {
  setenv("@SequentialBufferSize", "8", 1);
  SequentialProgram writer(&area_, {folder_.file("full.dat") + ",BSAM", 3, 4, 0});
  EXPECT_EQ(writer.open(kOpenOutput), "00");
  EXPECT_EQ(writer.write("aaaa"), "00");
  EXPECT_EQ(bytes_of("full.dat"), "");
  EXPECT_EQ(writer.write("bbbb"), "00");
  EXPECT_EQ(bytes_of("full.dat"), "aaaabbbb");
  EXPECT_EQ(writer.write("cccc"), "00");
  EXPECT_EQ(writer.close(), "00");
  EXPECT_EQ(bytes_of("full.dat"), "aaaabbbbcccc");
}

}  // namespace
