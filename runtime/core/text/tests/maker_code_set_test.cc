// Programs of the maker's code set YMK (code sets 8 and 24): their
// arguments, environment names and values and their main program parameter
// go through charsetlib's conversions, here recording fakes in the PCB's
// conversion library table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/tests/argument_service_fixture.h"
#include "platform/os/codepages/charset_converter.h"
#include "runtime/core/text/maker_code_set.h"
#include "testing/compiled_program.h"
#include "testing/scoped_env.h"

namespace {

using testing_support::ScopedEnv;

// What the conversion entries were asked, and what they answer. The fake
// YMK is ANSI with every byte but the space one higher (the YMK space is
// 0x40).
std::vector<std::string> conversion_calls;
// Zero lets a step succeed; a test sets one of these to another value to make just that step fail.
int32_t open_answer = 0, convert_answer = 0, close_answer = 0;

// A positive step goes from ANSI to the fake YMK, so `A` (0x41) becomes 0x42. A question mark
// would not survive the way back: 0x3F becomes 0x40, which is read as a space.
std::string shifted(std::string_view text, int step) {
  std::string out;
  for (char c : text) {
    if (step > 0) out += c == ' ' ? '\x40' : static_cast<char>(c + 1);
    else out += c == '\x40' ? ' ' : static_cast<char>(c - 1);
  }
  return out;
}

// The table holds plain routine addresses with no room for context, so the direction is a template
// argument: each instance has its own address and writes its own prefix to the log.
template <int Step>
int32_t fake_open(int32_t kind, int32_t reserved) {
  conversion_calls.push_back(std::string(Step > 0 ? "Je" : "Ej") + "open " + std::to_string(kind) + "," +
                  std::to_string(reserved));
  return open_answer;
}
template <int Step>
int32_t fake_convert(const char* source, int32_t length, char* target, int32_t size, int32_t* produced) {
  std::string text(source, static_cast<size_t>(length));
  conversion_calls.push_back(std::string(Step > 0 ? "Jeconv " : "Ejconv ") + text);
  std::string out = shifted(text, Step);
  // A target that is too small is refused before anything is written, and the code 2 then shows up
  // as a failed conversion.
  if (static_cast<int32_t>(out.size()) > size) return 2;
  std::memcpy(target, out.data(), out.size());
  *produced = static_cast<int32_t>(out.size());
  // The target and the count are filled in even when the answer is a failure, so a caller that
  // used the output regardless would be noticed.
  return convert_answer;
}
template <int Step>
int32_t fake_close() {
  conversion_calls.push_back(std::string(Step > 0 ? "Je" : "Ej") + "close");
  return close_answer;
}

class MakerCodeSetTest : public ArgumentServiceTest {
 protected:
  // The base class has to go first: it saves the PCB before the table is hung into it, and its
  // teardown puts the old pointer back before `table_` goes away with the fixture.
  void SetUp() override {
    ArgumentServiceTest::SetUp();
    table_.entries[CONVERSION_TO_YMK_OPEN] = reinterpret_cast<void*>(&fake_open<1>);
    table_.entries[CONVERSION_TO_YMK] = reinterpret_cast<void*>(&fake_convert<1>);
    table_.entries[CONVERSION_TO_YMK_CLOSE] = reinterpret_cast<void*>(&fake_close<1>);
    table_.entries[CONVERSION_FROM_YMK_OPEN] = reinterpret_cast<void*>(&fake_open<-1>);
    table_.entries[CONVERSION_FROM_YMK] = reinterpret_cast<void*>(&fake_convert<-1>);
    table_.entries[CONVERSION_FROM_YMK_CLOSE] = reinterpret_cast<void*>(&fake_close<-1>);
    pcb_->conversion_library_table = &table_;
    // The log and the answers are globals that outlive a test, so each test starts by resetting
    // them.
    conversion_calls.clear();
    open_answer = convert_answer = close_answer = 0;
  }
  // The executable's name, argument 0, as the program receives it.
  std::string argument_zero(int32_t size, int32_t* result) {
    // Selects argument 0 anew at every use, so that a case does not depend on what an earlier read
    // left selected.
    uint16_t number = 0;
    QTR1AENR(rcb_, 4, &number, 2);
    return accept(20, size, result);
  }
  CONVERSION_LIBRARY_TABLE table_{};
};
using MakerCodeSetDeathTest = MakerCodeSetTest;

TEST_F(MakerCodeSetTest, ArgumentsAreConvertedToYmkAndPaddedWithItsSpace) {
  load_with_command_line();
  int32_t result = -5;
  area_.code_set = CODE_SET_MAKER;
  // The name has 13 letters, so an item of 16 gets three YMK spaces. The log below shows the bare
  // name, which means that the padding is added after the conversion.
  EXPECT_EQ(argument_zero(16, &result), shifted("RUNCORE_TESTS", 1) + "\x40\x40\x40");
  EXPECT_EQ(result, 0);
  EXPECT_THAT(conversion_calls, testing::ElementsAre("Jeopen 1,0", "Jeconv RUNCORE_TESTS", "Jeclose"));

  // Code set 24 keeps the letters' case and opens with 0.
  conversion_calls.clear();
  area_.code_set = CODE_SET_MAKER_LATIN;
  // An item of exactly 13 bytes leaves no room for padding.
  EXPECT_EQ(argument_zero(13, &result), shifted("runcore_tests", 1));
  EXPECT_THAT(conversion_calls, testing::ElementsAre("Jeopen 0,0", "Jeconv runcore_tests", "Jeclose"));
}

// Fails each of the three steps in turn. A failed open is not followed by a close, a failed
// conversion is, and in all three cases the item keeps its `#` filling.
TEST_F(MakerCodeSetTest, AFailedConversionLeavesTheItemAndTheArgumentNumber) {
  load_with_command_line();
  area_.code_set = CODE_SET_MAKER;
  int32_t result = 0;
  struct Case {
    int32_t* answer;
    std::vector<std::string> conversion_calls;
  } cases[] = {
      {&open_answer, {"Jeopen 1,0"}},
      {&convert_answer, {"Jeopen 1,0", "Jeconv RUNCORE_TESTS", "Jeclose"}},
      {&close_answer, {"Jeopen 1,0", "Jeconv RUNCORE_TESTS", "Jeclose"}},
  };
  for (const Case& c : cases) {
    conversion_calls.clear();
    *c.answer = 7;
    EXPECT_EQ(argument_zero(4, &result), "####");
    // The library's own code, 7 here, does not reach the program; it sees -1 whichever step
    // failed.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(conversion_calls, c.conversion_calls);
    *c.answer = 0;
  }
  // The same argument comes with the next call that converts.
  EXPECT_EQ(accept(20, 3, &result), shifted("RUN", 1));

  // Without the conversion library nothing converts.
  pcb_->conversion_library_table = nullptr;
  // The read just above succeeded, so argument 0 is selected again before the next attempt.
  uint16_t number = 0;
  QTR1AENR(rcb_, 4, &number, 2);
  EXPECT_EQ(accept(20, 3, &result), "###");
  EXPECT_EQ(result, -1);
}

TEST_F(MakerCodeSetTest, EnvironmentNamesAndValuesComeFromYmkAndGoBack) {
  ScopedEnv variable("COBRT_T_YMK", nullptr);
  area_.code_set = CODE_SET_MAKER;
  // The two blanks that pad the name are converted along with it, as the log shows; they are gone
  // by the time the variable is set, since getenv finds it under the bare name.
  std::string name = shifted("COBRT_T_YMK  ", 1), value = shifted("Hello", 1);
  EXPECT_EQ(QTR1AENR(rcb_, 8, name.data(), static_cast<int32_t>(name.size())), 0);
  EXPECT_EQ(QTR1AENR(rcb_, 12, value.data(), static_cast<int32_t>(value.size())), 32767);
  EXPECT_STREQ(getenv("COBRT_T_YMK"), "Hello");
  int32_t result = 0;
  // The variable still holds `Hello`; the letters are raised on the way out, before the
  // conversion, so the log has `HELLO`.
  EXPECT_EQ(accept(24, 7, &result), shifted("HELLO  ", 1)) << "letters in upper case for code set 8";
  // The result is the length of the value without the two spaces that fill the item of 7.
  EXPECT_EQ(result, 5);
  EXPECT_THAT(conversion_calls, testing::ElementsAre("Ejopen 1,0", "Ejconv " + name, "Ejclose", "Ejopen 1,0",
                                          "Ejconv " + value, "Ejclose", "Jeopen 1,0", "Jeconv HELLO", "Jeclose"));

  // A failing conversion is reported as -1 by all three requests: reading a value, setting one and
  // naming a variable.
  convert_answer = 3;
  EXPECT_EQ(accept(24, 4, &result), "####");
  EXPECT_EQ(result, -1);
  EXPECT_EQ(QTR1AENR(rcb_, 12, value.data(), 5), -1);
  EXPECT_EQ(QTR1AENR(rcb_, 8, name.data(), 5), -1);
  convert_answer = 0;
  ScopedEnv absent("COBRT_T_YMK", nullptr);
  // Unlike a failed conversion, which leaves the `#` filling, an absent variable overwrites the
  // item.
  EXPECT_EQ(accept(24, 3, &result), "\x40\x40\x40") << "an absent variable gives YMK spaces";
  EXPECT_LT(result, 0);
}

TEST(MakerCodeSetText, UpperCaseLeavesDoubleBytesAndCutsKeepRunsClosed) {
  using runcore::cut_ymk_text;
  using runcore::upper_case_single_bytes;
  // 0x82 0x61 is one character whose second byte is an "a".
  EXPECT_EQ(upper_case_single_bytes("ab\x82\x61z\xe0\x7a!"), "AB\x82\x61Z\xe0\x7a!");
  // With no second byte to pair it with, the lead byte goes through the single-byte branch, where
  // it is no letter and stays.
  EXPECT_EQ(upper_case_single_bytes("a\x82"), "A\x82") << "a lead byte at the end stands alone";

  // Nine bytes: two letters, a shift-out, two pairs, a shift-in and a letter. The literal is split
  // before the `C` because a hex escape takes in every hex digit that follows, so `\x29C` would be
  // one character.
  const std::string text = "AB\x28\xb0\xa1\xa4\xa2\x29" "C";
  struct Case {
    size_t limit;
    std::string cut;
  } cases[] = {
      {100, text},
      {8, "AB\x28\xb0\xa1\xa4\xa2\x29"},
      {7, "AB\x28\xb0\xa1\x29"},
      {6, "AB\x28\xb0\xa1\x29"},
      {5, "AB\x28\x29"},
      {2, "AB"},
  };
  // Limit 5 shows that a run may end up empty: the shift-out needs 2+1+1 = 4 and fits, the first
  // pair needs 3+2+1 = 6 and does not, so the shift-in follows at once.
  for (const Case& c : cases) EXPECT_EQ(cut_ymk_text(text, c.limit), c.cut) << c.limit;
}

// The first case also covers the outer quotes, which are dropped, the change from UTF-8 to
// Shift-JIS and the upper case of code set 8.
TEST_F(MakerCodeSetTest, TheMainProgramParameterIsYmkOfAtMostAHundredBytes) {
  pcb_->run_flags |= PCB_RUN_COMMAND_LINE;
  ENTRY_INFORMATION_BLOCK block{};
  block.parameter_flags = 0x01;
  struct Case {
    uint8_t code_set;
    std::string mgprm, ansi;
  } cases[] = {
      {CODE_SET_MAKER, "\"pay \xe4\xba\x9c\"", "PAY \x88\x9f"},  // 亜 is 0x88 0x9F in Shift-JIS
      {CODE_SET_MAKER_LATIN, "pay", "pay"},
      {CODE_SET_MAKER_LATIN, std::string(150, 'p'), std::string(150, 'p')},
  };
  for (const Case& c : cases) {
    conversion_calls.clear();
    block.code_set = c.code_set;
    ScopedEnv mgprm("@MGPRM", c.mgprm.c_str());
    CBL_FRAME frame{};
    // The slot holds 1 going in and the address of the parameter record coming out.
    frame.main_parameter = 1;
    QTR1OPAL(pcb_, &frame, &block);
    auto* record = reinterpret_cast<uint8_t*>(frame.main_parameter);
    ASSERT_NE(record, nullptr);
    // The whole text is converted and then cut: the log has all 150 letters, the record only 100.
    // A plain substr gives the same cut because these texts hold no shift bytes in the fake YMK.
    std::string ymk = shifted(c.ansi, 1).substr(0, 100);
    // Two length bytes come before the text; for 100 they are 0x00 and 0x64.
    EXPECT_EQ(record[0] << 8 | record[1], static_cast<int>(ymk.size())) << "big-endian for a slot that held 1";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record + 2), ymk.size()), ymk);
    std::string kind = c.code_set == CODE_SET_MAKER ? "1" : "0";
    EXPECT_THAT(conversion_calls, testing::ElementsAre("Jeopen " + kind + ",0", "Jeconv " + c.ansi, "Jeclose"));
    // The record is freed here for each case; the request takes the address of a variable that
    // holds the block's address, hence the copy.
    void* block_address = record;
    QTR1MEMO(pcb_, MEM_FREE, &block_address, 0);
  }
}

TEST_F(MakerCodeSetDeathTest, AParameterThatDoesNotConvertEndsTheRunWith82) {
  pcb_->run_flags |= PCB_RUN_COMMAND_LINE;
  ENTRY_INFORMATION_BLOCK block{};
  block.parameter_flags = 0x01;
  block.code_set = CODE_SET_MAKER;
  ScopedEnv mgprm("@MGPRM", "pay");
  struct Case {
    int32_t* answer;
    const char* step;
  } cases[] = {{&open_answer, "OPEN"}, {&convert_answer, "CONV"}, {&close_answer, "CLOSE"}};
  for (const Case& c : cases) {
    *c.answer = 0x1F;
    CBL_FRAME frame{};
    frame.main_parameter = 5;
    // The call runs in a child process, so the end of the run does not end the test program. The
    // message names the failed step and gives its code in hexadecimal, 0x1F as `0x1f`.
    EXPECT_EXIT(QTR1OPAL(pcb_, &frame, &block), testing::ExitedWithCode(255),
                std::string("QTR0082I-U .*EXPRM ") + c.step + " CODE=0x1f");
    *c.answer = 0;
  }
}

// A program of code set 8 started as a main program: the process start loads
// the stand-ins of the maker's libraries, and the program's ACCEPT and
// DISPLAY statements get and give the IBM 930 single bytes glibc knows.
using MakerCodeSetProgramTest = CoreTest;

TEST_F(MakerCodeSetProgramTest, AProgramOfCodeSet8TalksYmkThroughTheLoadedLibraries) {
  ScopedEnv variable("COBRT_T_REAL", nullptr);
  // The inputs and the expected argument are made with the platform's own converter, so they do
  // not depend on the conversion under test.
  platform::os::CharsetConverter to_host("IBM930", "CP932");
  std::string name = to_host.convert_all("COBRT_T_REAL").value_or("");
  std::string value = to_host.convert_all("PAY DAY").value_or("");
  std::string executable = to_host.convert_all("RUNCORE_TESTS").value_or("");
  testing_support::ProgramImage maker("MAKERPGM", 70, CODE_SET_MAKER);
  QTR1TCPE(pcb_);
  pcb_->run_flags |= PCB_RUN_COMMAND_LINE;  // as the main window's start sets it
  std::string argument(16, '#');
  // -5 is none of the expected results, so a request that was never reached would show.
  int32_t results[3] = {-5, -5, -5};
  testing_support::call_program(maker, [&](testing_support::ProgramContext& program) -> uint64_t {
    RCB* rcb = program.area->rcb;
    uint16_t number = 0;
    QTR1AENR(rcb, 4, &number, 2);
    results[0] = QTR1AENR(rcb, 20, argument.data(), 16);
    results[1] = QTR1AENR(rcb, 8, name.data(), static_cast<int32_t>(name.size()));
    results[2] = QTR1AENR(rcb, 12, value.data(), static_cast<int32_t>(value.size()));
    return 0;
  });
  EXPECT_EQ(results[0], 0);
  // The 13 letters of the name leave three bytes of the 16, filled with the YMK space 0x40.
  EXPECT_EQ(argument, executable + "\x40\x40\x40");
  EXPECT_EQ(results[1], 0);
  EXPECT_EQ(results[2], 32767);
  EXPECT_STREQ(getenv("COBRT_T_REAL"), "PAY DAY");
}

}  // namespace

#include "testing/read_file.h"
#include "testing/temp_dir.h"

namespace {

// The routine below goes into the vector as a plain function and can capture nothing, so the test
// passes it the area through this global.
PROGRAM_CONTROL_AREA* message_area = nullptr;
uintptr_t area_of_message(RCB*, PROGRAM_CONTROL_AREA** area) {
  *area = message_area;
  // The message is expected to show 00001000, four less than this return address.
  return 0x1004;
}

TEST_F(MakerCodeSetTest, MessagesNameTheProgramInAnsi) {
  testing_support::TempDir dir;
  std::string boxes = dir.file("boxes.txt");
  ScopedEnv box_file("COBPLAT_MSGBOX_FILE", boxes.c_str());
  std::string name = shifted("YMKPGM", 1);
  area_.program_name = name.data();
  area_.name_length = static_cast<uint16_t>(name.size());
  area_.format_level = 70;
  area_.code_set = CODE_SET_MAKER_LATIN;
  message_area = &area_;
  // Makes the message service take `area_` as the program that issued the message; the fixture's
  // teardown restores the vector.
  pcb_->vector.QTR0RTNA = &area_of_message;
  QTR1MESS(pcb_, 9998, 0, 1, "X");
  EXPECT_THAT(testing_support::read_file(boxes), testing::HasSubstr("QTR9998 X  [PID:"));
  EXPECT_THAT(testing_support::read_file(boxes), testing::HasSubstr("PGM=YMKPGM ADR=00001000"));
  // One round only: the program's name is converted, the insert `X` is not.
  EXPECT_THAT(conversion_calls, testing::ElementsAre("Ejopen 0,0", "Ejconv " + name, "Ejclose"));
}

}  // namespace

namespace {

TEST_F(MakerCodeSetTest, CallNamesComeFromYmk) {
  area_.code_set = CODE_SET_MAKER;
  // Six letters and two YMK spaces; the log below has the six letters only, so here the padding is
  // taken off before the conversion, unlike that of an environment name.
  std::string field = shifted("NOPGMX", 1) + "\x40\x40";
  DYNAMIC_CALL_REQUEST request{field.data(), static_cast<uint32_t>(field.size()), CALL_EXCEPTION_PHRASE, 0, 0, nullptr};
  // No program has this name; the request carries the exception phrase, and the failure comes back
  // as -2.
  EXPECT_EQ(QTR1DYNA(reinterpret_cast<intptr_t>(&area_), 0, reinterpret_cast<intptr_t>(&request)), -2);
  EXPECT_THAT(conversion_calls, testing::ElementsAre("Ejopen 1,0", "Ejconv " + shifted("NOPGMX", 1), "Ejclose"));
  // A national name's double-byte run is closed where its padding begins,
  // in a copy: the caller's field stays as it was.
  conversion_calls.clear();
  // A shift-out of the alternate form 0x38, one pair and four spaces, with no shift-in anywhere in
  // the field.
  std::string national = "\x38" + shifted("AB", 1) + "\x40\x40\x40\x40";
  // The request points into `national` itself, so a shift-in written in place would change it;
  // this copy is what the last check compares with.
  std::string before = national;
  DYNAMIC_CALL_REQUEST wide{national.data(), static_cast<uint32_t>(national.size()),
                            CALL_EXCEPTION_PHRASE | CALL_NATIONAL_NAME, 0, 0, nullptr};
  EXPECT_EQ(QTR1DYNA(reinterpret_cast<intptr_t>(&area_), 0, reinterpret_cast<intptr_t>(&wide)), -2);
  // The first three bytes are the shift-out and the pair; 0x29 takes the place where the first
  // padding byte stood.
  EXPECT_THAT(conversion_calls, testing::ElementsAre("Ejopen 1,0", "Ejconv " + national.substr(0, 3) + "\x29", "Ejclose"));
  EXPECT_EQ(national, before);
}

}  // namespace
