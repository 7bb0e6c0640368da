// Loading runtime initialization files: the in-memory form of each fixture,
// the same values the runtime's own option load reads from it, and the
// messages of files that cannot be loaded.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/tests/option_load_test.h"
#include "setup/envsetup/file/initialization_file.h"
#include "setup/envsetup/tests/initialization_file_support.h"

namespace {

using envsetup::RuntimeInitializationFile;
using envsetup::ZevSection;
using envsetup_test::read_bytes;
using envsetup_test::SetupFiles;
using envsetup_test::utf16;
using envsetup_test::write_bytes;

// Text that cannot be converted becomes "?", so a comparison fails with a readable value instead
// of the test stopping.
std::string utf8(const std::u16string& text) { return platform::os::utf16_to_utf8(text).value_or("?"); }

// Uses the stored text of an entry, in which the blanks around name and value are gone: "  key = a
// value " is listed as "key=a value". The order of the entries is kept, so comparisons also check
// order.
std::vector<std::string> lines_of(const ZevSection& section) {
  std::vector<std::string> lines;
  for (const auto& entry : section.entries) lines.push_back(utf8(entry.text));
  return lines;
}

// Compares the name exactly, case included, and gives null when there is none. The pointer leads
// into the file's own list and is good only while that list is left unchanged, so not across
// another load.
const ZevSection* section_named(const RuntimeInitializationFile& file, std::u16string_view name) {
  for (const auto& section : file.sections) {
    if (section.name == name) return &section;
  }
  return nullptr;
}

// Shift-JIS: "ゾ" ends in "]", "表" in "\".
const std::string kAnsiFixture =
    "; options\r\n"
    "  key = a value \r\n"
    "A=1\r\n"
    "a=2\r\n"
    "empty=\r\n"
    "=nothing\r\n"
    "no equal sign\r\n"
    "\x95\x5C=\x83\x5D\r\n"
    "[ MAIN ]\r\n"
    "section_value = -x\r\n"
    "[\x83\x5D\n"
    "lost=1\n"
    "[Other]   trailing text\r"
    "o=1\r"
    "[main]\r\n"
    "late=1\r\n"
    "\x1A";

// Mixes CR LF and plain LF line ends. Like the fixture above, it needs a MAIN section, which the
// comparison with the runtime looks up in both.
const std::string kUtf8Fixture =
    "\xEF\xBB\xBF"
    "name=\xC3\xA9t\xC3\xA9\r\n"
    "[MAIN]\n"
    "section_name=\xE8\xA1\xA8\n";

TEST(InitializationFileLoad, ReadsSectionsAndEntriesByTheSyntax) {
  SetupFiles files;
  write_bytes(files.file, kAnsiFixture);
  RuntimeInitializationFile file;
  ASSERT_EQ(envsetup::yZevLoad(utf16(files.file), file), 0);
  EXPECT_EQ(file.codePage, envsetup::kAnsiFile);
  // Four entries remain. "a=2" repeats the name of "A=1" in other case and the first one counts;
  // "=nothing" has no name, and "no equal sign" defines nothing. The second bytes of the Shift-JIS
  // pair are neither an escape nor a bracket, so that line comes out whole.
  EXPECT_EQ(lines_of(file.common),
            (std::vector<std::string>{"key=a value", "A=1", "empty=", "\xE8\xA1\xA8=\xE3\x82\xBE"}))
      << "a name with an empty value is an entry, as programs get it";
  // MAIN and Other. The header without a closing bracket opens no section, and its "lost=1" does
  // not fall to MAIN either. The later "[main]" has the name of the first in other case, so it
  // adds neither a section nor its "late=1".
  ASSERT_EQ(file.sections.size(), 2u);
  const ZevSection* main = section_named(file, u"MAIN");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(lines_of(*main), (std::vector<std::string>{"section_value=-x"}));
  const ZevSection* other = section_named(file, u"Other");
  ASSERT_NE(other, nullptr);
  // The text after the closing bracket is not part of the name, and a lone CR ends both the header
  // and the entry.
  EXPECT_EQ(lines_of(*other), (std::vector<std::string>{"o=1"}));
  for (const auto& entry : file.common.entries) EXPECT_EQ(entry.inFile, 1);
  EXPECT_EQ(files.shown(), "");
}

TEST(InitializationFileLoad, ReadsUtf8FilesAfterTheirMark) {
  SetupFiles files;
  write_bytes(files.file, kUtf8Fixture);
  RuntimeInitializationFile file;
  ASSERT_EQ(envsetup::yZevLoad(utf16(files.file), file), 0);
  EXPECT_EQ(file.codePage, envsetup::kUtf8File);
  EXPECT_EQ(lines_of(file.common), (std::vector<std::string>{"name=\xC3\xA9t\xC3\xA9"}));
  ASSERT_NE(section_named(file, u"MAIN"), nullptr);
  EXPECT_EQ(lines_of(*section_named(file, u"MAIN")), (std::vector<std::string>{"section_name=\xE8\xA1\xA8"}));

  // The same object is loaded a second time, so the empty list below also shows that a load drops
  // the entries of the one before.
  write_bytes(files.file, "\xEF\xBB\xBF");
  ASSERT_EQ(envsetup::yZevLoad(utf16(files.file), file), 0);
  EXPECT_EQ(file.codePage, envsetup::kUtf8File);
  EXPECT_TRUE(file.common.entries.empty());
}

// The runtime's option load reads the common section and the section of the
// run unit's first program ("MAIN") into the environment: every value the
// setup tool shows for those sections is the value a program gets.
class RuntimeAgreement : public OptionLoadTest, public testing::WithParamInterface<std::string> {};

// Gives the same bytes to both readers, then goes from the tool's entries to the environment and
// compares value by value. It relies on the section name MAIN and on entry names that getenv can
// find in UTF-8.
TEST_P(RuntimeAgreement, BothReadTheSameValues) {
  SetupFiles files;
  write_bytes(files.file, GetParam());
  RuntimeInitializationFile file;
  ASSERT_EQ(envsetup::yZevLoad(utf16(files.file), file), 0);
  pcb_->single_thread = 1;  // the program's section applies
  load(GetParam());
  std::vector<const ZevSection*> applied = {&file.common, section_named(file, u"MAIN")};
  for (const ZevSection* section : applied) {
    // Stops here if MAIN was not found, before the null pointer is used.
    ASSERT_NE(section, nullptr);
    for (const auto& entry : section->entries) {
      const char* value = std::getenv(utf8(entry.name).c_str());
      // Must be an ASSERT, since comparing a null pointer with a string is undefined. An entry
      // such as "empty=" passes it: the variable has to exist with an empty value, not be absent.
      ASSERT_NE(value, nullptr) << utf8(entry.name);
      EXPECT_EQ(value, utf8(entry.value)) << utf8(entry.name);
    }
  }
}

// The parameter is a whole file and gives no usable test name, so the name comes from the index.
// The names must follow the order of the values: 0 is the Shift-JIS fixture.
INSTANTIATE_TEST_SUITE_P(Fixtures, RuntimeAgreement, testing::Values(kAnsiFixture, kUtf8Fixture),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.index == 0 ? std::string("ShiftJis") : std::string("Utf8");
                         });

TEST(InitializationFileLoad, RefusesFilesItCannotRead) {
  struct Refused {
    std::string bytes;
    const char* message;
  };
  // The first three rows begin with a UTF-16 or UTF-32 mark and give their length because of the
  // zero bytes. The last two break off inside a character: 0xC3 needs a second UTF-8 byte but
  // meets the line end, and 0x83 is a first Shift-JIS byte at the end of the file. Both get the
  // same message, whichever encoding is at fault.
  const Refused refused[] = {
      {std::string("\xFF\xFE" "a\0", 4), "The character-code not supported was detected."},
      {std::string("\xFE\xFF\0a", 4), "The character-code not supported was detected."},
      {std::string("\0\0\xFE\xFF", 4), "The character-code not supported was detected."},
      {"\xEF\xBB\xBF" "a=\xC3\r\n", "Unicode character was specified."},
      {"a=1\r\nb=\x83", "Unicode character was specified."},
  };
  for (const auto& file_bytes : refused) {
    // Made anew for each row, so the message found below can only come from this row's load.
    SetupFiles files;
    write_bytes(files.file, file_bytes.bytes);
    RuntimeInitializationFile file;
    EXPECT_EQ(envsetup::yZevLoad(utf16(files.file), file), -1);
    EXPECT_EQ(file.codePage, envsetup::kNoFile);
    EXPECT_NE(files.shown().find(file_bytes.message), std::string::npos) << file_bytes.message;
    EXPECT_EQ(read_bytes(files.file), file_bytes.bytes);
  }
}

TEST(InitializationFileLoad, AMissingFileIsCreatedOnlyAtTheFirstEdit) {
  // A button of the question shown for a missing file, with what the load returns and the code
  // page it settles on.
  struct Answer {
    const char* button;
    int result;
    int32_t code_page;
  };
  for (const Answer& answer : {Answer{"YES", 0, envsetup::kAnsiFile}, Answer{"NO", 0, envsetup::kUtf8File},
                               Answer{"CANCEL", -1, envsetup::kNoFile}}) {
    SetupFiles files;
    // The question is answered from this variable, so it must be set before the load.
    testing_support::ScopedEnv choose("COBPLAT_MSGBOX_ANSWER", answer.button);
    RuntimeInitializationFile file;
    EXPECT_EQ(envsetup::yZevLoad(utf16(files.file), file), answer.result);
    EXPECT_EQ(file.codePage, answer.code_page);
    // Holds for all three answers: even after YES the load writes nothing.
    EXPECT_FALSE(std::filesystem::exists(files.file));
    EXPECT_NE(files.shown().find("Determination of character-code|warning|normal|There is not specified file."),
              std::string::npos);
    if (answer.result == 0) {
      // The code page from the load has to be passed on, because the choice is recorded nowhere
      // else while the file does not exist. After NO the edit starts the new file with the UTF-8
      // mark, after YES it does not.
      ASSERT_EQ(envsetup::yZevEdit(utf16(files.file), file.codePage, "", "@GOPT", "x", envsetup::ZevEditMode::SET),
                0);
      EXPECT_EQ(read_bytes(files.file), answer.code_page == envsetup::kUtf8File ? "\xEF\xBB\xBF@GOPT=x\r\n"
                                                                                   : "@GOPT=x\r\n");
    }
  }
}

TEST(InitializationFileLoad, LongLinesLoadWhole) {
  SetupFiles files;
  std::string value(100000, 'v');
  // Two long lines of different kinds: a value of 100000 characters, and 100000 blanks ahead of a
  // short entry that ends the file without a line end. A fixed line buffer would split either one,
  // and the count of two entries would be off.
  write_bytes(files.file, "long=" + value + "\r\n" + std::string(100000, ' ') + "b=1");
  RuntimeInitializationFile file;
  ASSERT_EQ(envsetup::yZevLoad(utf16(files.file), file), 0);
  ASSERT_EQ(file.common.entries.size(), 2u);
  EXPECT_EQ(file.common.entries[0].value.size(), value.size());
}

// Damaged files: a load either succeeds or shows a message; an edit either
// rewrites the file with its line or shows a message and leaves it alone.
TEST(InitializationFileLoad, DamagedFilesAreLoadedOrRefusedAndNeverHalfWritten) {
  // A fixed seed, and remainders instead of the library's distributions, whose results may differ
  // between implementations. The damage is thus the same on every run and platform, and a failing
  // round can be repeated.
  std::mt19937 random(20261218);
  const std::string seeds[] = {kAnsiFixture, kUtf8Fixture};
  const char damage[] = {'\xFF', '\xFE', '\xEF', '\xBB', '\xBF', '\x83', '\x1A', '\0', '[', ']', '=', '\r', '\n',
                         ';', ' '};
  for (int round = 0; round < 300; ++round) {
    SetupFiles files;
    std::string bytes = seeds[round % 2];
    // Runs down to 0 inclusive, so a file gets one to four changes: a remainder of 2 gives three.
    for (int change = random() % 4; change >= 0; --change) {
      // One more than the size, so a byte can also be added at the very end. Nothing can be erased
      // there, and the next line then inserts instead.
      size_t at = random() % (bytes.size() + 1);
      if (random() % 3 == 0 && at < bytes.size()) bytes.erase(at, 1);
      else bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), damage[random() % sizeof damage]);
    }
    write_bytes(files.file, bytes);
    RuntimeInitializationFile file;
    int loaded = envsetup::yZevLoad(utf16(files.file), file);
    EXPECT_TRUE(loaded == 0 || !files.shown().empty());
    // A refused load leaves kNoFile, so the edit is then tried with the ANSI code page and must
    // cope with the damage by itself.
    int32_t code_page = loaded == 0 ? file.codePage : envsetup::kAnsiFile;
    int edited = envsetup::yZevEdit(utf16(files.file), code_page, "MAIN", "@GOPT", "-y", envsetup::ZevEditMode::SET);
    std::string after = read_bytes(files.file);
    if (edited == 0) {
      EXPECT_NE(after.find("@GOPT=-y\r\n"), std::string::npos);
    } else {
      EXPECT_EQ(after, bytes);
      EXPECT_FALSE(files.shown().empty());
    }
  }
}

}  // namespace
