// The setting, the command template and the cutting of texts.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/faulthook/fault/utf8_text.h"
#include "diagnostics/faulthook/launch/tool_command.h"
#include "diagnostics/faulthook/setting/jit_setting.h"

namespace faulthook {
namespace {

struct SettingCase {
  const char* text;
  ErrorKind kind;
  bool invalid;
  const char* server;
  const char* tool;
  const char* arguments;
};

TEST(JitSettingTest, SplitsKindServerToolAndArguments) {
  const SettingCase cases[] = {
      {"no", ErrorKind::kNone, false, "", "ZIVE", ""},
      {"ALLERR", ErrorKind::kAll, false, "", "ZIVE", ""},
      {"ALLERR,", ErrorKind::kAll, false, "", "ZIVE", ""},
      {"  cblerr ,  zive ", ErrorKind::kCobolOnly, false, "", "ZIVE", ""},
      {"APLERR,test", ErrorKind::kApplicationOnly, false, "", "TEST", ""},
      {",TEST -a b", ErrorKind::kAll, false, "", "TEST", "-a b"},
      {"ALLERR,host.example/TEST  -x \"y z\"", ErrorKind::kAll, false, "host.example", "TEST", "-x \"y z\""},
      {"ALLERR,TEST\t\targ", ErrorKind::kAll, false, "", "TEST", "arg"},
      {"SOMEERR,TEST", ErrorKind::kAll, true, "", "TEST", ""},
      {"ALLERR,host/", ErrorKind::kAll, false, "host", "", ""},
      {"   ", ErrorKind::kAll, false, "", "ZIVE", ""},
  };
  for (const SettingCase& c : cases) {
    JitSetting setting = parse_jit_setting(c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(setting.kind, c.kind);
    EXPECT_EQ(setting.invalid_kind, c.invalid);
    EXPECT_EQ(setting.server, c.server);
    EXPECT_EQ(setting.tool, c.tool);
    EXPECT_EQ(setting.arguments, c.arguments);
  }
}

TEST(JitSettingTest, CutsAnOverlongTextAtItsCapacity) {
  std::string text = "ALLERR,TEST " + std::string(6000, 'a');
  EXPECT_EQ(parse_jit_setting(text).arguments.size(), kSettingBytes - 12);
}

std::string words_of(const ToolCommand& command) {
  std::string joined;
  for (size_t i = 0; i < command.count; ++i) joined += "[" + std::string(command.argv[i]) + "]";
  return joined;
}

TEST(ToolCommandTest, SubstitutesPlaceholdersInOrderAndSplitsIntoWords) {
  const struct {
    const char* pattern;
    const char* words;
  } cases[] = {
      {"\"/opt/my tools/dbgfront\" -p %lu -v %lu %s %s", "[/opt/my tools/dbgfront][-p][42][-v][7][-a][b][/bin/app x]"},
      {"tool -e %lu", "[tool][-e][42]"},
      {"tool %d%% %u", "[tool][42%][7]"},
      // Conversions a printf would act on are text here; values go in order.
      {"tool %n %x %p %s%s%s%s", "[tool][%n][%x][%p][427-a][b/bin/app x]"},
  };
  CommandValues values{42, 7, "-a b", "\"/bin/app x\""};
  for (const auto& c : cases) {
    ToolCommand command;
    ASSERT_TRUE(build_tool_command(c.pattern, values, command)) << c.pattern;
    EXPECT_EQ(words_of(command), c.words) << c.pattern;
  }
}

// For a program that reads its line as one text, the words after its own
// keep their quotes: a quoted value is told from a switch by them.
TEST(ToolCommandTest, KeptQuotesStayInEveryWordButTheProgramsOwn) {
  CommandValues values{42, 7, "-r \"/t\" -o \"/my dumps\"", ""};
  ToolCommand command;
  ASSERT_TRUE(build_tool_command("\"/opt/my tools/faultreport\" -p %lu -e %lu %s", values, command, Quotes::kKept));
  EXPECT_EQ(words_of(command), "[/opt/my tools/faultreport][-p][42][-e][7][-r][\"/t\"][-o][\"/my dumps\"]");
}

TEST(ToolCommandTest, RefusesAnEmptyOrOverlongCommand) {
  ToolCommand command;
  std::string long_arguments(kCommandBytes, 'a');
  CommandValues values{1, 2, long_arguments.c_str(), ""};
  EXPECT_FALSE(build_tool_command("tool %lu %lu %s", values, command));
  CommandValues empty{1, 2, "", ""};
  EXPECT_FALSE(build_tool_command("  \t ", empty, command));
  std::string many;
  for (size_t i = 0; i <= kMaxWords; ++i) many += "w ";
  EXPECT_FALSE(build_tool_command(many.c_str(), empty, command));
}

TEST(Utf8CutTest, EndsOnAWholeCharacter) {
  std::string text = "ab\xE3\x81\x82";  // "ab" and a three-byte character
  EXPECT_EQ(utf8_cut(text, 5), text);
  EXPECT_EQ(utf8_cut(text, 4), "ab");
  EXPECT_EQ(utf8_cut(text, 3), "ab");
  char out[4];
  copy_utf8_cut(text, out, sizeof out);
  EXPECT_STREQ(out, "ab");
}

}  // namespace
}  // namespace faulthook
