/*
 * Drives name preparation, the opening and closing of streams and dummy files, and the line
 * buffers through hand-built control blocks. A TestPath supplies a linked ACB, RPL, file block and
 * work area; a test adjusts their fields, calls prepare() and reads the name, flags or result code
 * back from the ACB. Stream and dummy tests then open and close that same ACB, always after
 * prepare() has succeeded. The buffer size and line piece tests need no fixture and work on
 * zero-filled blocks alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "files/drivers/assign/assign_text.h"
#include "files/drivers/assign/name_block.h"
#include "files/drivers/names/direct_files.h"
#include "files/drivers/names/prepared_name.h"
#include "files/drivers/names/text_buffer.h"
#include "files/drivers/tests/driver_test_fixture.h"

namespace {

using namespace recdrivers;
using recdrivers_testing::TestFile;

// One access path of a file: its ACB and RPL as a driver lays them out,
// zero-filled, with the file's blocks and work area.
struct TestPath {
  // The blocks below hold pointers to this member and to work_area, so a TestPath has to stay
  // where it was constructed.
  TestFile file;
  FileWorkArea work_area{};
  std::unique_ptr<ACB> acb = std::make_unique<ACB>();
  std::unique_ptr<RPL> rpl = std::make_unique<RPL>();
  // Kept in the path and not local to prepare(), because the file block's extra_text is still read
  // after prepare() has returned.
  char extra[32] = {};

  // The file block gets only the low four bits of name_source, while the ACB gets the whole byte.
  // With 0x20 | kNameFileIdentifier the stream bits 0x20 thus reach the ACB alone.
  TestPath(uint8_t name_source, std::string assign, uint8_t interface_kind = ACB_KIND_FILE_MANAGER)
      : file(FILE_ORGANIZATION_SEQUENTIAL, name_source & 0x0F, std::move(assign)) {
    // Clearing has to come before the links below are set, or it would wipe them. Whatever a test
    // leaves alone, maximum_record for instance, is then 0.
    std::memset(acb.get(), 0, sizeof(ACB));
    std::memset(rpl.get(), 0, sizeof(RPL));
    file.block.work_area = &work_area;
    work_area.code_set = CODE_SET_ANSI;
    acb->rpl = rpl.get();
    rpl->acb = acb.get();
    acb->file = &file.block;
    acb->name_source = name_source;
    // Points into the string owned by `file`, so that string must not change while the ACB is in
    // use. The length goes separately because the text may contain a NUL.
    acb->assign_text = file.assign.data();
    acb->assign_length = static_cast<int16_t>(file.assign.size());
    acb->type_code = ACB_TYPE_ESDS;
    acb->control_area.interface_kind = interface_kind;
  }
  std::u16string wide_name() const {
    // prepared_length counts bytes for both kinds of name, so a wide name of 16 bytes has 8
    // characters.
    return std::u16string(acb->prepared_name, acb->prepared_length / sizeof(char16_t));
  }
  std::string byte_name() const {
    return std::string(reinterpret_cast<const char*>(acb->prepared_name), acb->prepared_length);
  }
};

class NamesTest : public recdrivers_testing::DriverTest {
 protected:
  int32_t prepare(TestPath& path) { return prepare_file_name(pcb_, path.acb.get(), path.extra); }
  void give_name_block(TestPath& path, std::string_view name) {
    // Stands in for the ASSIGN evaluation, which these tests do not run: the block carries the
    // chosen name without blanks or options.
    path.file.block.name_block = new_name_block(rcb_, name);
  }
};

TEST_F(NamesTest, EachNameKindGivesItsName) {
  TestPath own(kNameOwn, "");
  own.acb->own_name = "CUSTOMER";
  own.acb->own_name_length = 8;
  EXPECT_EQ(prepare(own), 0);
  EXPECT_EQ(own.wide_name(), u"CUSTOMER");
  EXPECT_EQ(own.acb->control_area.name_marker, kMarkerOwnName);

  TestPath printer(kNamePrinter, "");
  EXPECT_EQ(prepare(printer), 0);
  EXPECT_EQ(printer.wide_name(), u"PRINTER");
  EXPECT_EQ(printer.acb->control_area.name_marker, kMarkerPrinter);

  // Literals and file-identifiers served by the file manager take the
  // choice's name block, UTF-8 to UTF-16.
  TestPath literal(kNameLiteral, "  caf\xc3\xa9.dat");
  give_name_block(literal, "caf\xc3\xa9.dat");
  EXPECT_EQ(prepare(literal), 0);
  EXPECT_EQ(literal.wide_name(), u"caf\u00e9.dat");
  // Eight characters at two bytes each; the é takes two bytes in UTF-8 but a single UTF-16 unit.
  EXPECT_EQ(literal.acb->prepared_length, 16);

  // Served without the file manager: the text itself, as bytes.
  TestPath direct(kNameDataName, std::string("\0  dev.out", 10), ACB_KIND_DIRECT);
  EXPECT_EQ(prepare(direct), 0);
  // The ASSIGN text is 10 bytes: a NUL, two blanks and the seven of the name. The leading three
  // are dropped. The explicit length in the constructor matters, since a plain C string would end
  // at the NUL.
  EXPECT_EQ(direct.byte_name(), "dev.out");
  setenv("DEVOUT", "/tmp/dev.out", 1);
  TestPath by_option(kNameFileIdentifier, "DEVOUT", ACB_KIND_DIRECT);
  by_option.acb->type_code = ACB_TYPE_BINA;
  EXPECT_EQ(prepare(by_option), 0);
  EXPECT_EQ(by_option.byte_name(), "/tmp/dev.out");
  // The environment belongs to the whole process, so the variable is removed before other tests
  // run. EXPECT, unlike ASSERT, carries on after a failure and so still gets here.
  unsetenv("DEVOUT");
}

TEST_F(NamesTest, NoNameAndUnconvertibleNamesFailTheOpen) {
  // No name block is attached and no option is set, so nothing can supply a name; the ACB must
  // then hold a null name of length 0.
  TestPath nothing(kNameFileIdentifier, "NOSUCH");
  EXPECT_EQ(prepare(nothing), AMC_NOT_ASSIGNED);
  EXPECT_EQ(nothing.acb->prepared_name, nullptr);
  EXPECT_EQ(nothing.acb->prepared_length, 0);

  TestPath broken(kNameLiteral, "x");
  // The byte 0xFF occurs nowhere in valid UTF-8, so the conversion to UTF-16 has to fail.
  give_name_block(broken, "bad\xff.dat");
  EXPECT_EQ(prepare(broken), AMC_CONVERSION);
  EXPECT_EQ(std::string(broken.file.block.extra_text, broken.file.block.extra_text_length), "CNVER=0X459");
  EXPECT_TRUE(broken.file.block.report_flags & FCB_EXTRA_TEXT);
}

// The runtime's own files (SYSCOUNT, the console streams) are opened with
// no file control block; every name kind is prepared without one.
TEST_F(NamesTest, BlocksWithoutAFileControlBlockArePrepared) {
  // The option is set for the whole table, yet only the row served directly finds its value;
  // through the file manager the same identifier is not assigned when the file block is absent.
  setenv("OWNFILE", "/tmp/own.lst", 1);
  struct Case {
    uint8_t name_source;
    const char* assign;
    uint8_t interface_kind;
    int32_t result;
    std::u16string wide;  // of a wide name
    std::string bytes;    // of a byte name
  } cases[] = {
      {kNameFileIdentifier, "OWNFILE", ACB_KIND_DIRECT, 0, u"", "/tmp/own.lst"},
      {kNameFileIdentifier, "OWNFILE", ACB_KIND_FILE_MANAGER, AMC_NOT_ASSIGNED, u"", ""},
      {kNameLiteral, "own.lst", ACB_KIND_FILE_MANAGER, AMC_NOT_ASSIGNED, u"", ""},
      {kNameDataName, "  own.lst", ACB_KIND_DIRECT, 0, u"", "own.lst"},
      {kNameOwn, "", ACB_KIND_FILE_MANAGER, 0, u"OWN", ""},
      {0xF0 | kNameFileIdentifier, "OWNFILE", ACB_KIND_FILE_MANAGER, AMC_NOT_ASSIGNED, u"", ""},
  };
  for (const Case& c : cases) {
    TestPath path(c.name_source, c.assign, c.interface_kind);
    // Undoes the link made by the constructor. The name block hangs on the file block, so a
    // literal served by the file manager loses its name, while direct rows still read the ACB's
    // own ASSIGN text.
    path.acb->file = nullptr;
    path.acb->own_name = "OWN";
    path.acb->own_name_length = 3;
    SCOPED_TRACE(std::string(c.assign) + " kind " + std::to_string(c.name_source));
    EXPECT_EQ(prepare(path), c.result);
    // Rows that expect a failure leave both names empty and are judged by their result code alone.
    if (!c.wide.empty()) {
      EXPECT_EQ(path.wide_name(), c.wide);
    }
    if (!c.bytes.empty()) {
      EXPECT_EQ(path.byte_name(), c.bytes);
    }
  }
  unsetenv("OWNFILE");
}

TEST_F(NamesTest, AssignOptionsSetTheAccessFlags) {
  TestPath dummy(kNameFileIdentifier, "X");
  // No name block is given here: DUMMY alone makes the preparation succeed, where an identifier
  // without a name would be AMC_NOT_ASSIGNED.
  dummy.file.block.assign_options = kAssignDummy;
  EXPECT_EQ(prepare(dummy), 0);
  EXPECT_TRUE(is_dummy(dummy.acb.get()));

  TestPath bsam(kNameFileIdentifier, "X");
  bsam.file.block.assign_options = kAssignBsam;
  give_name_block(bsam, "seq.dat");
  EXPECT_EQ(prepare(bsam), 0);
  // Compared for equality, so BSAM may set no other access flag.
  EXPECT_EQ(bsam.acb->access_flags, ACB_ACCESS_DIRECT);

  TestPath literal_bsam(kNameLiteral, "seq.dat,BSAM");
  literal_bsam.file.block.assign_options = kAssignBsam;
  give_name_block(literal_bsam, "seq.dat");
  EXPECT_EQ(prepare(literal_bsam), 0);
  EXPECT_EQ(literal_bsam.acb->access_flags, ACB_ACCESS_DIRECT);

  // A concatenation's path keeps the name its list gave it.
  TestPath part(kNameFileIdentifier, "X");
  part.file.block.assign_options = kAssignConcat;
  // Copies 12 bytes, five characters and the terminator at two bytes each; the length set next is
  // 10 because it leaves the terminator out.
  std::memcpy(part.acb->control_area.name, u"b.dat", 12);
  part.acb->assign_length = 10;
  EXPECT_EQ(prepare(part), 0);
  EXPECT_EQ(part.wide_name(), u"b.dat");
}

TEST_F(NamesTest, StandardStreamsOpenWithoutTheFileManager) {
  TestPath sysout(0x20 | kNameFileIdentifier, "SYSOUT", ACB_KIND_DIRECT);
  sysout.acb->type_code = ACB_TYPE_SSOT;
  EXPECT_EQ(prepare(sysout), 0);
  EXPECT_EQ(sysout.acb->served_type, ACB_TYPE_SSOT);
  EXPECT_EQ(sysout.acb->state & ACB_STATE_DIRECT_OPEN, ACB_STATE_DIRECT_OPEN);
  VWA vwa{};
  open_direct_file(pcb_, &vwa, sysout.acb.get());
  // Both handles are the standard output descriptor 1, and the stream's entry in the VWA has the
  // same index.
  EXPECT_EQ(sysout.acb->handles[0], 1);
  EXPECT_EQ(sysout.acb->handles[1], 1);
  EXPECT_EQ(vwa.streams[1].acb_copy, &vwa.stream_acbs[1]);
}

TEST_F(NamesTest, TwoFilesOnSyserrShareOneBufferUntilTheLastCloses) {
  VWA vwa{};
  TestPath first(0x30 | kNameFileIdentifier, "SYSERR", ACB_KIND_DIRECT);
  TestPath second(0x30 | kNameFileIdentifier, "SYSERR", ACB_KIND_DIRECT);
  for (TestPath* path : {&first, &second}) {
    path->acb->type_code = ACB_TYPE_SSER;
    // Set before the open, which is where the stream's buffer is attached to the RPL.
    path->rpl->options_1 = RPL_OPT1_TEXT_RECORDS;
    ASSERT_EQ(prepare(*path), 0);
    open_direct_file(pcb_, &vwa, path->acb.get());
    EXPECT_EQ(path->acb->handles[0], 2);
  }
  uint8_t* buffer = first.rpl->control_area.buffer;
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(second.rpl->control_area.buffer, buffer);
  // maximum_record is 0, so the shared-stream default of 444 applies: 444 + 68 = 512.
  EXPECT_EQ(first.rpl->control_area.buffer_size, 512u) << "a shared stream without a record length";
  EXPECT_EQ(first.acb->text_record_size, 444);
  EXPECT_EQ(vwa.streams[2].use_count, 2u);

  close_direct_file(pcb_, &vwa, first.acb.get());
  // The first close drops only its own RPL's hold, marking it "FR"; the stream keeps the block
  // until use_count reaches 0.
  EXPECT_EQ(vwa.streams[2].buffer, buffer) << "the second file still uses it";
  EXPECT_EQ(std::string(first.rpl->buffer_state, 2), "FR");
  close_direct_file(pcb_, &vwa, second.acb.get());
  EXPECT_EQ(vwa.streams[2].use_count, 0u);
  EXPECT_EQ(vwa.streams[2].buffer, nullptr);
}

TEST_F(NamesTest, DummyFilesReadAtEndAndAcceptWrites) {
  TestPath dummy(kNameFileIdentifier, "X");
  dummy.file.block.assign_options = kAssignDummy;
  ASSERT_EQ(prepare(dummy), 0);
  open_dummy_file(pcb_, dummy.acb.get());
  EXPECT_EQ(dummy.acb->control_area.open_state, ACB_OPEN);
  // The access option decides how an empty file answers a READ: end of file when sequential,
  // record not found when keyed.
  dummy.rpl->options_1 = RPL_OPT1_SEQUENTIAL;
  EXPECT_EQ(dummy_record_result(dummy.rpl.get(), RecordRequest::kRead), AMC_END_OF_FILE);
  dummy.rpl->options_1 = RPL_OPT1_KEYED;
  EXPECT_EQ(dummy_record_result(dummy.rpl.get(), RecordRequest::kRead), AMC_NOT_FOUND);
  EXPECT_EQ(dummy_record_result(dummy.rpl.get(), RecordRequest::kWrite), 0);
  EXPECT_EQ(dummy_record_result(dummy.rpl.get(), RecordRequest::kStart), 0);
  // A REWRITE needs an existing record, which a dummy file cannot have, so it fails although WRITE
  // and START succeed.
  EXPECT_NE(dummy_record_result(dummy.rpl.get(), RecordRequest::kRewrite), 0);
  close_dummy_file(pcb_, dummy.acb.get());
  EXPECT_EQ(dummy.acb->control_area.open_state, ACB_CLOSED);
}

TEST(TextBufferSizeTest, BuffersComeInTiersByTheRecordLength) {
  struct Case {
    uint32_t longest;
    bool shared;
    uint8_t record_class;
    uint32_t options_2;
    uint32_t buffer, record;
  } cases[] = {
      {0, true, 0, 0, 512, 444},        {444, false, 0, 0, 512, 444},     {445, false, 0, 0, 1092, 1024},
      {2560, false, 0, 0, 2628, 2560},  {5121, false, 0, 0, 5189, 5121},  {0, false, 0, 0, 32835, 32767},
      {80, false, 0, ACB_OPT2_LINE_TEXT, 32835, 32767},  // a line file read by the program
      {10, false, 0x80, 0, 1092, 1024},  // record class 8: 61 per byte, at least 1,024
      {100, false, 0x80, 0, 6168, 6100},
  };
  for (const auto& c : cases) {
    auto acb = std::make_unique<ACB>();
    std::memset(acb.get(), 0, sizeof(ACB));
    acb->maximum_record = c.longest;
    acb->record_class = c.record_class;
    // Every row is an input file, but only the row with ACB_OPT2_LINE_TEXT counts as reading lines
    // and gets the longest line in place of its 80 bytes.
    acb->options_1 = ACB_DIRECTION_INPUT;
    acb->options_2 = c.options_2;
    TextBufferSize size = text_buffer_size(acb.get(), c.shared);
    EXPECT_EQ(size.buffer_size, c.buffer) << c.longest;
    EXPECT_EQ(size.record_size, c.record) << c.longest;
  }
}

TEST(LineRestTest, ALongLineComesBackInPiecesOfTheRecordArea) {
  auto rpl = std::make_unique<RPL>();
  std::memset(rpl.get(), 0, sizeof(RPL));
  std::string line;
  for (int i = 0; i < 300; ++i) line += static_cast<char>('a' + i % 26);
  char area[80];
  // 300 bytes through an 80-byte area come as 80, 80, 80 and 60. The RPL keeps a pointer into
  // `line`, so the string must stay unchanged until the loop ends.
  uint32_t length = hand_out_line(rpl.get(), reinterpret_cast<const uint8_t*>(line.data()), 300, area, 80);
  std::string read(area, length);
  for (uint32_t piece = 0; hand_out_waiting_line(rpl.get(), area, 80, &piece);) read += std::string(area, piece);
  EXPECT_EQ(length, 80u);
  EXPECT_EQ(read, line);
  uint32_t none = 0;
  EXPECT_FALSE(hand_out_waiting_line(rpl.get(), area, 80, &none)) << "the next READ asks the file manager";
}

}  // namespace
