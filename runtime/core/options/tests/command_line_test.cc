// The command line: splitting the tail into arguments, @MGPRM and @GOPT;
// the option letters; and the argument service and QTR1OPAL as a program's
// first entry and its ACCEPT and DISPLAY statements use them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/tests/argument_service_fixture.h"
#include "platform/os/processes/command_line.h"
#include "runtime/core/options/command_line_split.h"
#include "runtime/core/options/option_letters.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using runcore::OptionLetters;
using runcore::parse_option_letters;
using runcore::split_command_line;
using testing::ElementsAre;
using testing_support::ScopedEnv;

// Checks the command line and option letters at two levels. The plain tests call the splitting and
// parsing functions directly with fixed text. The fixture tests go through QTR1AENR, QTR1AENV and
// QTR1OPAL, where one call often sets what the next one uses, such as the selected argument or the
// environment name, so the order of calls within a test matters. The last test depends on the
// command tail of the test process itself and skips under any other.
TEST(CommandLineSplitTest, QuotedArgumentsParameterAndOptions) {
  auto split = split_command_line("ABC \"D E\"");
  EXPECT_THAT(split.arguments, ElementsAre("ABC", "\"D E\""));
  EXPECT_EQ(split.mgprm, "");

  // Enclosing quotes stay on an argument while a doubled quote inside shrinks to one. The first
  // argument is quoted, so it also becomes the parameter; above, "D E" stood second and did not.
  split = split_command_line("  \"PARM \"\"Q\"\" X\"  X /CBL r100 s10000001 /ZEV \"my file.zev\"");
  EXPECT_THAT(split.arguments,
              ElementsAre("\"PARM \"Q\" X\"", "X", "/CBL", "r100", "s10000001", "/ZEV", "\"my file.zev\""));
  EXPECT_EQ(split.mgprm, "\"PARM \"Q\" X\"");
  // The option words run from /CBL up to /ZEV, and they remain in the argument list as well.
  EXPECT_EQ(split.gopt, "r100 s10000001");

  // The text after -CBL has 307 characters, and the result is cut to exactly the limit.
  split = split_command_line("X -CBL c5,noc " + std::string(300, 'r'));
  EXPECT_EQ(split.gopt.size(), runcore::kGoptBytes);
}

TEST(CommandLineSplitTest, BrokenQuotesVoidTheWholeLine) {
  // The three breaks are a quote never closed, text directly after a closing quote, and a final
  // doubled quote that reads as data and so leaves the argument open.
  for (const char* tail : {"A \"unterminated", "A \"closed\"X B", "\"a\"\""}) {
    auto split = split_command_line(tail);
    EXPECT_TRUE(split.arguments.empty()) << tail;
    EXPECT_EQ(split.mgprm, "") << tail;
    EXPECT_EQ(split.gopt, "") << tail;
  }
  EXPECT_THAT(runcore::option_words(" c1,,r2 s01 "), ElementsAre("c1", "r2", "s01"));
}

// Here the quotes are taken off the name, unlike in the argument list. An option following /ZEV is
// not taken as its name, and the lower-case spelling is not recognized.
TEST(CommandLineSplitTest, InitializationFileNamedAfterZev) {
  struct Case {
    const char* tail;
    const char* name;  // null: none
  } cases[] = {
      {"A /ZEV \"C:\\my dir\\RUN.ZEV\" B", "C:\\my dir\\RUN.ZEV"},
      {"-ZEV   run.zev /CBL r1", "run.zev"},
      {"/ZEV \"never closed", nullptr},
      {"/ZEV /CBL r1", nullptr},
      {"/ZEV", nullptr},
      {"/zev lower.zev", nullptr},
  };
  for (const auto& c : cases) {
    auto name = runcore::command_line_name(c.tail);
    EXPECT_EQ(name.has_value(), c.name != nullptr) << c.tail;
    if (name && c.name) {
      EXPECT_EQ(*name, c.name);
    }
  }
}

TEST(OptionLettersTest, CountsSwitchesAndSortSize) {
  // The digits after "s" are bits, the leftmost one highest: 10000001 is 0x81.
  OptionLetters letters = parse_option_letters({"r100", "s10000001"});
  EXPECT_EQ(letters.trace_count, 100u);
  EXPECT_EQ(letters.switches, 0x81);
  EXPECT_TRUE(letters.refused.empty());

  // Two options may share a word without a separator. 512k is 512 * 1024 = 524288, and "c0" gives
  // -1, which keeps it distinct from the 0 of "noc" below.
  letters = parse_option_letters({"c0smsize512k"});
  EXPECT_EQ(letters.check_count, -1);
  EXPECT_EQ(letters.sort_memory, 524288u);
  EXPECT_TRUE(letters.refused.empty());

  letters = parse_option_letters({"noc", "nor"});
  EXPECT_EQ(letters.check_count, 0);
  EXPECT_EQ(letters.trace_count, 0u);
}

TEST(OptionLettersTest, BadLettersAreReportedAndSkipped) {
  struct Case {
    const char* word;
    std::vector<std::string> refused;
  } cases[] = {
      {"c1234567", {"c"}},    {"r", {"r"}},           {"s101", {"s"}},
      {"smsize512", {"s"}},   {"smsizek", {"s", "k"}},     {"nox", {"n", "o", "x"}},
      {"C5", {"C", "5"}},     {"s111111111", {"s"}},  {"sx", {"s", "x"}},
  };
  // Parsing goes on after a refused letter, so one word can yield several entries: "nox" reports
  // each of its three letters.
  for (const auto& c : cases) {
    EXPECT_EQ(parse_option_letters({c.word}).refused, c.refused) << c.word;
  }
  // Being reported does not always mean having no effect. The short "s101" is filled with zeros on
  // the right, 10100000 or 0xA0, and "smsize512" still counts as kilobytes; "c1234567" sets
  // nothing.
  OptionLetters letters = parse_option_letters({"s101"});
  EXPECT_EQ(letters.switches, 0xA0);
  letters = parse_option_letters({"smsize512"});
  EXPECT_EQ(letters.sort_memory, 524288u);
  letters = parse_option_letters({"c1234567", "r7"});
  EXPECT_FALSE(letters.check_count.has_value());
  EXPECT_EQ(letters.trace_count, 7u);
}

TEST_F(ArgumentServiceTest, ArgumentsOfThisProcess) {
  load_with_command_line();
  std::string_view line = platform::os::process_command_line();
  // Drops the program name up to the first blank. Without a blank, find gives npos, the minimum is
  // the last index, and adding 1 yields an empty tail instead of an exception.
  auto split = split_command_line(line.substr(std::min(line.find(' '), line.size() - 1) + 1));
  int32_t count = -5;
  EXPECT_EQ(QTR1AENR(rcb_, 16, &count, 4), 0);
  EXPECT_EQ(count, static_cast<int32_t>(split.arguments.size()));
  int32_t result = 0;
  for (const auto& argument : split.arguments) {
    std::string item = accept(20, 200, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(item.substr(0, argument.size()), argument);
    // Only blanks may follow the argument in the 200-byte field.
    EXPECT_EQ(item.find_first_not_of(' ', argument.size()), std::string::npos);
  }
  std::string item = accept(20, 8, &result);
  EXPECT_EQ(result, -1) << "past the last argument";
  EXPECT_EQ(item, "########");
  // Argument 0 is the executable's file name.
  uint16_t number = 0;
  EXPECT_EQ(QTR1AENR(rcb_, 4, &number, 2), 0);
  // The field is exactly as long as the expected name, so no padding shows.
  item = accept(20, 13, &result);
  EXPECT_EQ(item, "runcore_tests");
}

TEST_F(ArgumentServiceTest, WithoutCommandLineServicesNothingIsGiven) {
  QTR1AENV(pcb_, OPTION_LOAD, nullptr, nullptr, 0, 0, 0, 0);
  int32_t count = -5;
  EXPECT_EQ(QTR1AENR(rcb_, 16, &count, 4), 0);
  // The call reports success yet leaves the count alone; the odd starting value makes that
  // visible.
  EXPECT_EQ(count, -5);
  int32_t result = 0;
  accept(20, 4, &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(QTR1AENR(rcb_, 99, nullptr, 0), -1);
}

TEST_F(ArgumentServiceTest, EnvironmentNameAndValue) {
  ScopedEnv variable("COBRT_T_VAR", nullptr);
  // The length of 14 includes three trailing blanks, which must not become part of the name. The
  // name stays selected for the reads and writes that follow.
  EXPECT_EQ(QTR1AENR(rcb_, 8, const_cast<char*>("COBRT_T_VAR   "), 14), 0);
  int32_t result = 0;
  EXPECT_EQ(accept(24, 6, &result), "      ");
  EXPECT_LT(result, 0) << "absent";
  EXPECT_EQ(QTR1AENR(rcb_, 12, const_cast<char*>("HELLO  "), 7), 32767);
  EXPECT_STREQ(getenv("COBRT_T_VAR"), "HELLO");
  EXPECT_EQ(accept(24, 7, &result), "HELLO  ");
  // The result is the length of the value, not of the seven-byte field it was padded to.
  EXPECT_EQ(result, 5);
  EXPECT_EQ(accept(24, 3, &result), "HEL");
  // A Unicode program sends and receives UTF-8.
  area_.code_set = CODE_SET_UNICODE;
  EXPECT_EQ(QTR1AENR(rcb_, 12, const_cast<char*>("\xC3\xA9t\xC3\xA9"), 5), 32767);
  EXPECT_EQ(accept(24, 6, &result), "\xC3\xA9t\xC3\xA9 ");
  // Five bytes hold three characters, and the result counts characters.
  EXPECT_EQ(result, 3);
}

TEST_F(ArgumentServiceTest, OptionLettersSetThePcbAndReportBadOnes) {
  ScopedEnv gopt("@GOPT", "r100 s10000001,smsize512k c7 Q");
  testing::internal::CaptureStderr();
  QTR1OPAL(pcb_, nullptr, nullptr);
  std::string output = testing::internal::GetCapturedStderr();
  EXPECT_EQ(pcb_->trace_count, 100u);
  EXPECT_EQ(pcb_->check_count, 7);
  EXPECT_EQ(pcb_->option_letter_flags & (PCB_LETTER_CHECK | PCB_LETTER_TRACE), PCB_LETTER_CHECK | PCB_LETTER_TRACE);
  EXPECT_EQ(pcb_->program_switches, 0x81);
  EXPECT_EQ(pcb_->sort_memory_size, 524288u);
  EXPECT_THAT(output, testing::HasSubstr("QTR0007I-W AN OPTION LETTER IS NOT VALID AND IS IGNORED. OPTION=Q"));
}

TEST_F(ArgumentServiceTest, MainProgramParameterFromMgprm) {
  pcb_->run_flags |= PCB_RUN_COMMAND_LINE;
  ENTRY_INFORMATION_BLOCK block{};
  block.parameter_flags = 0x01;
  block.code_set = CODE_SET_UNICODE;
  std::string long_value(150, 'P');
  struct Case {
    const char* mgprm;
    uintptr_t slot;
    std::string text;
  } cases[] = {
      {"\"HELLO WORLD\"", 5, "HELLO WORLD"},
      {"\"BIG\"", 1, "BIG"},  // the length high byte first
      {long_value.c_str(), 5, std::string(100, 'P')},
  };
  for (const auto& c : cases) {
    ScopedEnv mgprm("@MGPRM", c.mgprm);
    CBL_FRAME frame{};
    // On entry the slot holds a small number that selects the form of the length, 5 or 1 here;
    // after the call it holds the address of the record built.
    frame.main_parameter = c.slot;
    QTR1OPAL(pcb_, &frame, &block);
    auto* record = reinterpret_cast<uint8_t*>(frame.main_parameter);
    ASSERT_NE(record, nullptr);
    uint16_t length = 0;
    std::memcpy(&length, record, 2);
    // The high byte comes first, so the length 3 of "BIG" reads as 0x0300 on a little-endian
    // machine until the bytes are swapped.
    if (c.slot == 1) length = static_cast<uint16_t>((length >> 8) | (length << 8));
    EXPECT_EQ(length, c.text.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record + 2), length), c.text);
    // The record outlives QTR1OPAL, so the test frees it in each round.
    void* block_address = record;
    QTR1MEMO(pcb_, MEM_FREE, &block_address, 0);
  }
  // No parameter slot: nothing is built.
  CBL_FRAME frame{};
  QTR1OPAL(pcb_, &frame, &block);
  EXPECT_EQ(frame.main_parameter, 0u);
}

// Run by its own test entry with the command tail  X /CBL r100 s10000001
// (skipped when the tail is another).
TEST_F(ArgumentServiceTest, CommandLineOptionsOverTheInitializationFile) {
  std::string_view line = platform::os::process_command_line();
  std::string_view tail = line.substr(std::min(line.find(' '), line.size() - 1) + 1);
  if (tail != "X /CBL r100 s10000001") GTEST_SKIP() << "needs its own command line";
  ScopedEnv gopt("@GOPT", "c9");
  testing_support::TempDir dir;
  std::string path = dir.file("QRVAN85.ZEV");
  // The temporary stream closes at the end of this statement, so the line is in the file before
  // the load reads it.
  std::ofstream(path) << "@GOPT=c5\n";
  QTR1AENV(pcb_, OPTION_NAME_INITIALIZATION_FILE, path.data(), nullptr, static_cast<int32_t>(path.size()), 0, 0, 0);
  load_with_command_line();
  // The three sources carry different letters, c9 in the environment, c5 in the file and r100 on
  // the command line, so the text left shows which one won.
  EXPECT_STREQ(getenv("@GOPT"), "r100 s10000001");
  int32_t count = 0;
  QTR1AENR(rcb_, 16, &count, 4);
  EXPECT_EQ(count, 4);
  int32_t result = 0;
  EXPECT_EQ(accept(20, 4, &result), "X   ");
  EXPECT_EQ(accept(20, 4, &result), "/CBL");
  // Cleared first, so that a "c5" or "c9" still in effect would show up as 5 or 9.
  pcb_->check_count = 0;
  QTR1OPAL(pcb_, nullptr, nullptr);
  EXPECT_EQ(pcb_->trace_count, 100u);
  EXPECT_EQ(pcb_->program_switches, 0x81);
  EXPECT_EQ(pcb_->check_count, 0) << "the file's letters were replaced";
}

}  // namespace
