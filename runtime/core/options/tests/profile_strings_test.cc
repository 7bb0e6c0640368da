#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "runtime/core/tests/core_test_fixture.h"
#include "platform/os/libraries/dynamic_library.h"
#include "testing/child_exit.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

class ProfileStringsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    pcb_->vector.QTR1GRCB(GRCB_GET);
  }
  void TearDown() override {
    pcb_->vector.QTR1GRCB(GRCB_FREE);
    CoreTest::TearDown();
  }

  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = dir_.file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // The value read through QTR1GPPS, or "<n>" for a result n below 1.
  std::string read(const std::string& file, const char* section, const char* key, int32_t flags = 0,
                   int32_t size = 64) {
    std::string buffer(static_cast<size_t>(size), '#');
    int32_t result = QTR1GPPS(pcb_, section, key, buffer.data(), size, file.c_str(), flags);
    if (result < 1) return "<" + std::to_string(result) + ">";
    return buffer.substr(0, static_cast<size_t>(result));
  }

  TempDir dir_;
  ScopedEnv code_page_{"COBPLAT_ANSI_CODEPAGE", "932"};
};

using ProfileStringsDeathTest = ProfileStringsTest;

constexpr const char* kPrintInformation =
    "  ; print settings\r\n"
    "\r\n"
    "[PrintInformation]\r\n"
    "PRTOUT = LPT1 \t \r\n"
    "  STREAM=\t \r\n"
    "DocumentName = \"Monthly report\"\r\n"
    "NoEquals\r\n"
    "PRTOUT = second\r\n"
    "[printinformation]\r\n"
    "Lower = 1\r\n"
    "[  Font1  ]\n"
    "FontName = Gothic\n"
    "PRTOUT = other\n"
    "Style=Bold";

TEST_F(ProfileStringsTest, FindsTheKeyOfTheSectionAskedFor) {
  std::string file = write("print.inf", kPrintInformation);
  struct Case {
    const char* section;
    const char* key;
    int32_t flags, size;
    std::string expected;
  } cases[] = {
      {"PrintInformation", "PRTOUT", 0, 64, "LPT1"},       // the first line of a key wins
      {"Font1", "PRTOUT", 0, 64, "other"},                 // the section decides
      {"PrintInformation", "STREAM", 0, 64, "<0>"},        // only blanks after "="
      {"PrintInformation", "DocumentName", 0, 64, "\"Monthly report\""},
      {"PrintInformation", "DocumentName", 0, 8, "\"Monthly"},  // cut to the buffer
      {"Font1", "Style", 0, 64, "Bold"},                   // last line without a line end
      {"PRINTINFORMATION", "PRTOUT", 0, 64, "<-2>"},       // exact by default
      {"PRINTINFORMATION", "prtout", PROFILE_SECTION_ANY_CASE | PROFILE_KEY_ANY_CASE, 64, "LPT1"},
      {"PrintInformation", "prtout", PROFILE_SECTION_ANY_CASE, 64, "<-4>"},
      {"PrintInformation", "Lower", 0, 64, "<-4>"},        // the next header ends the section
      {"PrintInformation", "NoEquals", 0, 64, "<-4>"},
      {"PrintInformation", "FontName", 0, 64, "<-4>"},
      {"Missing", "PRTOUT", 0, 64, "<-2>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(file, c.section, c.key, c.flags, c.size), c.expected) << c.section << "/" << c.key;
  }
  EXPECT_EQ(read(dir_.file("absent.inf"), "PrintInformation", "PRTOUT"), "<-3>");
  EXPECT_EQ(read(dir_.path().string(), "PrintInformation", "PRTOUT"), "<-1>") << "a folder cannot be mapped";
}

TEST_F(ProfileStringsTest, BadArgumentsAndTheEndOfTheFile) {
  std::string file = write("end.inf", "[S]\nK1=\nK2 =   ");
  EXPECT_EQ(read(file, "S", "K1"), "<0>");
  EXPECT_EQ(read(file, "S", "K2"), "<-1>") << "blanks up to the end of the file";
  EXPECT_EQ(read(file, "", "K1"), "<-1>");
  EXPECT_EQ(read(file, "S", ""), "<-1>");
  EXPECT_EQ(read(file, std::string(4096, 'S').c_str(), "K1"), "<-1>");
  EXPECT_EQ(read(file, "S", "K1", 0, 0), "<-1>");
  char buffer[8];
  EXPECT_EQ(QTR1GPPS(pcb_, nullptr, "K1", buffer, 8, file.c_str(), 0), -1);
  EXPECT_EQ(QTR1GPPS(pcb_, "S", "K1", nullptr, 8, file.c_str(), 0), -1);
  EXPECT_EQ(QTR1GPPS(pcb_, "S", "K1", buffer, 8, nullptr, 0), -1);
  EXPECT_EQ(read(write("empty.inf", ""), "S", "K1"), "<-2>");
}

TEST_F(ProfileStringsTest, DoubleByteAndUtf8Files) {
  // "[ゾーン]" in Shift-JIS: the second byte of ゾ (0x83 0x5D) is "]".
  std::string sjis = write("sjis.inf", "[\x83\x5D\x81\x5B\x83\x93]\r\nName=\x93\xFA\x96\x7B\r\n");
  EXPECT_EQ(read(sjis, "\x83\x5D\x81\x5B\x83\x93", "Name"), "\x93\xFA\x96\x7B");
  // UTF-8 after its mark: converted for the ANSI caller, and in UTF-16 for the wide one.
  std::string utf8 = write("utf8.inf", "\xEF\xBB\xBF[Server]\nUser = \xE6\x97\xA5\xE6\x9C\xAC\n");
  EXPECT_EQ(read(utf8, "server", "USER", 3), "\x93\xFA\x96\x7B");
  std::u16string wide_file(utf8.begin(), utf8.end());
  char16_t buffer[8];
  EXPECT_EQ(QTR1GPPW(pcb_, u"Server", u"User", buffer, sizeof buffer, wide_file.c_str(), 0), 2);
  EXPECT_EQ(std::u16string(buffer, 2), u"日本");
  EXPECT_EQ(QTR1GPPW(pcb_, u"Server", u"User", buffer, 2, wide_file.c_str(), 0), 1) << "a buffer of one unit";
  // QTR1GPPS with a UTF-16 file name.
  std::string ansi_buffer(8, '#');
  EXPECT_EQ(QTR1GPPS(pcb_, "Server", "User", ansi_buffer.data(), 8, wide_file.c_str(), PROFILE_FILE_WIDE), 4);
}

TEST_F(ProfileStringsTest, RelativeNamesAreLookedForBesideTheProgram) {
  std::string name = "profile-test-" + std::to_string(getpid()) + ".inf";
  std::string beside = platform::os::module_folder(nullptr) + name;
  std::ofstream(beside, std::ios::binary) << "[S]\nK=beside\n";
  std::string here = write(name, "[S]\nK=current\n");
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  std::string found = read(name, "S", "K");
  ASSERT_EQ(chdir(previous), 0);
  std::remove(beside.c_str());
  EXPECT_EQ(found, "beside");
}

TEST_F(ProfileStringsDeathTest, Utf16FilesAndMissingRunUnitsEndTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing_support::end_forked_children_at_once();
  std::string file = write("wide.inf", std::string("\xFF\xFE[\0S\0]\0", 8));
  EXPECT_EXIT(read(file, "S", "K"), testing::ExitedWithCode(255), "QTR0061I-U .*wide.inf");
  pcb_->vector.QTR1GRCB(GRCB_FREE);
  EXPECT_EXIT(read(file, "S", "K"), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  pcb_->vector.QTR1GRCB(GRCB_GET);
}

}  // namespace
