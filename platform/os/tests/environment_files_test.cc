/*
 * Runs the environment, file and code page helpers against the real process environment and a
 * temporary folder. The environment tests write a variable, then read it back singly, through one
 * visiting pass, from a child process or through the system's own calls. Scoped variables and
 * folders set the stage for a test and, being locals, are undone in reverse order. The environment
 * is shared by the whole process, so the tests keep to names of their own, apart from the code
 * page setting that steers the lead byte checks.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/os/processes/environment.h"
#include "platform/os/settings/settings.h"
#include "platform/os/files/file_path.h"
#include "platform/os/codepages/lead_bytes.h"
#include "platform/os/files/mapped_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace platform::os {
namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

TEST(EnvironmentTest, SetAndGetWithTheNamesTheSystemRefuses) {
  ScopedEnv restore("COBPLAT_TEST_VARIABLE", nullptr);
  EXPECT_FALSE(get_environment("COBPLAT_TEST_VARIABLE"));
  EXPECT_TRUE(set_environment("COBPLAT_TEST_VARIABLE", "a b"));
  EXPECT_EQ(get_environment("COBPLAT_TEST_VARIABLE"), "a b");
  // The view is 8 bytes long with a NUL after "cut". An environment entry is a NUL-terminated
  // string, so the value ends there and the call still succeeds.
  EXPECT_TRUE(set_environment("COBPLAT_TEST_VARIABLE", std::string_view("cut\0here", 8)));
  EXPECT_EQ(get_environment("COBPLAT_TEST_VARIABLE"), "cut");
  EXPECT_TRUE(set_environment("COBPLAT_TEST_VARIABLE", ""));
  EXPECT_EQ(get_environment("COBPLAT_TEST_VARIABLE"), "");
  // An entry is stored as NAME=value up to a NUL, so an empty name, or one holding "=" or a NUL,
  // cannot be stored and is refused.
  EXPECT_FALSE(set_environment("", "x"));
  EXPECT_FALSE(set_environment("A=B", "x"));
  EXPECT_FALSE(set_environment(std::string_view("A\0B", 3), "x"));
  // Readers and writers on several threads see whole values.
  std::thread writer([] {
    for (int i = 0; i < 2000; ++i) set_environment("COBPLAT_TEST_VARIABLE", i % 2 ? "odd-value" : "even");
  });
  for (int i = 0; i < 2000; ++i) {
    auto value = get_environment("COBPLAT_TEST_VARIABLE");
    // The empty value is allowed because the variable was left empty above and the reader may run
    // before the first write. The two written values differ in length, so a torn read would match
    // none of the three.
    ASSERT_TRUE(value == "" || value == "odd-value" || value == "even");
  }
  writer.join();
}

// What visit_environment hands over for `names`: (index, value), sorted.
template <size_t N>
std::vector<std::pair<size_t, std::string>> visited(const std::string_view (&names)[N]) {
  std::vector<std::pair<size_t, std::string>> seen;
  visit_environment(
      names, N,
      [](void* context, size_t index, std::string_view value) {
        // The callback captures nothing, so the result vector travels through the context pointer.
        // The value is copied, which keeps the result independent of how long the view lasts.
        static_cast<decltype(seen)*>(context)->emplace_back(index, std::string(value));
      },
      &seen);
  // The pass may report names in any order; sorting by index makes the result comparable.
  std::sort(seen.begin(), seen.end());
  return seen;
}

TEST(EnvironmentTest, VisitFindsEachSetNameOnceInOnePass) {
  // The value holds an "=" itself: only the first one in an entry ends the name.
  ScopedEnv set("COBPLAT_TEST_VISIT", "value=with equals");
  ScopedEnv empty("COBPLAT_TEST_VISIT_EMPTY", "");
  ScopedEnv unset("COBPLAT_TEST_VISIT_UNSET", nullptr);
  // This name begins with a searched name, and the next one ends with it. Neither may be taken for
  // it, since a match has to cover the whole name.
  ScopedEnv longer("COBPLAT_TEST_VISITED", "not a prefix match");
  ScopedEnv other("XCOBPLAT_TEST_VISIT", "x");
  using Seen = std::vector<std::pair<size_t, std::string>>;
  // Index 0 is unset, index 2 is empty and index 3 has a NUL after a name that is set, so none of
  // them is reported. Indexes 1 and 5 are the same name, and both get the value.
  const std::string_view names[] = {"COBPLAT_TEST_VISIT_UNSET", "COBPLAT_TEST_VISIT", "",
                                    std::string_view("COBPLAT_TEST_VISIT\0X", 20), "COBPLAT_TEST_VISIT_EMPTY",
                                    "COBPLAT_TEST_VISIT"};
  EXPECT_EQ(visited(names), (Seen{{1, "value=with equals"}, {4, ""}, {5, "value=with equals"}}));
  // Names of different first bytes.
  const std::string_view mixed[] = {"XCOBPLAT_TEST_VISIT", "COBPLAT_TEST_VISIT_EMPTY", "YCOBPLAT_UNSET"};
  EXPECT_EQ(visited(mixed), (Seen{{0, "x"}, {1, ""}}));
}

// A shell cannot export "@ZEV_..."; every lookup also takes the name
// without its "@", and the "@" form wins when both are set.
TEST(EnvironmentTest, SettingsAreFoundUnderTheirShellSpelling) {
  // An empty second column means there is no shell spelling. After one leading "@" the rest must
  // be a name a shell accepts: "@_A1" gives "_A1", while "@1ZEV" starts with a digit and "@ZEV-X"
  // holds a dash.
  struct Case {
    std::string_view name, shell;
  } cases[] = {{"@ZEV_JOBDATE", "ZEV_JOBDATE"}, {"@_A1", "_A1"},   {"@PrinterFontName", "PrinterFontName"},
               {"ZEV_JOBDATE", ""},             {"@", ""},         {"@1ZEV", ""},
               {"@@@QDI_DEBUG_MODE@@@", ""},    {"@ZEV-X", ""},    {"@ZEV X", ""}};
  for (const Case& c : cases) EXPECT_EQ(shell_spelling(c.name), c.shell) << c.name;

  ScopedEnv shell_only("COBPLAT_T_SHELL", "from the shell");
  ScopedEnv both_at("@COBPLAT_T_BOTH", "at form");
  ScopedEnv both_shell("COBPLAT_T_BOTH", "shell form");
  ScopedEnv neither("COBPLAT_T_NEITHER", nullptr);
  ScopedEnv neither_at("@COBPLAT_T_NEITHER", nullptr);
  EXPECT_EQ(get_environment("@COBPLAT_T_SHELL"), "from the shell");
  EXPECT_EQ(get_environment("@COBPLAT_T_BOTH"), "at form");
  EXPECT_FALSE(get_environment("@COBPLAT_T_NEITHER"));
  EXPECT_FALSE(get_environment("COBPLAT_T_SHELL_")) << "only a leading @ is dropped";
  EXPECT_EQ(environment_value("@COBPLAT_T_SHELL"), "from the shell");
  EXPECT_EQ(environment_value("@COBPLAT_T_BOTH"), "at form");

  using Seen = std::vector<std::pair<size_t, std::string>>;
  const std::string_view names[] = {"@COBPLAT_T_NEITHER", "@COBPLAT_T_BOTH", "@COBPLAT_T_SHELL", "COBPLAT_T_BOTH"};
  // Index 3 asks for the plain name and gets that variable's own value, although the "@" form,
  // asked for at index 1, is set too.
  EXPECT_EQ(visited(names), (Seen{{1, "at form"}, {2, "from the shell"}, {3, "shell form"}}));
}

TEST(EnvironmentTest, SetAllAsOneAfterTheOtherAndSeenByChildren) {
  ScopedEnv first("COBPLAT_TEST_ALL_1", "old");
  ScopedEnv second("COBPLAT_TEST_ALL_2", nullptr);
  ScopedEnv third("COBPLAT_TEST_ALL_3", nullptr);
  // Gives the position of a variable in the environment array, or the number of entries when it is
  // absent. The "=" is part of the comparison so that a longer name does not match.
  auto place = [](const char* name) {
    size_t index = 0;
    for (char** entry = environ; *entry != nullptr; ++entry, ++index) {
      if (std::string_view(*entry).starts_with(std::string(name) + "=")) return index;
    }
    return index;
  };
  size_t first_place = place("COBPLAT_TEST_ALL_1");
  // One name comes twice, one is already set and one value is cut at its NUL, so a single call
  // covers the cases that setting them one by one would meet.
  std::vector<EnvironmentVariable> variables = {{"COBPLAT_TEST_ALL_2", "a"},
                                                {"COBPLAT_TEST_ALL_1", "new"},
                                                {"COBPLAT_TEST_ALL_2", "b"},
                                                {"COBPLAT_TEST_ALL_3", std::string("cut\0here", 8)}};
  // The result is the index of the first refused entry; the full count, here 4, means that all
  // were set.
  EXPECT_EQ(set_environment_all(variables), variables.size());
  EXPECT_EQ(get_environment("COBPLAT_TEST_ALL_1"), "new");
  EXPECT_EQ(place("COBPLAT_TEST_ALL_1"), first_place) << "a variable already set keeps its place";
  EXPECT_EQ(get_environment("COBPLAT_TEST_ALL_2"), "b") << "the later one wins";
  EXPECT_EQ(get_environment("COBPLAT_TEST_ALL_3"), "cut");
  // A child inherits them; the system's own calls go on working after.
  FILE* child = popen("echo \"$COBPLAT_TEST_ALL_1 $COBPLAT_TEST_ALL_2\"", "r");
  ASSERT_NE(child, nullptr);
  char line[64] = {};
  EXPECT_NE(std::fgets(line, sizeof line, child), nullptr);
  pclose(child);
  EXPECT_STREQ(line, "new b\n");
  // After the batch call, a single set and the C library's unsetenv must still work on the
  // environment array it left behind.
  EXPECT_TRUE(set_environment("COBPLAT_TEST_ALL_2", "c"));
  EXPECT_EQ(get_environment("COBPLAT_TEST_ALL_2"), "c");
  unsetenv("COBPLAT_TEST_ALL_3");
  EXPECT_FALSE(get_environment("COBPLAT_TEST_ALL_3"));

  // A refused name sets nothing and is named by its index.
  EXPECT_EQ(set_environment_all({{"COBPLAT_TEST_ALL_1", "never"}, {"BAD=NAME", "x"}}), 1u);
  // Entry 0 was valid, yet it keeps its old value because entry 1 was refused.
  EXPECT_EQ(get_environment("COBPLAT_TEST_ALL_1"), "new");
}

TEST(MappedFileTest, MapsWholeFilesAndTellsMissingFromUnreadable) {
  TempDir dir;
  std::string path = dir.file("data.txt");
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // it is mapped.
  std::ofstream(path, std::ios::binary) << "[S]\nK=V\n";
  std::unique_ptr<MappedFile> file;
  ASSERT_EQ(MappedFile::open(path, file), MapStatus::kMapped);
  EXPECT_EQ(file->bytes(), "[S]\nK=V\n");
  std::ofstream(dir.file("empty"), std::ios::binary);
  // The system refuses to map zero bytes, so an empty file is a case of its own: it opens with
  // success and has no bytes.
  ASSERT_EQ(MappedFile::open(dir.file("empty"), file), MapStatus::kMapped);
  EXPECT_TRUE(file->bytes().empty());
  EXPECT_EQ(MappedFile::open(dir.file("absent"), file), MapStatus::kNotFound);
  // A missing parent folder counts as not found, just like a missing file. A folder given as the
  // file exists, so that is a failure instead.
  EXPECT_EQ(MappedFile::open(dir.file("absent/deeper"), file), MapStatus::kNotFound);
  EXPECT_EQ(MappedFile::open(dir.path().string(), file), MapStatus::kFailed);
  EXPECT_EQ(file, nullptr);
  EXPECT_TRUE(file_readable(path));
  EXPECT_FALSE(file_readable(dir.file("absent")));
  EXPECT_FALSE(file_readable(dir.path().string()));
}

TEST(FilePathTest, AbsoluteNamesAndSeparators) {
  EXPECT_TRUE(absolute_path("\\DIR\\FILE"));
  EXPECT_TRUE(absolute_path("/dir/file"));
  // A drive letter makes a name absolute even without a separator after the colon.
  EXPECT_TRUE(absolute_path("C:FILE"));
  EXPECT_FALSE(absolute_path("DIR\\FILE"));
  EXPECT_FALSE(absolute_path(""));
  EXPECT_EQ(native_path("..\\DIR\\FILE.INF"), "../DIR/FILE.INF");
}

TEST(LeadBytesTest, ShiftJisLeadBytes) {
  ScopedEnv page("COBPLAT_ANSI_CODEPAGE", "932");
  // The values are the ends of the two lead byte ranges, 0x81 to 0x9F and 0xE0 to 0xFC. The next
  // line takes bytes outside them, such as 0xA1 and 0xDF, which are single-byte katakana.
  for (unsigned b : {0x81u, 0x9Fu, 0xE0u, 0xFCu}) EXPECT_TRUE(ansi_lead_byte(static_cast<unsigned char>(b))) << b;
  for (unsigned b : {0x41u, 0x5Du, 0x80u, 0xA1u, 0xDFu}) EXPECT_FALSE(ansi_lead_byte(static_cast<unsigned char>(b))) << b;
  {
    // The inner scope changes the page between calls, so an answer remembered for 932 must not be
    // given for 1252.
    ScopedEnv western("COBPLAT_ANSI_CODEPAGE", "1252");
    EXPECT_FALSE(ansi_lead_byte(0x81));
  }
  // Back to the first value (the C library's own string for it again).
  EXPECT_TRUE(ansi_lead_byte(0x81));
  ScopedEnv none("COBPLAT_ANSI_CODEPAGE", nullptr);
  EXPECT_TRUE(ansi_lead_byte(0x81));  // the default, 932
  ScopedEnv western("COBPLAT_ANSI_CODEPAGE", "1252");
  EXPECT_FALSE(ansi_lead_byte(0x81));
}

}  // namespace
}  // namespace platform::os
