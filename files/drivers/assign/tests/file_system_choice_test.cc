/*
 * Runs the file-system choice on whole ASSIGN values and checks what it leaves in the control
 * block: name, option flags, result code and reports. Literals and data-names carry their value in
 * the file itself, while file-identifiers fetch it from an environment option that the test sets
 * first. Later tests replace runtime services to force conversion failures, then follow CONCAT
 * names from the name block into the access paths. The last two call the text readers directly.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/drivers/assign/assign_text.h"
#include "files/drivers/assign/concatenated_names.h"
#include "files/drivers/assign/file_system_choice.h"
#include "files/drivers/assign/name_block.h"
#include "files/drivers/tests/driver_test_fixture.h"

namespace {

using namespace recdrivers;
using recdrivers_testing::reports;
using recdrivers_testing::TestFile;

constexpr uint8_t kSequential = FILE_ORGANIZATION_SEQUENTIAL;
constexpr uint8_t kRelative = FILE_ORGANIZATION_RELATIVE;
constexpr uint8_t kIndexed = FILE_ORGANIZATION_INDEXED;

// File-identifiers name this runtime option; its value is the ASSIGN value.
constexpr const char* kOptionName = "CUSTFILE";

class FileSystemChoiceTest : public recdrivers_testing::DriverTest {
 protected:
  void TearDown() override {
    // The environment belongs to the whole process, so a value left here would reach the next
    // test.
    unsetenv(kOptionName);
    DriverTest::TearDown();
  }
  // With a single file in the list, the result of QTR5FSID is that file's own.
  int32_t choose(TestFile& file) {
    recdrivers_testing::FileList list{&file};
    return QTR5FSID(&area_, list.get());
  }
  static std::string name_of(const TestFile& file) {
    auto* block = static_cast<const NameBlock*>(file.block.name_block);
    return block ? std::string(block->text, block->length) : "<none>";
  }
};

// What one accepted value must produce. For a file-identifier `value` goes into the option,
// otherwise into the file's own text.
struct ValidCase {
  uint8_t organization;
  uint8_t kind;
  std::string value;
  std::string name;
  uint8_t options;
  uint16_t concatenated;
};

// The comma position matters: "x.dat,DUMMY,MOD" gives an empty name, but "x.dat,,DUMMY" keeps
// "x.dat". In the EXFH value ending in DUMMY the keyword reader sets `dummy` without a file
// system, so the name is cut at the first comma. Two blanks in CONCAT(a.dat  b.dat) count an empty
// name, hence 3. PIPE in upper case is no pipe name and stays a native file.
TEST_F(FileSystemChoiceTest, ValidValuesGiveTheNameAndTheOptions) {
  const ValidCase cases[] = {
      {kSequential, kNameLiteral, "data.dat", "data.dat", 0, 0},
      {kSequential, kNameLiteral, "  data.dat", "data.dat", 0, 0},
      {kSequential, kNameDataName, std::string("\0 data.dat    ", 14), "data.dat", 0, 0},
      {kSequential, kNameLiteral, "data.dat,BSAM", "data.dat", kAssignBsam, 0},
      {kSequential, kNameLiteral, "data.dat  ,BSAM   ", "data.dat", kAssignBsam, 0},
      {kIndexed, kNameLiteral, "\"a,b\".dat", "\"a,b\".dat", 0, 0},
      {kSequential, kNameFileIdentifier, "x.dat,,MOD", "x.dat", kAssignMod, 0},
      {kSequential, kNameFileIdentifier, "x.dat,,DUMMY", "x.dat", kAssignDummy, 0},
      {kSequential, kNameFileIdentifier, "x.dat,DUMMY,MOD", "", kAssignDummy, 0},
      {kSequential, kNameFileIdentifier, "x.dat,EXFH,INF(h.inf),DUMMY", "x.dat", kAssignDummy, 0},
      {kSequential, kNameFileIdentifier, "x,,CONCAT(a.dat b.dat c.dat)", "x", kAssignConcat, 3},
      {kSequential, kNameFileIdentifier, "x,,CONCAT(a.dat  b.dat)", "x", kAssignConcat, 3},
      {kSequential, kNameFileIdentifier, "x,,MOD,CONCAT(\"a b\" c)", "x", kAssignMod | kAssignConcat, 2},
      {FILE_ORGANIZATION_PRINT_2, kNameLiteral, "p.txt,BSAM", "p.txt", kAssignBsam, 0},
      {kSequential, kNameFileIdentifier, "\\\\host\\PIPE\\p1", "\\\\host\\PIPE\\p1", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // A file-identifier gets the option's name as its text; its value arrives through setenv
    // below.
    TestFile file(c.organization, c.kind, c.kind == kNameFileIdentifier ? kOptionName : c.value);
    if (c.kind == kNameFileIdentifier) setenv(kOptionName, c.value.c_str(), 1);
    EXPECT_EQ(choose(file), 0);
    EXPECT_EQ(name_of(file), c.name);
    EXPECT_EQ(file.block.assign_options, c.options);
    EXPECT_EQ(file.block.concatenation_count, c.concatenated);
    EXPECT_EQ(file.block.file_system_flags, kFileSystemNative);
    EXPECT_EQ(file.block.result_code, 0);
    EXPECT_EQ(std::string(file.block.detail_text, 10), "          ");
  }
  EXPECT_TRUE(reports().empty()) << "no valid value is reported";
}

struct InvalidCase {
  uint8_t organization;
  uint8_t kind;
  std::string value;  // for a file-identifier: the option's value, or null when it is not set
  int16_t result;
  const char* detail;
};

// Several values are wrong only for their kind or organization: ",,MOD" is refused for a literal,
// though the valid cases accept it for a sequential file-identifier. A word that fits no keyword,
// such as XDMX, or BTRV on a relative file, falls through to the native options and fails there
// with 157. Blank values end with 40 instead.
TEST_F(FileSystemChoiceTest, InvalidValuesAreReportedOnceWithTheirCodeAndText) {
  record_reports();
  const InvalidCase cases[] = {
      {kIndexed, kNameLiteral, "data.dat,BSAM", 157, "INV-ASSIGN"},
      {kSequential, kNameLiteral, "data.dat,LFS", 157, "INV-ASSIGN"},
      {kIndexed, kNameLiteral, "data.dat,LFS", 157, "INV-ASSIGN"},
      {kSequential, kNameFileIdentifier, "data.dat,LBSAM", 157, "INV-ASSIGN"},
      {kSequential, kNameLiteral, "x.dat,,MOD", 157, "INV-ASSIGN"},
      {kSequential, kNameLiteral, "x.dat,XDMX", 157, "INV-ASSIGN"},
      {kRelative, kNameLiteral, "x.dat,BTRV", 157, "INV-ASSIGN"},
      {kRelative, kNameFileIdentifier, "x.dat,,MOD", 157, "INV-ASSIGN"},
      {kSequential, kNameFileIdentifier, "x.dat,,MOD,MOD", 157, "INV-ASSIGN"},
      {kSequential, kNameFileIdentifier, "x.dat,,DUMMY,MOD", 157, "INV-ASSIGN"},
      {kSequential, kNameFileIdentifier, "x.dat,,CONCAT(a b", 157, "INV-ASSIGN"},
      {kSequential, kNameFileIdentifier, "x.dat,,CONCAT(a)x", 157, "INV-ASSIGN"},
      {kSequential, kNameFileIdentifier, "x.dat,BSAM,", 157, "INV-ASSIGN"},
      {kSequential, kNameLiteral, "x.dat,", 157, "INV-ASSIGN"},
      {FILE_ORGANIZATION_PRINT_2, kNameFileIdentifier, "p.txt,,MOD", 157, "INV-ASSIGN"},
      {kSequential, kNameDataName, "      ", 40, "NOT-ASSIGN"},
      {kSequential, kNameDataName, "", 40, "NOT-ASSIGN"},
      {kSequential, kNameLiteral, "   ", 40, "NOT-ASSIGN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The list is shared by all cases, so it is emptied for the count of one to concern this case
    // alone.
    reports().clear();
    TestFile file(c.organization, c.kind, c.kind == kNameFileIdentifier ? kOptionName : c.value);
    if (c.kind == kNameFileIdentifier) setenv(kOptionName, c.value.c_str(), 1);
    EXPECT_EQ(choose(file), -1);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].result, c.result);
    EXPECT_EQ(reports()[0].detail, c.detail);
    EXPECT_EQ(reports()[0].error_byte & FCB_RESULT_PENDING, FCB_RESULT_PENDING);
    // 0x4C covers the three bits the report changes: 0x40 and 0x04 go on, 0x08 goes off.
    EXPECT_EQ(reports()[0].request_flags & 0x4C, 0x44) << "failure flags set, new work area clear";
    EXPECT_EQ(file.block.name_block, nullptr);
    EXPECT_EQ(file.block.report_flags & FCB_OPEN_FAILURE_REPORTED, FCB_OPEN_FAILURE_REPORTED);
    EXPECT_EQ(file.block.file_system_flags, 0);
  }
}

// Two OPENs on one control block: the first fails, the second must show no trace of its result
// code or error byte.
TEST_F(FileSystemChoiceTest, AFileIdentifierWhoseOptionIsNotSetIsNotAssigned) {
  // Through the real I/O-error service: the FILE STATUS item is set.
  unsetenv(kOptionName);
  TestFile file(kSequential, kNameFileIdentifier, kOptionName);
  EXPECT_EQ(choose(file), -1);
  EXPECT_EQ(file.block.result_code, 40);
  EXPECT_EQ(std::string(file.block.detail_text, 10), "NOT-ASSIGN");
  EXPECT_NE(std::string(file.status, 2), "  ");
  EXPECT_EQ(file.block.report_flags & FCB_OPEN_FAILURE_REPORTED, FCB_OPEN_FAILURE_REPORTED);

  // The flag tells the driver the failure is reported; the next OPEN starts clean.
  setenv(kOptionName, "now.dat", 1);
  // clear_choice leaves report_flags as it is, so the first OPEN's flag is dropped by hand.
  file.block.report_flags = 0;
  EXPECT_EQ(choose(file), 0);
  EXPECT_EQ(name_of(file), "now.dat");
  EXPECT_EQ(file.block.result_code, 0);
  EXPECT_EQ(file.block.error_byte, 0);
}

// The first four files end at has_assign_value with result 0, before a block is made. The print
// file does get a block, which is released again when its comma is found.
TEST_F(FileSystemChoiceTest, NamesWithoutAValueToReadGetNoNameBlock) {
  record_reports();
  TestFile own(kSequential, kNameOwn, "ignored");
  TestFile printer(kSequential, kNamePrinter, "");
  // The kind is compared as a whole byte, so the stream bits in 0x20 keep this from counting as a
  // file-identifier.
  TestFile sysout(kSequential, 0x20 | kNameFileIdentifier, "SYSOUT");
  TestFile no_text(kSequential, kNameFileIdentifier, "");
  // A print file with options is left to the print driver without a report.
  TestFile print(FILE_ORGANIZATION_PRINT, kNameLiteral, "lp.txt,BSAM");
  // The print file must come last, because each file's result replaces the one before.
  recdrivers_testing::FileList list{&own, &printer, &sysout, &no_text, &print};
  EXPECT_EQ(QTR5FSID(&area_, list.get()), -1) << "the last file was not placed";
  for (TestFile* file : {&own, &printer, &sysout, &no_text, &print}) {
    EXPECT_EQ(file->block.name_block, nullptr);
    EXPECT_EQ(file->block.result_code, 0);
  }
  EXPECT_TRUE(reports().empty());
}

// Both identifiers fail while their value is being fetched, so no name block exists yet when the
// report is made.
TEST_F(FileSystemChoiceTest, NamesThatCannotBeConvertedAreReportedWithTheSystemError) {
  record_reports();
  struct Case {
    std::string identifier;
    const char* extra;
  } cases[] = {
      {"TOOLONGNAME", "CNVER=0x7A "},          // more than nine characters
      {std::string("BAD\x81", 4), "CNVER=0x459 "},  // a lead byte without its second byte
  };
  for (const auto& c : cases) {
    reports().clear();
    TestFile file(kSequential, kNameFileIdentifier, c.identifier);
    EXPECT_EQ(choose(file), -1);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].result, 127);
    // The report gets a null detail, so the blanks from clear_choice remain.
    EXPECT_EQ(reports()[0].detail, "          ") << "the detail text is left as it was";
    // The expected text ends in a blank because the format string does.
    EXPECT_EQ(reports()[0].extra, c.extra);
    EXPECT_TRUE(reports()[0].report_flags & FCB_EXTRA_TEXT);
    // The text sat in a local buffer of the reporting function, so a pointer kept here would
    // dangle.
    EXPECT_EQ(file.block.extra_text, nullptr) << "the extra text lives only during the report";
    EXPECT_FALSE(file.block.report_flags & FCB_EXTRA_TEXT);
  }
}

// The option service as a test scripts it: a value holding an unpaired
// surrogate, which no UTF-8 form can carry.
int32_t unpaired_surrogate_option(PCB*, int32_t, const void*, void* value, int32_t, int32_t size, int32_t, int32_t) {
  // 0xD800 needs a low surrogate after it, and a full stop follows instead.
  static const char16_t kValue[] = {u'a', 0xD800, u'.', u'd'};
  // A call without a buffer asks only for the length, counted in UTF-16 units.
  if (value == nullptr) return 4;
  // The size is compared in bytes: four units take 8.
  if (size < 8) return -1;
  std::memcpy(value, kValue, sizeof kValue);
  return 4;
}

// The option is found here and fails only on its way out of UTF-16, with the same code as the
// broken lead byte above.
TEST_F(FileSystemChoiceTest, AnOptionValueWithAnUnpairedSurrogateIsReported) {
  record_reports();
  pcb_->vector.QTR1AENW = unpaired_surrogate_option;
  TestFile file(kSequential, kNameFileIdentifier, kOptionName);
  EXPECT_EQ(choose(file), -1);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 127);
  EXPECT_EQ(reports()[0].extra, "CNVER=0x459 ");
}

// The maker's code set: texts come through charsetlib's conversion back to
// ANSI, which the test plays (lower case to upper case, or a failure).
int32_t conversion_open(int32_t, int32_t) { return 0; }
int32_t conversion_close() { return 0; }
// Changing the case makes the conversion visible: a name still in lower case would mean that it
// was skipped.
int32_t to_upper_case(const char* source, int32_t length, char* target, int32_t size, int32_t* produced) {
  for (int32_t i = 0; i < length && i < size; ++i) target[i] = static_cast<char>(std::toupper(source[i]));
  *produced = length;
  return 0;
}
// The 5 returned here must come back in the report as "CNVER=0x5 ".
int32_t failing_conversion(const char*, int32_t, char*, int32_t, int32_t* produced) {
  *produced = 0;
  return 5;
}

// Opening, converting and closing are separate table entries, and the code set in the control area
// selects this path. The leading blanks of the literal must be gone from the name as well.
TEST_F(FileSystemChoiceTest, ProgramsOfTheMakersCodeSetConvertTheirText) {
  record_reports();
  CONVERSION_LIBRARY_TABLE table{};
  table.entries[CONVERSION_FROM_YMK_OPEN] = reinterpret_cast<void*>(&conversion_open);
  table.entries[CONVERSION_FROM_YMK] = reinterpret_cast<void*>(&to_upper_case);
  table.entries[CONVERSION_FROM_YMK_CLOSE] = reinterpret_cast<void*>(&conversion_close);
  pcb_->conversion_library_table = &table;
  area_.code_set = CODE_SET_MAKER;
  TestFile file(kSequential, kNameLiteral, "  ymk.dat,bsam");
  // The text reaches the option reading in ANSI: "BSAM" is an option.
  EXPECT_EQ(choose(file), 0);
  EXPECT_EQ(name_of(file), "YMK.DAT");
  EXPECT_EQ(file.block.assign_options, kAssignBsam);

  // The runtime reads the table through its pointer, so the swapped entry counts from the next
  // call.
  table.entries[CONVERSION_FROM_YMK] = reinterpret_cast<void*>(&failing_conversion);
  TestFile failing(kSequential, kNameLiteral, "ymk.dat");
  EXPECT_EQ(choose(failing), -1);
  // The list was not cleared in between, so a count of one also shows that the first file made no
  // report.
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].extra, "CNVER=0x5 ");
}

// In "x,,CONCAT(a.dat b.dat)" the name has length 1, so the NUL replaces the comma at index 1. The
// option text starts at index 2 and therefore keeps the second comma.
TEST_F(FileSystemChoiceTest, TheOptionTextStaysBehindTheName) {
  setenv(kOptionName, "x,,CONCAT(a.dat b.dat)", 1);
  TestFile file(kSequential, kNameFileIdentifier, kOptionName);
  ASSERT_EQ(choose(file), 0);
  auto* block = static_cast<const NameBlock*>(file.block.name_block);
  EXPECT_STREQ(block->text, "x");
  EXPECT_EQ(option_text(block), ",CONCAT(a.dat b.dat)");
}

// Lengths are in bytes of UTF-16: "a.dat" has 5 units, so 10. The accented letter is two bytes in
// the option but one unit here, so the second name has 8 units, 16 bytes.
TEST_F(FileSystemChoiceTest, EachPhysicalFileOfAConcatenationGetsItsName) {
  setenv(kOptionName, "x,,CONCAT(a.dat caf\xc3\xa9.dat)", 1);
  TestFile file(kSequential, kNameFileIdentifier, kOptionName);
  ASSERT_EQ(choose(file), 0);
  auto first = std::make_unique<ACB>();
  auto second = std::make_unique<ACB>();
  ACB* units[2] = {first.get(), second.get()};
  EXPECT_EQ(place_concatenated_names(pcb_, &file.block, units, 2), 0);
  EXPECT_EQ(std::u16string(first->control_area.name), u"a.dat");
  EXPECT_EQ(first->assign_length, 10);
  EXPECT_EQ(std::u16string(second->control_area.name), u"caf\u00e9.dat");
  EXPECT_EQ(second->assign_length, 16);

  // Two blanks leave an empty name between them, which has no file.
  setenv(kOptionName, "x,,CONCAT(a.dat  b.dat)", 1);
  TestFile gap(kSequential, kNameFileIdentifier, kOptionName);
  ASSERT_EQ(choose(gap), 0);
  EXPECT_EQ(gap.block.concatenation_count, 3);
  auto third = std::make_unique<ACB>();
  ACB* three[3] = {first.get(), second.get(), third.get()};
  // The choice accepts the empty name and counts it; the failure shows only here, when the middle
  // unit has nothing to convert.
  EXPECT_EQ(place_concatenated_names(pcb_, &gap.block, three, 3), -1);
}

// Quotes shield a blank from cutting but stay part of the name. A value without CONCAT( gives an
// empty list, not an error.
TEST(ConcatenationNamesTest, NamesAreCutAtBlanksOutsideQuotes) {
  using Names = std::vector<std::string_view>;
  EXPECT_EQ(concatenation_names(",,CONCAT(a.dat b.dat c.dat)"), (Names{"a.dat", "b.dat", "c.dat"}));
  EXPECT_EQ(concatenation_names("CONCAT(\"a b\" c)"), (Names{"\"a b\"", "c"}));
  EXPECT_EQ(concatenation_names("CONCAT(a  b)"), (Names{"a", "", "b"}));
  // The explicit length of 13 carries the text past its NUL; a plain literal would end there.
  EXPECT_EQ(concatenation_names(std::string_view("CONCAT(a b\0c)", 13)), (Names{"a"}))
      << "a NUL ends the list without its last name";
  EXPECT_TRUE(concatenation_names("x.dat,,MOD").empty());
}

// The word must be exactly "pipe" between two backslashes, so "pipes" fails, and so does a value
// with one leading backslash. A dot is accepted as the server.
TEST(PipeNameTest, OnlyTheLowerCaseWordAfterTheServerCounts) {
  EXPECT_TRUE(is_pipe_name("\\\\server\\pipe\\orders"));
  EXPECT_TRUE(is_pipe_name("\\\\.\\pipe\\x"));
  EXPECT_FALSE(is_pipe_name("\\\\server\\PIPE\\orders"));
  EXPECT_FALSE(is_pipe_name("\\\\server\\pipes\\orders"));
  EXPECT_FALSE(is_pipe_name("\\server\\pipe\\orders"));
}

}  // namespace
