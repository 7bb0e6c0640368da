/*
 * Binds EXTERNAL files for programs built from byte templates and checks when they share one
 * control block and record, and when the run ends with message 22 instead. A FileTemplate lays out
 * the description, and a FileProgram copies it and binds it for the run unit or the process. The
 * first program bound for a file supplies the shared description, so the order of the bind calls
 * decides which side a message names as first. Later templates differ from it in chosen bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/drivers/file_control_block.h"
#include "runtime/core/external/tests/external_fixture.h"
#include "testing/scoped_env.h"

namespace {

using testing_support::ScopedEnv;

// A file description as compiled code lays it out: the fixed part, the
// file's name and its attribute part (for an indexed file the key table,
// its prime key and one alternate key of one component each).
struct FileTemplate {
  explicit FileTemplate(uint8_t organization, const char* name = "MASTER") {
    // The new bytes are zero, so fields not set below agree between templates. The name at 96 must
    // end before the attribute part at 120, which leaves room for 24 characters.
    bytes.resize(256);
    d()->organization = organization;
    d()->access_mode = 1;
    d()->maximum_record = 80;
    d()->control_block_length = 160;
    d()->own_name_offset = 96;
    d()->own_name_length = static_cast<uint8_t>(std::strlen(name));
    std::memcpy(&bytes[96], name, std::strlen(name));
    d()->key_table = 120;
    // These offsets match the two-element slot array of FileProgram: the control block goes to
    // slots[0] and the record to slots[1].
    d()->file_slot_offset = 0;
    d()->record_slot_offset = sizeof(void*);
    if ((organization & 0xFC) == FILE_ORGANIZATION_INDEXED) {
      uint16_t alternates = 1;
      uint32_t descriptors = 176;
      std::memcpy(&bytes[120], &alternates, 2);
      std::memcpy(&bytes[124], &descriptors, 4);
      // The descriptors lie at 176 and 192 and their components at 216 and 224, which puts the key
      // lengths in bytes 221 and 229.
      for (uint32_t k = 0; k < 2; ++k) {
        uint32_t components = 216 + 8 * k;
        uint16_t count = 1;
        std::memcpy(&bytes[descriptors + 16 * k], &components, 4);
        std::memcpy(&bytes[descriptors + 16 * k + 4], &count, 2);
        bytes[components + 5] = 8;  // key length
      }
    }
  }
  FileDescriptionBlock* d() { return reinterpret_cast<FileDescriptionBlock*>(bytes.data()); }
  std::vector<unsigned char> bytes;
};

struct FileProgram {
  // The pool is a copy of the template, so a temporary template may be passed, and changing a
  // template later does not alter programs already made from it.
  FileProgram(PCB* pcb, RCB* rcb, const char* program, const FileTemplate& file) : name(program), pool(file.bytes) {
    // The same array serves as run unit and process slots, so block() finds the result of either
    // kind of bind.
    describe_program(area, pcb, rcb, name, slots, slots, pool.data());
  }
  void bind(bool process = false) {
    EXTERNAL_FILE_LIST list{1, {0}};
    EXPECT_EQ(process ? QTR1MEXF(&area, &list) : QTR1EXFL(&area, &list), 0);
  }
  FileControlBlock* block() const { return static_cast<FileControlBlock*>(slots[0]); }

  std::string name;
  std::vector<unsigned char> pool;
  PROGRAM_CONTROL_AREA area{};
  void* slots[2] = {};
};

using ExternalFilesTest = ExternalTest;
using ExternalFilesDeathTest = ExternalFilesTest;

TEST_F(ExternalFilesTest, ProgramsDeclaringAFileShareItsBlockAndRecord) {
  FileTemplate indexed(FILE_ORGANIZATION_INDEXED);
  FileProgram first(pcb_, rcb_, "FIRST", indexed);
  first.bind();
  FileControlBlock* block = first.block();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->option_byte & 0x20, 0x20) << "marked shared";
  EXPECT_EQ(block->record_area, first.slots[1]);
  EXPECT_EQ(std::memcmp(block->marker, "FMB1", 4), 0) << "set up for its driver";
  EXPECT_EQ(block->description->organization, FILE_ORGANIZATION_INDEXED);
  EXPECT_NE(static_cast<const void*>(block->description), first.pool.data()) << "a copy of the description";

  FileProgram second(pcb_, rcb_, "SECOND", indexed);
  second.bind();
  EXPECT_EQ(second.block(), block);
  EXPECT_EQ(second.slots[1], first.slots[1]);
  // Another name is another file; the process's files are another table.
  FileProgram other(pcb_, rcb_, "OTHER", FileTemplate(FILE_ORGANIZATION_INDEXED, "HISTORY"));
  other.bind();
  EXPECT_NE(other.block(), block);
  FileProgram process(pcb_, rcb_, "PROCESS", indexed);
  process.bind(true);
  EXPECT_NE(process.block(), block);
}

TEST_F(ExternalFilesTest, AControlCharacterByteLiesInFrontOfTheSharedRecord) {
  FileTemplate printed(FILE_ORGANIZATION_PRINT);
  printed.d()->item_flags = 0x02;  // ADVANCING
  FileProgram first(pcb_, rcb_, "FIRST", printed);
  // Both programs need this option alike: with ADVANCING set, a difference in it would be reported
  // as CTLCHR.
  first.area.print_options = PCA_PRINT_CONTROL_CHARACTERS;
  first.bind();
  // The program's slot points at the control character and the block's record area at the byte
  // after it, unlike the indexed file above, where the two are equal.
  EXPECT_EQ(static_cast<char*>(first.block()->record_area), static_cast<char*>(first.slots[1]) + 1);
  FileProgram second(pcb_, rcb_, "SECOND", printed);
  second.area.print_options = PCA_PRINT_CONTROL_CHARACTERS;
  second.bind();
  EXPECT_EQ(second.slots[1], first.slots[1]);
}

TEST_F(ExternalFilesTest, PresentationFilesDifferingInFormatShareUnderNocheck) {
  FileTemplate screen(FILE_ORGANIZATION_PRESENTATION_2);
  FileProgram first(pcb_, rcb_, "FIRST", screen);
  first.bind();
  FileTemplate other_format = screen;
  // The FORMAT word is at 44 in the attribute part, which starts at 120, so this sets byte 164.
  other_format.bytes[120 + 44] = 3;  // FORMAT
  FileProgram second(pcb_, rcb_, "SECOND", other_format);
  // Set before the second bind, the one that has a shared description to be compared with.
  ScopedEnv nocheck("@ZEV_PRESENTATION_FILE_ATTR", "NOCHECK");
  second.bind();
  EXPECT_EQ(second.block(), first.block());
}

TEST_F(ExternalFilesDeathTest, TheFirstDifferingAttributeEndsTheRunWithMessage22) {
  FileTemplate indexed(FILE_ORGANIZATION_INDEXED);
  FileProgram first(pcb_, rcb_, "FIRST", indexed);
  first.bind();
  // Each change is chosen so that the named attribute is the first to differ in the fixed order.
  // The KEY-LEN case alters byte 229, the alternate key's length, so the comparison has to get
  // past an equal prime key. Turning the file into a relative one is reported as FILE-ORG before
  // its attribute part is compared.
  struct Case {
    void (*change)(FileTemplate&);
    const char* attribute;
  } cases[] = {
      {[](FileTemplate& t) { t.bytes[216 + 8 + 5] = 9; }, "KEY-LEN"},
      {[](FileTemplate& t) { t.d()->maximum_record = 81; }, "MAXRL"},
      {[](FileTemplate& t) { t.d()->access_mode = 3; }, "ACCESS-MODE"},
      {[](FileTemplate& t) { t.d()->organization = FILE_ORGANIZATION_RELATIVE; }, "FILE-ORG"},
      {[](FileTemplate& t) { t.d()->record_flags = 0x80; }, "OPTIONAL"},
      {[](FileTemplate& t) { t.bytes[120] = 0; }, "ATL-KEY"},
  };
  for (const Case& c : cases) {
    // Starts from a fresh copy, so changes do not add up from case to case.
    FileTemplate changed = indexed;
    c.change(changed);
    FileProgram later(pcb_, rcb_, "LATER", changed);
    // The run ends in a child process, so FIRST's file stays bound here for the cases that follow.
    EXPECT_EXIT(later.bind(), testing::ExitedWithCode(255),
                std::string("QTR0022I-U .*FILE=MASTER +PGM=LATER FIRST DECLARED BY PGM=FIRST ATTRIBUTE=") + c.attribute)
        << c.attribute;
  }
  FileTemplate screen(FILE_ORGANIZATION_PRESENTATION_2, "SCREEN");
  FileProgram shown(pcb_, rcb_, "FIRST", screen);
  shown.bind();
  // FIRST holds its own copy by now, so only the program made next gets the new FORMAT. No NOCHECK
  // setting is made in this test, and the same difference that was accepted above now ends the
  // run.
  screen.bytes[120 + 44] = 3;
  FileProgram reformatted(pcb_, rcb_, "LATER", screen);
  EXPECT_EXIT(reformatted.bind(), testing::ExitedWithCode(255), "QTR0022I-U .*FILE=SCREEN +PGM=LATER FIRST DECLARED BY PGM=FIRST ATTRIBUTE=FORMAT");
  FileProgram wide(pcb_, rcb_, "WIDE", indexed);
  // The description is unchanged; the code set comes from the control area and is the first thing
  // compared.
  wide.area.code_set = CODE_SET_UNICODE;
  EXPECT_EXIT(wide.bind(), testing::ExitedWithCode(255), "QTR0022I-U .*FILE=MASTER +PGM=WIDE FIRST DECLARED BY PGM=FIRST ATTRIBUTE=RCS");
}

}  // namespace
