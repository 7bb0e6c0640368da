/*
 * Checks how QTR1EVAL turns the value of an environment option into file settings in an ACB. Each
 * test prepares an ACB that names the option MYFILE, sets the option, evaluates it under one of
 * the kinds 0, 1 or 2, and then inspects the keywords, access flags, path and encoding mark. The
 * return value separates the outcomes: 0 for a valid value, -1 when no option can be found for the
 * name, -2 for a value that breaks the rules of its kind. Files are created in a temporary
 * directory only where the encoding probe needs something to read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "files/drivers/access_method_blocks.h"
#include "runtime/core/tests/core_test_fixture.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedEnv;

class FileAssignmentTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
  }
  // The ACB as the access-method layer's request 12 leaves it.
  static ACB prepared(const char* name) {
    ACB acb{};
    // Only the pointer is kept, so the caller's name must outlive the ACB.
    acb.assign_text = name;
    acb.assign_length = static_cast<int16_t>(std::strlen(name));
    acb.control = &acb.control_area;
    // The low bits start out set so that a test can tell an added encoding mark from a field that
    // was overwritten: a probe must give 0x0F combined with the mark, and no probe must leave
    // exactly 0x0F.
    acb.text_options = 0x0F;
    return acb;
  }
  int32_t evaluate(int32_t kind, const char* value, ACB& acb) {
    // The guard lives until evaluate returns, so the option is in place while QTR1EVAL reads it.
    ScopedEnv option("MYFILE", value);
    return QTR1EVAL(rcb_, kind, &acb);
  }
  static std::string recorded_path(const ACB& acb) {
    // prepared_length counts bytes of UTF-16 text, hence the division by 2: a path of seven
    // characters from the basic plane has length 14. The checks below also require a terminating
    // null and a prepared_name that points at this same buffer.
    std::u16string path(acb.control->name, acb.prepared_length / 2);
    EXPECT_EQ(acb.control->name[acb.prepared_length / 2], u'\0');
    EXPECT_EQ(acb.control->prepared_name, acb.control->name);
    return platform::os::utf16_to_utf8(path).value_or("?");
  }
  void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

  RCB* rcb_ = nullptr;
  testing_support::TempDir dir_;
};

TEST_F(FileAssignmentTest, ValidValuesRecordPathKeywordsAndMarks) {
  struct Case {
    int32_t kind;
    std::string value;
    uint8_t keywords;
    uint8_t access;
    bool extend;
    std::string path;
  };
  std::string out = dir_.file("out.txt");
  // The comma inside the quotes belongs to the name, not to the keyword list. The quotes
  // themselves are expected to remain in the recorded path.
  std::string quoted = "\"" + dir_.file("a,b.txt") + "\"";
  const Case cases[] = {
      {0, out + ",MOD", ACB_KEYWORD_MOD, 0, true, out},
      {0, out + ",NOLIMIT,MOD", ACB_KEYWORD_MOD | ACB_KEYWORD_NOLIMIT, ACB_ACCESS_NO_LIMIT, true, out},
      {0, ",DUMMY", ACB_KEYWORD_DUMMY, ACB_ACCESS_DUMMY, false, ""},
      // With DUMMY the other keywords mark nothing.
      {0, out + ",MOD,DUMMY,NOLIMIT", 0xE0, ACB_ACCESS_DUMMY, false, out},
      {0, quoted + ",MOD", ACB_KEYWORD_MOD, 0, true, quoted},
      {1, out + ",MOD,NOLIMIT", ACB_KEYWORD_MOD | ACB_KEYWORD_NOLIMIT, ACB_ACCESS_NO_LIMIT, true, out},
      {1, out, 0, 0, false, out},
      {2, out, 0, 0, false, out},
      {2, ",DUMMY", ACB_KEYWORD_DUMMY, ACB_ACCESS_DUMMY, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ACB acb = prepared("MYFILE");
    // A leftover value that every case must replace, including those without keywords, where 0 is
    // expected.
    acb.assign_keywords = 0x01;
    ASSERT_EQ(evaluate(c.kind, c.value.c_str(), acb), 0);
    EXPECT_EQ(acb.assign_keywords, c.keywords);
    EXPECT_EQ(acb.access_flags, c.access);
    EXPECT_EQ((acb.options_2 & ACB_OPT2_EXTEND) != 0, c.extend);
    EXPECT_EQ(recorded_path(acb), c.path);
    EXPECT_EQ(acb.text_options, 0x0F) << "no file behind the name: no encoding";
  }
}

TEST_F(FileAssignmentTest, MalformedValuesAreInvalidAndClearTheKeywords) {
  // The kinds differ in what they accept. Kind 0 takes MOD, NOLIMIT and DUMMY, each once, in upper
  // case and without blanks. Kind 1 takes NOLIMIT only after MOD, so "cnt,NOLIMIT,MOD" fails while
  // the reverse order is valid above. Kind 2 takes DUMMY alone, and kind 3 is refused even with a
  // plain name.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "out.txt,mod"},       {0, "out.txt, MOD"},      {0, "out.txt,MOD,MOD"},  {0, "out.txt,"},
      {0, ""},                  {0, ",MOD"},              {0, "out.txt,EXTEND"},   {0, "out,DUMMY,MOD,NOLIMIT,MOD"},
      {1, ",DUMMY"},            {1, ""},                  {1, "cnt,NOLIMIT"},      {1, "cnt,NOLIMIT,MOD"},
      {1, "cnt,MOD,NOLIMIT,X"}, {2, "in.txt,DUMMY,MOD"},  {2, "in.txt,MOD"},       {2, ","},
      {3, "in.txt"},
  };
  for (auto [kind, value] : cases) {
    SCOPED_TRACE(std::to_string(kind) + " " + value);
    ACB acb = prepared("MYFILE");
    EXPECT_EQ(evaluate(kind, value, acb), -2);
    EXPECT_EQ(acb.assign_keywords, 0);
    EXPECT_EQ(acb.options_2 & ACB_OPT2_EXTEND, 0u);
  }
  // A path the name block cannot hold is refused, not cut.
  ACB acb = prepared("MYFILE");
  EXPECT_EQ(evaluate(0, std::string(1100, 'p').c_str(), acb), -2);
}

TEST_F(FileAssignmentTest, AMissingOptionOrNameIsNotAssigned) {
  ScopedEnv absent("MYFILE", nullptr);
  ACB acb = prepared("MYFILE");
  EXPECT_EQ(QTR1EVAL(rcb_, 0, &acb), -1);
  std::string long_name(52, 'N');
  ACB too_long = prepared(long_name.c_str());
  // The option for the 52-character name really exists, so the -1 below comes from the length of
  // the name and not from an absent value.
  ScopedEnv set(long_name.c_str(), "out.txt");
  EXPECT_EQ(QTR1EVAL(rcb_, 0, &too_long), -1);
}

TEST_F(FileAssignmentTest, ExistingFilesReportTheirEncodingMark) {
  // The literals become strings up to their first null byte. The UTF-16LE file therefore holds
  // three bytes and the UTF-16BE file only its mark, FE FF, which is enough to be recognized. Two
  // of the three UTF-8 mark bytes are not.
  const std::pair<std::string, uint8_t> cases[] = {
      {"\xEF\xBB\xBFline", ACB_ENCODING_UTF8}, {"\xFF\xFEl\0", ACB_ENCODING_UTF16LE},
      {"\xFE\xFF\0l", ACB_ENCODING_UTF16BE},   {"plain", ACB_ENCODING_NO_MARK},
      {"p", ACB_ENCODING_NO_MARK},             {"\xEF\xBB", ACB_ENCODING_NO_MARK},
  };
  std::string path = dir_.file("in.txt");
  for (auto& [bytes, mark] : cases) {
    write_file(path, bytes);
    ACB input = prepared("MYFILE");
    ASSERT_EQ(evaluate(2, path.c_str(), input), 0);
    EXPECT_EQ(input.text_options, 0x0F | mark);
    // MOD extends the existing file, so its encoding matters and it is probed like an input file.
    // Without MOD the contents will be replaced.
    ACB extended = prepared("MYFILE");
    ASSERT_EQ(evaluate(0, ("\"" + path + "\",MOD").c_str(), extended), 0);
    EXPECT_EQ(extended.text_options, 0x0F | mark) << "the probe drops the quotes";
    ACB replaced = prepared("MYFILE");
    ASSERT_EQ(evaluate(0, path.c_str(), replaced), 0);
    EXPECT_EQ(replaced.text_options, 0x0F) << "a replaced file is not probed";
  }
}

TEST_F(FileAssignmentTest, ProgramsOfTheMakersCodeSetGetNoProbe) {
  std::string path = dir_.file("in.txt");
  // The file does carry a UTF-8 mark, so an unchanged 0x0F shows that the probe was skipped and
  // not that it found nothing.
  write_file(path, "\xEF\xBB\xBFx");
  PROGRAM_CONTROL_AREA area{};
  rcb_->program_control_area = &area;
  for (uint8_t code_set : {CODE_SET_MAKER, CODE_SET_MAKER_LATIN}) {
    area.code_set = code_set;
    ACB acb = prepared("MYFILE");
    ASSERT_EQ(evaluate(2, path.c_str(), acb), 0);
    EXPECT_EQ(acb.text_options, 0x0F);
  }
  // area is local to this test, so the run unit must not keep its address after the test returns.
  rcb_->program_control_area = nullptr;
}

}  // namespace
