// QTR1SSCT: the COUNT listing file's open decisions (extension, code set,
// marks of an existing file, the size limit), its page rules and its
// records, read back byte for byte; encodings checked with iconv(3).

#include <iconv.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "runtime/checks/count/syscount_file.h"
#include "runtime/checks/tests/checks_fixture.h"
#include "runtime/core/console/tests/line_sequential_fake.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using namespace runchecks_testing;
using testing_support::read_file;
using testing_support::ScopedEnv;

// A UTF-8 text in the ANSI code page as iconv converts it, character by
// character, with "_" for a character the code page cannot hold.
std::string iconv_to_ansi(const std::string& utf8) {
  std::string charset = platform::os::code_page_charset(platform::os::ansi_code_page());
  std::string result;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = 1;
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << charset;
    std::string in = utf8.substr(i, n), out(8, '\0');
    char* from = in.data();
    char* to = out.data();
    size_t left = in.size(), room = out.size();
    bool converted = iconv(cd, &from, &left, &to, &room) != static_cast<size_t>(-1);
    iconv_close(cd);
    result += converted ? out.substr(0, out.size() - room) : "_";
    i += n;
  }
  return result;
}

// A listing line and the storage of its counted text.
struct Line {
  Line(const std::string& text, uint8_t spacing = 1, uint16_t keep = 0, uint32_t value = 0, uint8_t literal = 1)
      : storage(2 + text.size(), '\0') {
    uint16_t length = static_cast<uint16_t>(text.size());
    std::memcpy(storage.data(), &length, 2);
    std::memcpy(storage.data() + 2, text.data(), text.size());
    line = {reinterpret_cast<const uint8_t*>(storage.data()), value, spacing, literal, keep};
  }
  std::string storage;
  LISTING_LINE line;
};

const std::string kBlank(101, ' ');

class SyscountFileTest : public ChecksTest {
 protected:
  void SetUp() override {
    // The core's own slot 17, which loads the native drivers by name: the
    // access-method layer and its line-sequential driver SYSCOUNT uses in
    // a run. Tests that script a failed WRITE put the test layer there.
    native_ = QTR1PCBD()->vector.QTR5VIOS;
    ChecksTest::SetUp();
    pcb_->vector.QTR5VIOS = native_;
    line_sequential_fake::fail_write_with = 0;
    area_.code_set = CODE_SET_ANSI;
    top_.control_area = &area_;
    control_.top = &top_;
    rcb_->debugging_control = &control_;
    assign(path_ + ",MOD");
    unset_extend_ = std::make_unique<ScopedEnv>("@ZEV_COUNT_EXTEND", nullptr);
    unset_code_set_ = std::make_unique<ScopedEnv>("@ZEV_COUNT_CODE_SET", nullptr);
  }
  void TearDown() override {
    QTR1SSCT(pcb_, SSCT_CLOSE, nullptr);
    rcb_->debugging_control = nullptr;
    ChecksTest::TearDown();
  }
  // The previous assignment is put back before the new one is made.
  void assign(const std::string& value) {
    syscount_.reset();
    syscount_ = std::make_unique<ScopedEnv>("SYSCOUNT", value.c_str());
  }
  void existing(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  int32_t open() { return QTR1SSCT(rcb_, SSCT_OPEN, nullptr); }
  void headings(std::initializer_list<Line*> lines) {
    std::vector<LISTING_LINE*> list;
    for (Line* l : lines) list.push_back(&l->line);
    list.push_back(nullptr);
    EXPECT_EQ(QTR1SSCT(rcb_, SSCT_HEADINGS, list.data()), 0);
  }
  void write(Line&& l) {
    LISTING_LINE* list[] = {&l.line};
    EXPECT_EQ(QTR1SSCT(rcb_, SSCT_WRITE, list), 0);
  }
  // The file's bytes, each line ended by LF (the driver ends them with CR
  // LF, the test layer with LF).
  std::string contents() {
    QTR1SSCT(pcb_, SSCT_CLOSE, nullptr);
    std::string text = read_file(path_), result;
    for (size_t at = 0; at < text.size(); ++at) {
      if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
      result += text[at];
    }
    return result;
  }
  void use_test_layer() { pcb_->vector.QTR5VIOS = line_sequential_fake::layer; }

  testing_support::TempDir dir_;
  std::string path_ = dir_.file("count.lst");
  DEBUG_NEST_ENTRY top_{};
  DBGC_BLOCK control_{};
  std::unique_ptr<ScopedEnv> syscount_, unset_extend_, unset_code_set_;
  VectorRoutine native_ = nullptr;
};

// The page rules through the test layer and through the real access-method
// layer and its line-sequential driver: both must leave the same lines.
enum class Layer { kTestLayer, kNativeDriver };

class SyscountPagesTest : public SyscountFileTest, public testing::WithParamInterface<Layer> {
 protected:
  void SetUp() override {
    SyscountFileTest::SetUp();
    if (GetParam() == Layer::kTestLayer) use_test_layer();
  }
};

INSTANTIATE_TEST_SUITE_P(Layers, SyscountPagesTest, testing::Values(Layer::kTestLayer, Layer::kNativeDriver),
                         [](const testing::TestParamInfo<Layer>& info) {
                           return info.param == Layer::kTestLayer ? std::string("TestLayer")
                                                                  : std::string("NativeDriver");
                         });

TEST_P(SyscountPagesTest, SectionsFollowOrStartAfterBlankLinesThatFillThePage) {
  assign(path_);
  ASSERT_EQ(open(), 0);
  Line title("TITLE", 3), columns("COLUMNS", 2), dashes("-----", 1);
  headings({&title, &columns, &dashes});
  write(Line("A", 255));                          // L = 1 + 2 + 1 + 1 = 5
  for (int i = 0; i < 44; ++i) write(Line("r"));  // L = 49
  write(Line("B", 255));                          // 49 + 3 + 1 > 50: blank, then headings without the title
  write(Line("C", 255, 2));                       // 4 + 3 + 1 + 2 fits
  std::string head = "COLUMNS\n----" "-\n";
  std::string expected = "TITLE\n" + kBlank + "\n" + head + "A\n";
  for (int i = 0; i < 44; ++i) expected += "r\n";
  expected += kBlank + "\n" + kBlank + "\n" + head + "B\n" + kBlank + "\n" + head + "C\n";
  EXPECT_EQ(contents(), expected);
}

TEST_P(SyscountPagesTest, KeepWithNextMovesASectionToTheNextPage) {
  assign(path_);
  ASSERT_EQ(open(), 0);
  Line title("T", 3), columns("C", 1);
  headings({&title, &columns});
  write(Line("A", 255));                          // L = 3
  for (int i = 0; i < 40; ++i) write(Line("r"));  // L = 43
  write(Line("B", 255, 5));                       // 43 + 1 + 1 + 5 = 50 fits
  write(Line("D", 255, 6));                       // 45 + 1 + 1 + 6 > 50: five blank lines
  std::string expected = "T\nC\nA\n";
  for (int i = 0; i < 40; ++i) expected += "r\n";
  expected += "C\nB\n";
  for (int i = 0; i < 5; ++i) expected += kBlank + "\n";
  expected += "C\nD\n";
  EXPECT_EQ(contents(), expected);
}

TEST_P(SyscountPagesTest, ExtensionByModOrByTheExactOptionValue) {
  struct Case {
    const char* assignment_suffix;
    const char* extend;
    const char* expected_start;  // after "OLD\n" when extended
  } cases[] = {
      {",MOD", nullptr, "OLD\n\n\n"},   // the first heading after two blank lines
      {"", "YES", "OLD\nH\n"},        // appended, heading directly
      {"", "yes", "H\n"},             // replaced
      {"", "YES ", "H\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.assignment_suffix) + "/" + (c.extend ? c.extend : "-"));
    existing("OLD\n");
    assign(path_ + c.assignment_suffix);
    ScopedEnv extend("@ZEV_COUNT_EXTEND", c.extend);
    ASSERT_EQ(open(), 0);
    Line heading("H", 3);
    headings({&heading});
    write(Line("X", 255));
    std::string got = contents();
    std::string start = c.expected_start;
    // Two blank lines are records of 101 blanks.
    std::string want = start == "OLD\n\n\n" ? "OLD\n" + kBlank + "\n" + kBlank + "\nH\n" : start;
    EXPECT_EQ(got, want + "X\n");
  }
}

TEST_F(SyscountFileTest, CodeSetOfTheLinesFromProgramAndOption) {
  const std::string text = "caf\xC3\xA9 \xE3\x81\x82 \xF0\x9F\x98\x80";  // "café あ 😀"
  const std::string ansi = iconv_to_ansi(text);
  struct Case {
    uint8_t code_set;
    const char* option;
    bool converted;
  } cases[] = {
      {CODE_SET_ANSI, "UTF-8", false},     {CODE_SET_ANSI, nullptr, true},   {CODE_SET_ANSI, "utf-8", true},
      {CODE_SET_MAKER, "UTF-8", false},    {CODE_SET_MAKER_LATIN, "X", true}, {CODE_SET_UNICODE, "SHIFT_JIS", true},
      {CODE_SET_UNICODE, nullptr, false},  {CODE_SET_UNICODE, "UTF-8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_set) + "/" + (c.option ? c.option : "-"));
    assign(path_);
    area_.code_set = c.code_set;
    ScopedEnv option("@ZEV_COUNT_CODE_SET", c.option);
    ASSERT_EQ(open(), 0);
    write(Line(text));
    EXPECT_EQ(contents(), (c.converted ? ansi : text) + "\n");
  }
  area_.code_set = 5;
  assign(path_);
  EXPECT_THROW(open(), AbnormalEnd) << "no other code set is expected";
}

TEST_F(SyscountFileTest, MarksOfAnExistingFileThatIsExtended) {
  struct Case {
    std::string head;
    int32_t result;
    bool converted;
  } cases[] = {
      {"\xFF\xFE" "a\0", SSCT_UTF16_FILE, false}, {"\xFE\xFF\0a", SSCT_UTF16_FILE, false},
      {"\xFF\xFE\xFF", SSCT_UTF16_FILE, false},   {"\xEF\xBB\xBFold\n", 0, false},
      {"\xEF", 0, true},                            {"old\n", 0, true},
  };
  ScopedEnv option("@ZEV_COUNT_CODE_SET", "UTF-8");  // not read for a marked file
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.head));
    existing(c.head);
    assign(path_ + ",MOD");
    ASSERT_EQ(open(), c.result);
    if (c.result != 0) {
      EXPECT_EQ(open(), SSCT_OPEN_FAILED) << "a failed open is not retried";
      EXPECT_EQ(contents(), c.head);
      continue;
    }
    write(Line("\xC3\xA9"));
    EXPECT_EQ(contents(), c.head + (c.converted ? iconv_to_ansi("\xC3\xA9") : "\xC3\xA9") + "\n");
  }
}

TEST_F(SyscountFileTest, AFileExtendedThroughTheOptionAloneHasItsMarkReadToo) {
  existing("\xFF\xFEx\0");
  assign(path_);
  ScopedEnv extend("@ZEV_COUNT_EXTEND", "YES");
  EXPECT_EQ(open(), SSCT_UTF16_FILE);
}

TEST_F(SyscountFileTest, AnExistingFileAtTheSizeLimitIsRefusedUnlessNolimit) {
  struct Case {
    off_t size;
    const char* keywords;
    int32_t result;
  } cases[] = {
      {0x3FFFF5FE, ",MOD", SSCT_NO_MEMORY}, {0x3FFFF5FE, ",MOD,NOLIMIT", 0}, {0x3FFFF5FD, ",MOD", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + c.keywords);
    existing("");
    ASSERT_EQ(::truncate(path_.c_str(), c.size), 0);  // sparse
    assign(path_ + c.keywords);
    EXPECT_EQ(open(), c.result);
    QTR1SSCT(pcb_, SSCT_CLOSE, nullptr);
    EXPECT_EQ(std::filesystem::file_size(path_), static_cast<uintmax_t>(c.size));
  }
}

TEST_F(SyscountFileTest, AssignmentFailures) {
  {
    ScopedEnv none("SYSCOUNT", nullptr);
    EXPECT_EQ(open(), SSCT_OPEN_FAILED);
  }
  QTR1SSCT(pcb_, SSCT_CLOSE, nullptr);
  assign("");
  EXPECT_EQ(open(), SSCT_NOT_ASSIGNED);
  QTR1SSCT(pcb_, SSCT_CLOSE, nullptr);
  assign(path_ + ",NOLIMIT");  // the second keyword alone
  EXPECT_EQ(open(), SSCT_NOT_ASSIGNED);
}

TEST_F(SyscountFileTest, FormatsLongLinesAndFailedPuts) {
  use_test_layer();  // for the scripted failure of a WRITE
  assign(path_);
  ASSERT_EQ(open(), 0);
  write(Line("N=%05d.", 1, 0, 42, 0));
  write(Line("hex %08X", 1, 0, 0xBEEF, 0));
  write(Line("N=%05d.", 1, 0, 42, 1));  // literal
  write(Line("N=%s", 1, 0, 42, 0));     // no numeric placeholder: the text as it is
  std::string long_line(runchecks::kDefaultListingLine - 1, 'x');
  write(Line(long_line + "\xC3\xA9"));  // cut before the character that does not fit
  line_sequential_fake::fail_write_with = 0x7F06;
  write(Line("lost"));
  line_sequential_fake::fail_write_with = 0;
  write(Line("kept"));
  EXPECT_EQ(contents(), "N=00042.\nhex 0000BEEF\nN=%05d.\nN=%s\n" + long_line + "\nkept\n");
}

}  // namespace
