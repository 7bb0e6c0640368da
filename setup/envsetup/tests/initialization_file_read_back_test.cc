// Files the setup tool has edited, read back by the runtime's own option
// service: every entry the setup tool shows for the common section, the
// program's section and the program's entry section is the value the
// service holds in the matching table, and an entry the tool removed is in
// none. The file is written in Shift-JIS and in UTF-8 with its mark.

#include <gtest/gtest.h>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/tests/option_load_test.h"
#include "setup/envsetup/file/initialization_file.h"
#include "setup/envsetup/tests/initialization_file_support.h"

namespace {

using envsetup::RuntimeInitializationFile;
using envsetup::ZevEditMode;
using envsetup::ZevSection;
using envsetup_test::read_bytes;
using envsetup_test::SetupFiles;
using envsetup_test::utf16;
using envsetup_test::write_bytes;

// UTF-8 text as bytes of the file's encoding.
std::string in_file_code(int32_t code_page, const std::string& text) {
  if (code_page == envsetup::kUtf8File) return text;
  auto wide = platform::os::utf8_to_utf16(text);
  auto ansi = wide ? platform::os::utf16_to_ansi(*wide) : std::nullopt;
  EXPECT_TRUE(ansi.has_value()) << text;
  return ansi.value_or("?");
}

std::string as_utf8(const std::u16string& text) { return platform::os::utf16_to_utf8(text).value_or("?"); }

// A file a user kept by hand before the tool edited it: a comment, blanks
// around names and values, a name of other case, a header with blanks and a
// lone CR, an entry without value, another section.
const std::string kKeptByHand =
    "; kept by hand\r\n"
    "  @gopt = old \r\n"
    "[ main ]\r"
    "KEPT=1\n"
    "GONE=1\n"
    "EMPTY=\r\n"
    "\xE8\xA1\xA8=before\r\n"
    "[Other]\r\n"
    "o=1\r\n";

struct ToolEdit {
  const char* section;
  const char* name;
  const char* value;
  ZevEditMode mode;
};

const ToolEdit kToolEdits[] = {
    {"", "@GOPT", "-x", ZevEditMode::SET},
    {"", "NEW", "a b", ZevEditMode::SET},
    {"MAIN", "PATH", "\"/a b/c\"", ZevEditMode::SET},
    {"MAIN", "\xE8\xA1\xA8", "\xE3\x82\xBE", ZevEditMode::SET},  // 表=ゾ: second bytes "\" and "]"
    {"MAIN", "EMPTY", "now", ZevEditMode::SET},
    {"MAIN", "GONE", "", ZevEditMode::DELETE_ENTRY},
    {"MAIN.ENTRY", "SUB", "\"libsub.so\"", ZevEditMode::SET},
    {"OTHER", "", "", ZevEditMode::DELETE_SECTION},
};

class ReadBack : public OptionLoadTest, public testing::WithParamInterface<int32_t> {
 protected:
  std::string look_up(int table, const std::string& key) {
    std::string buffer(256, '#');
    int32_t result = QTR1AENV(pcb_, OPTION_LOOKUP, key.data(), buffer.data(), static_cast<int32_t>(key.size()),
                              static_cast<int32_t>(buffer.size()), table, 0);
    return result < 0 ? "<absent>" : buffer.substr(0, static_cast<size_t>(result));
  }
  const ZevSection* section_named(const RuntimeInitializationFile& file, std::u16string_view name) {
    for (const auto& section : file.sections) {
      if (section.name == name) return &section;
    }
    return nullptr;
  }
};

TEST_P(ReadBack, TheRuntimeHoldsWhatTheSetupToolWrote) {
  const int32_t code_page = GetParam();
  SetupFiles files;
  write_bytes(files.file, (code_page == envsetup::kUtf8File ? "\xEF\xBB\xBF" : "") + in_file_code(code_page, kKeptByHand));
  for (const ToolEdit& edit : kToolEdits) {
    EXPECT_EQ(envsetup::yZevEdit(utf16(files.file), code_page, in_file_code(code_page, edit.section),
                                 in_file_code(code_page, edit.name), in_file_code(code_page, edit.value), edit.mode),
              0)
        << edit.section << "/" << edit.name;
  }
  RuntimeInitializationFile shown;
  ASSERT_EQ(envsetup::yZevLoad(utf16(files.file), shown), 0);
  EXPECT_EQ(files.shown(), "");
  pcb_->single_thread = 1;  // the program's sections apply
  load(read_bytes(files.file));

  struct Applied {
    const ZevSection* section;
    int table;
  } applied[] = {
      {&shown.common, OPTION_TABLE_GLOBAL},
      {section_named(shown, u"main"), OPTION_TABLE_SECTION},  // the header the user wrote
      {section_named(shown, u"MAIN.ENTRY"), OPTION_TABLE_ENTRIES},
  };
  for (const Applied& part : applied) {
    ASSERT_NE(part.section, nullptr);
    for (const auto& entry : part.section->entries) {
      std::string value = as_utf8(entry.value);
      // Program entries lose one pair of double quotes as they are read.
      if (part.table == OPTION_TABLE_ENTRIES && value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      EXPECT_EQ(look_up(part.table, as_utf8(entry.name)), value) << as_utf8(entry.text);
    }
  }
  EXPECT_EQ(shown.common.entries.size(), 2u);
  EXPECT_EQ(section_named(shown, u"main")->entries.size(), 4u) << "KEPT, EMPTY, 表 and PATH";
  EXPECT_EQ(look_up(OPTION_TABLE_SECTION, "KEPT"), "1");
  EXPECT_EQ(look_up(OPTION_TABLE_SECTION, "GONE"), "<absent>");
  EXPECT_EQ(look_up(OPTION_TABLE_SECTION, "EMPTY"), "now");
  EXPECT_EQ(section_named(shown, u"Other"), nullptr);
  EXPECT_EQ(look_up(OPTION_TABLE_GLOBAL, "o"), "<absent>");
  // The program's query of the quoted path: the quotes go, as for every
  // quoted value of the environment.
  std::string path(64, '#');
  int32_t length = QTR1AENV(pcb_, OPTION_GET, "PATH", path.data(), 4, 64, OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, 0);
  ASSERT_GT(length, 0);
  EXPECT_EQ(path.substr(0, static_cast<size_t>(length)), "/a b/c");
}

INSTANTIATE_TEST_SUITE_P(Encodings, ReadBack, testing::Values(envsetup::kAnsiFile, envsetup::kUtf8File),
                         [](const testing::TestParamInfo<int32_t>& info) {
                           return info.param == envsetup::kAnsiFile ? std::string("ShiftJis") : std::string("Utf8");
                         });

}  // namespace
