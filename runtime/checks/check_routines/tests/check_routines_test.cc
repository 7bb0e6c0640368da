// The CHECK routines: their conditions, their messages and inserts, and the
// run's CHECK count.

#include <climits>

#include "runtime/checks/tests/checks_fixture.h"

namespace {

using namespace runchecks_testing;

// Counted names as compiled code lays them out.
struct Counted {
  // The length goes in one byte ahead of the text, so "AMOUNT" becomes 6 and its six letters; a
  // text over 255 bytes would wrap that length.
  explicit Counted(const std::string& text) : bytes(1, static_cast<uint8_t>(text.size())) {
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  const uint8_t* get() const { return bytes.data(); }
  std::vector<uint8_t> bytes;
};

// Each test starts with the program name PROG, a statement at program offset 0x100 and no message
// limit. The tests clear messages() between steps, since texts gather there from one call to the
// next.
class CheckRoutinesTest : public ChecksTest {
 protected:
  void SetUp() override {
    ChecksTest::SetUp();
    pcb_->vector.QTR0RTNA = return_into_program;
    statement_address() = program_.address(0x100);
    area_ = program_area(program_, "PROG", PCA_AID_CHECK);
    // A count of -1 never runs down, so a test can provoke several messages without the run
    // ending.
    limit(-1);
  }
  void limit(int32_t count) { settle_check_count(count); }
  // Values 0 and 10 pass under the default maximum; -1 and 11 each give message 822 with the names
  // A and B as its inserts.
  void depending(int32_t value, int32_t maximum = 10) {
    ODO_CHECK_BLOCK block{a_.get(), b_.get(), value, maximum};
    QTR7CHKO(&area_, &block);
  }

  DebugProgram program_{one_unit(), false};
  PROGRAM_CONTROL_AREA area_{};
  Counted a_{"A"}, b_{"B"};
};

// Under a limit of 3 the first two messages carry severity E and return to the caller; the third
// carries U and ends the run with 822, the message number.
TEST_F(CheckRoutinesTest, TheCountEndsTheRunAtItsLastMessage) {
  limit(3);
  depending(-1);
  depending(11);
  EXPECT_EQ(ended([&] { depending(-1); }), 822);
  EXPECT_EQ(messages(), (std::vector<std::string>{"822 E|PGM=PROG|LINE=10.1|A|B", "822 E|PGM=PROG|LINE=10.1|A|B",
                                                  "822 U|PGM=PROG|LINE=10.1|A|B"}));
  messages().clear();
  limit(-1);  // c0 or a compiled count of 0
  for (int i = 0; i < 50; ++i) depending(-1);
  EXPECT_EQ(messages().size(), 50u);
  EXPECT_EQ(pcb_->check_count, -1);
  messages().clear();
  // A limit of 0 turns the check off: the value -1, reported fifty times above, now passes in
  // silence.
  limit(0);  // noc
  depending(-1);
  EXPECT_TRUE(messages().empty());
}

// The limit is still -1 from SetUp, so it is the missing line information, and not the count, that
// makes the first message a U.
TEST_F(CheckRoutinesTest, WithoutLineInformationTheAddressIsShownAndTheRunEnds) {
  program_.block().flags = 0;
  char address[32];
  // The address is padded to eight uppercase hexadecimal digits, so 0x401100 would read
  // ADDR=00401100.
  std::snprintf(address, sizeof address, "ADDR=%.8lX", static_cast<unsigned long>(statement_address()));
  EXPECT_EQ(ended([&] { depending(-1); }), 822);
  EXPECT_EQ(messages(), (std::vector<std::string>{std::string("822 U|PGM=PROG|") + address + "|A|B"}));
}

TEST_F(CheckRoutinesTest, SubscriptsAreReportedDimensionOneFirst) {
  // The members must keep the order of SUBSCRIPT_CHECK_BLOCK, because the routine gets this struct
  // through a cast. Each entry is a value with its lowest and highest subscript: 5 and 0 fall
  // outside 1 to 4, and 2 falls inside.
  struct {
    const uint8_t* name;
    uint16_t reserved = 0;
    int16_t dimensions = 3;
    SUBSCRIPT_CHECK_ENTRY entries[3];
  } block{a_.get(), 0, 3, {{5, 1, 4}, {2, 1, 4}, {0, 1, 4}}};  // dimensions 3, 2, 1
  // The subscript routine drops the blanks inside a program name: these 7 bytes must come out as
  // PROG.
  area_.program_name = "P R O G";
  area_.name_length = 7;
  QTR7CHKS(&area_, reinterpret_cast<const SUBSCRIPT_CHECK_BLOCK*>(&block));
  EXPECT_EQ(messages(), (std::vector<std::string>{"820 E|PGM=PROG|LINE=10.1|A|1", "820 E|PGM=PROG|LINE=10.1|A|3"}));
  messages().clear();
  // 4 and 1 are the limits themselves, and both are still valid subscripts.
  block.entries[0].value = 4;
  block.entries[2].value = 1;
  QTR7CHKS(&area_, reinterpret_cast<const SUBSCRIPT_CHECK_BLOCK*>(&block));
  EXPECT_TRUE(messages().empty());
}

TEST_F(CheckRoutinesTest, ReferenceModificationAndDependingOnLimits) {
  // The last position used is start + length - 1 and may not pass 10: start 10 with length 1 ends
  // at 10, start 1 with length 11 ends at 11. Length 0 and start 0 fail as well. Start 2 with
  // INT32_MAX gives 2147483648, which a 32-bit sum would wrap to a negative number that looks
  // small enough.
  struct Case {
    int32_t length, start;
    bool fails;
  } cases[] = {{0, 5, true}, {10, 1, false}, {11, 1, true}, {1, 10, false}, {1, 0, true}, {2, INT32_MAX, true}};
  for (const Case& c : cases) {
    messages().clear();
    REFMOD_CHECK_BLOCK block{a_.get(), c.length, c.start, 1, 10};
    QTR7CHKM(&area_, &block);
    EXPECT_EQ(messages().size(), c.fails ? 1u : 0u) << c.start << ":" << c.length;
  }
  EXPECT_EQ(messages().back(), "821 E|PGM=PROG|LINE=10.1|A");
  messages().clear();
  depending(0);
  depending(10);
  EXPECT_TRUE(messages().empty());
  depending(-1);
  EXPECT_EQ(messages().size(), 1u);
}

TEST_F(CheckRoutinesTest, NumericData) {
  // The types 0x90 and 0xA0 are tested for valid digits and sign, with 828 on failure; those below
  // 0x80 are tested for zero, with 829 when the value is zero.
  struct Case {
    uint8_t code_set;
    uint8_t type;
    uint8_t sign;
    std::vector<uint8_t> data;
    uint32_t message;                   // 0: passes
  } cases[] = {
      {CODE_SET_ANSI, 0xA0, 0xA0, {0x31, 0x32, 0x2B}, 0},           // trailing separate "+"
      {CODE_SET_MAKER, 0xA0, 0xA0, {0xF1, 0xF2, 0x4E}, 0},          // the same, EBCDIC-type
      {CODE_SET_ANSI, 0xA0, 0xE0, {0x2D, 0x31}, 0},                 // leading separate "-"
      {CODE_SET_ANSI, 0xA0, 0xA0, {0x31, 0x32, 0x33}, 828},         // no sign character
      {CODE_SET_ANSI, 0xA0, 0x80, {0x31, 0x52}, 0},                 // embedded sign
      {CODE_SET_ANSI, 0xA0, 0x80, {0x31, 0x32}, 828},
      {CODE_SET_ANSI, 0xA0, 0x00, {0x31, 0x3A}, 828},
      {CODE_SET_MAKER_LATIN, 0xA0, 0x00, {0xF0, 0xF9}, 0},
      {CODE_SET_ANSI, 0x90, 0x80, {0x12, 0x3D}, 0},                 // packed, signed
      {CODE_SET_ANSI, 0x90, 0x00, {0x12, 0x3D}, 828},               // D needs a signed item
      {CODE_SET_ANSI, 0x90, 0x00, {0x1A, 0x3F}, 828},
      {CODE_SET_ANSI, 0x00, 0x00, {0, 0, 0, 0}, 829},               // binary zero
      {CODE_SET_ANSI, 0x00, 0x00, {0, 1, 0, 0}, 0},
      {CODE_SET_ANSI, 0x10, 0x80, {0x00, 0x0C}, 829},               // packed zero, sign ignored
      {CODE_SET_ANSI, 0x20, 0x00, {0x30, 0x30}, 829},
      {CODE_SET_MAKER, 0x20, 0x80, {0xF0, 0xC0}, 829},              // embedded sign, low half 0
      {CODE_SET_ANSI, 0x20, 0xA0, {0x30, 0x2D}, 829},               // separate sign
      {CODE_SET_ANSI, 0x40, 0x00, {0x00}, 829},
  };
  Counted operand("AMOUNT");
  for (const Case& c : cases) {
    messages().clear();
    area_.code_set = c.code_set;
    NUMERIC_CHECK_BLOCK block{c.type, c.sign, static_cast<uint16_t>(c.data.size()), 0, c.data.data(), operand.get()};
    QTR7CHKD(&area_, &block);
    std::vector<std::string> expected;
    // Severity is E for each failing case, as the limit of -1 and the line information from SetUp
    // stay in force.
    if (c.message) expected.push_back(std::to_string(c.message) + " E|PGM=PROG|LINE=10.1|OPD=AMOUNT");
    EXPECT_EQ(messages(), expected) << std::hex << int(c.type) << " " << int(c.sign) << " " << int(c.data[0]);
  }
  messages().clear();
  // This routine keeps trailing blanks, so the insert must show both of them.
  area_.program_name = "PROG  ";
  area_.name_length = 6;
  uint8_t zero = 0;
  // Without an operand name the last insert is empty, but its separator stays in the text.
  NUMERIC_CHECK_BLOCK unnamed{0x00, 0, 1, 0, &zero, nullptr};
  QTR7CHKD(&area_, &unnamed);
  EXPECT_EQ(messages(), (std::vector<std::string>{"829 E|PGM=PROG  |LINE=10.1|"})) << "the name at its full length";
  // The validity test has no binary form, and 0x30 below is no known form either; both end the run
  // with 9999 in place of a message.
  NUMERIC_CHECK_BLOCK binary_validity{0x80, 0, 1, 0, &zero, nullptr};
  EXPECT_EQ(ended([&] { QTR7CHKD(&area_, &binary_validity); }), 9999);
  NUMERIC_CHECK_BLOCK unknown{0x30, 0, 1, 0, &zero, nullptr};
  EXPECT_EQ(ended([&] { QTR7CHKD(&area_, &unknown); }), 9999);
}

TEST_F(CheckRoutinesTest, ExpectedValuesOfNamedItems) {
  // The name is cut at its first blank, which leaves MODE-A; the program name PROG X is likewise
  // cut to PROG.
  std::string name = "MODE-A  REST";
  VALUE_CHECK_BLOCK block{0, 0, 0, static_cast<int32_t>(name.size()), reinterpret_cast<const uint8_t*>(name.data()), 1, 1};
  area_.program_name = "PROG X";
  area_.name_length = 6;
  QTR7CHKL(&area_, &block);
  EXPECT_TRUE(messages().empty());
  block.value = 2;
  QTR7CHKL(&area_, &block);
  EXPECT_EQ(messages(), (std::vector<std::string>{"811 E|MODE-A|PGM=PROG|LINE=10.1"}));
  // A national name of a Unicode program: UTF-16 to the ANSI code page,
  // ended at its national space.
  messages().clear();
  area_.code_set = CODE_SET_UNICODE;
  // The ANSI bytes are 96 BC, 5F, 95 B6, 81 40, 58. The one-byte underscore moves the national
  // space to offset 5, which is odd, so the name is not cut there.
  std::u16string national = u"\u540d\u00e9\u6587\u3000X";  // 名é文: é has no ANSI form
  block.name_flags = VALUE_NAME_NATIONAL;
  block.name = reinterpret_cast<const uint8_t*>(national.data());
  // The length counts bytes, not characters: 5 UTF-16 units give 10.
  block.name_length = static_cast<int32_t>(national.size() * 2);
  QTR7CHKL(&area_, &block);
  EXPECT_EQ(messages(), (std::vector<std::string>{"811 E|\x96\xbc_\x95\xb6\x81@X|PGM=PROG|LINE=10.1"}))
      << "the national space is looked for at even offsets only";
  messages().clear();
  // Without the replaced character the national space falls at offset 2, so the name ends after 96
  // BC.
  national = u"\u540d\u3000X";
  // The assignment may have moved the string's storage, so pointer and length are set again.
  block.name = reinterpret_cast<const uint8_t*>(national.data());
  block.name_length = static_cast<int32_t>(national.size() * 2);
  QTR7CHKL(&area_, &block);
  EXPECT_EQ(messages(), (std::vector<std::string>{"811 E|\x96\xbc|PGM=PROG|LINE=10.1"}));
}

// Two interface descriptions: a name, a position and the parameters.
struct Description {
  // Builds the record in one buffer, with the position, the name and the class name at fixed
  // offsets behind the parameters.
  explicit Description(std::vector<uint32_t> usings, uint32_t returning = 0, bool method = false)
      : bytes(200) {
    auto* d = reinterpret_cast<INTERFACE_DESCRIPTION*>(bytes.data());
    d->flags = method ? INTERFACE_METHOD : 0;
    d->returning = returning;
    d->using_count = static_cast<uint32_t>(usings.size());
    for (size_t i = 0; i < usings.size(); ++i) d->using_attributes[i] = usings[i];
    // Eight bytes and four for each USING item: 21 items give 92.
    d->parameters_length = static_cast<uint32_t>(8 + 4 * usings.size());
    d->position_offset = 150;
    const uint8_t position[7] = {1, 0, 3, 0, 17, 0, 0};  // statement 1, copy book 3, line 17
    std::memcpy(&bytes[150], position, 7);
    d->name_offset = 160;
    std::memcpy(&bytes[160], "\x03SUB", 4);
    d->class_name_offset = 170;
    // The literal is split because C is a hexadecimal digit and would otherwise be read as part of
    // the \x03 escape.
    std::memcpy(&bytes[170], "\x03" "CLS", 4);
  }
  // The pointer reaches into bytes, so it is good only while this object lives; the temporaries
  // passed further down last until their call returns.
  const INTERFACE_DESCRIPTION* get() const { return reinterpret_cast<const INTERFACE_DESCRIPTION*>(bytes.data()); }
  std::vector<uint8_t> bytes;
};

TEST_F(CheckRoutinesTest, CallParameters) {
  // 21 equal attributes, so that a single changed one can be placed at the 4th or the last
  // position.
  std::vector<uint32_t> usings(21, 5);
  std::vector<uint32_t> fourth = usings, last = usings;
  fourth[3] = 6;
  last[20] = 6;
  struct Case {
    Description first, second;
    std::string insert;
  } cases[] = {
      {Description(usings, 1), Description(usings, 1), ""},
      {Description(usings, 1), Description(usings, 2), "RETURNING PARAMETER"},
      {Description(usings), Description(fourth), "USING 4TH PARAMETER"},
      {Description(usings), Description(last), "USING 21TH PARAMETER"},
      {Description({5}), Description({6}), "USING 1ST PARAMETER"},
      {Description({5, 5}), Description({5, 6}), "USING 2ND PARAMETER"},
      {Description({5, 5, 5}), Description({5, 5, 6}), "USING 3RD PARAMETER"},
      {Description({5}), Description({5, 5}), "USING PARAMETER NUMBER"},
  };
  for (const Case& c : cases) {
    messages().clear();
    QTR7CHKP(&area_, c.first.get(), c.second.get());
    std::vector<std::string> expected;
    // Program and line come from the description (SUB, 3-17.1), not from the area's PROG and the
    // statement's 10.1.
    if (!c.insert.empty()) expected.push_back("812 E|" + c.insert + "|PGM=SUB|LINE=3-17.1");
    EXPECT_EQ(messages(), expected);
  }
  messages().clear();
  program_.block().flags = 0;  // no line tables: the position comes from the description all the same
  // Only the second description is marked as a method, and that is enough for the CLASS and METHOD
  // form of the insert. Severity stays E although the line tables are gone.
  QTR7CHKP(&area_, Description({5}).get(), Description({6}, 0, true).get());
  EXPECT_EQ(messages(), (std::vector<std::string>{"812 E|USING 1ST PARAMETER|CLASS=CLS METHOD=SUB|LINE=3-17.1"}));
}

}  // namespace
