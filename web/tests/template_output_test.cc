// Conversion data, repeat data and WBSUB_PUT_HTML under the three forms:
// the registration modes and codes, HTML escaping, and template bodies
// compared byte for byte with what they must become.
#include <gtest/gtest.h>

#include <fstream>

#include "web/services/keyed_list.h"
#include "web/tests/web_program.h"

namespace {

using namespace web_testing;

class TemplateOutputTest : public testing::TestWithParam<Form> {
 protected:
  struct Call {
    int32_t result, code;
  };
  // Registers `value` under `name` through `entry` (lengths 0: trimmed).
  static Call set(WebProgram& program, const char* entry, const std::string& name, const std::string& value,
                  char mode = '\0', char escape = '0', int16_t value_length = 0) {
    WBSUB_WORK_AREA& work = program.work;
    std::memset(work.WBSUB_CNV_NAME, ' ', sizeof work.WBSUB_CNV_NAME);
    name.copy(work.WBSUB_CNV_NAME, sizeof work.WBSUB_CNV_NAME);
    std::memset(work.WBSUB_CNV_VALUE, ' ', sizeof work.WBSUB_CNV_VALUE);
    value.copy(work.WBSUB_CNV_VALUE, sizeof work.WBSUB_CNV_VALUE);
    work.WBSUB_CNV_NAME_LENGTH = 0;
    work.WBSUB_CNV_VALUE_LENGTH = value_length;
    work.WBSUB_CNV_MODE = mode;
    work.WBSUB_CNV_ESCAPE = escape;
    int32_t result = program.call(entry);
    return {result, work.WBSUB_RESULT};
  }
  static Call del(WebProgram& program, const char* entry, const std::string& name) {
    std::memset(program.work.WBSUB_CNV_NAME, ' ', sizeof program.work.WBSUB_CNV_NAME);
    name.copy(program.work.WBSUB_CNV_NAME, sizeof program.work.WBSUB_CNV_NAME);
    program.work.WBSUB_CNV_NAME_LENGTH = 0;
    int32_t result = program.call(entry);
    return {result, program.work.WBSUB_RESULT};
  }
  // The conversion table as "name=value" in its order.
  static std::vector<std::string> table(WebProgram& program) {
    std::vector<std::string> out;
    WBSUB_KEYED_LIST* list = program.work.WBSUB_WORK_ADDR->WBSUB_CNV_TABLE;
    for (WBSUB_KEYED_ENTRY* e = list ? list->first : nullptr; e; e = e->next) {
      out.push_back(std::string(e->key, size_t(e->key_length)) + "=" + std::string(e->value, size_t(e->value_length)));
    }
    return out;
  }
  std::string write_template(const std::string& bytes) {
    std::string path = folder_.file("page" + std::to_string(++count_) + ".html");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static Call put_html(WebProgram& program, const std::string& path) {
    std::memset(program.work.WBSUB_HTML_FILE, ' ', sizeof program.work.WBSUB_HTML_FILE);
    path.copy(program.work.WBSUB_HTML_FILE, sizeof program.work.WBSUB_HTML_FILE);
    int32_t result = program.call("WBSUB_PUT_HTML");
    return {result, program.work.WBSUB_RESULT};
  }
  std::string body(WebProgram& program) {
    std::string written = program.server.written();
    std::string header = default_header(GetParam());
    EXPECT_EQ(written.substr(0, header.size()), header);
    return written.substr(std::min(header.size(), written.size()));
  }

  testing_support::TempDir folder_;
  int count_ = 0;
};

TEST_P(TemplateOutputTest, RegistrationModesAndCodes) {
  as_program([&] {
    WebProgram program(GetParam(), HttpRequest{});
    ASSERT_EQ(program.call("WBSUB_INIT"), 0);
    struct Step {
      const char* entry;
      std::string name, value;
      char mode;
      int32_t result, code;
    } steps[] = {
        {"WBSUB_SET_CNV_XX", "A", "1", '\0', 0, 0},
        {"WBSUB_SET_CNV_XX", "B", "2", '\0', 0, 0},
        {"WBSUB_SET_CNV_XX", "A", "3", '\0', 0, 0},  // ADDREP: replaced, moved to the end
        {"WBSUB_SET_CNV_XX", "A", "4", '2', -1, WBSUB_ADD_EXISTING_NAME},
        {"WBSUB_SET_CNV_XX", "C", "5", '1', -1, WBSUB_REPLACE_UNKNOWN_NAME},
        {"WBSUB_SET_CNV_XX", "B", "6", '1', 0, 0},
        {"WBSUB_SET_CNV", "C", "7", '2', 0, 0},
        {"WBSUB_SET_CNV_XX", "C", "8", '9', 0, 0},  // any other mode: a second entry
        {"WBSUB_SET_CNV_XX", "   ", "9", '\0', -1, WBSUB_CNV_NO_NAME},
        {"WBSUB_SET_CNV_XX", "D", std::string(2, '\0'), '\0', -1, WBSUB_CNV_NO_VALUE},
        {"WBSUB_SET_CNV_XX", "E", "   ", '\0', 0, 0},  // blanks: an empty value
        {"WBSUB_CNV_SET", "G", "older", '\0', 0, 0},
    };
    for (const auto& s : steps) {
      SCOPED_TRACE(std::string(s.entry) + " " + s.name);
      Call call = set(program, s.entry, s.name, s.value, s.mode);
      EXPECT_EQ(call.result, s.result);
      EXPECT_EQ(call.code, s.code);
    }
    EXPECT_EQ(table(program), (std::vector<std::string>{"A=3", "B=6", "C=7", "C=8", "E=", "G=older"}));
    Call cut = set(program, "WBSUB_SET_CNV_XX", "H", "x", '\0', '0', 2000);
    EXPECT_EQ(cut.result, -1);
    EXPECT_EQ(cut.code, WBSUB_CNV_VALUE_TOO_LONG);
    EXPECT_EQ(table(program).back().size(), 2u + 1024u) << "registered with 1,024 bytes";
    struct Deletion {
      const char* entry;
      std::string name;
      int32_t result, code;
    } deletions[] = {{"WBSUB_DEL_CNV_X", "A", 0, 0},
                     {"WBSUB_DEL_CNV_X", "A", -1, WBSUB_DELETE_NOT_FOUND},
                     {"WBSUB_CNV_DEL", "", -1, WBSUB_OLDER_DELETE_NO_NAME},
                     {"WBSUB_DEL_REPEAT_X", "A", -1, WBSUB_DELETE_NOT_FOUND}};
    for (const auto& d : deletions) {
      SCOPED_TRACE(std::string(d.entry) + " " + d.name);
      Call call = del(program, d.entry, d.name);
      EXPECT_EQ(call.result, d.result);
      EXPECT_EQ(call.code, d.code);
    }
    for (const char* name : {"B", "C", "C", "E", "G", "H"}) EXPECT_EQ(del(program, "WBSUB_DEL_CNV", name).result, 0);
    EXPECT_EQ(program.work.WBSUB_WORK_ADDR->WBSUB_CNV_TABLE, nullptr) << "the emptied table is destroyed";
    program.call("WBSUB_FREE");
  });
}

TEST_P(TemplateOutputTest, EscapingOnlyWhenAskedAndNeverPastTheValue) {
  as_program([&] {
    WebProgram program(GetParam(), HttpRequest{});
    ASSERT_EQ(program.call("WBSUB_INIT"), 0);
    EXPECT_EQ(set(program, "WBSUB_SET_CNV_XX", "RAW", "<b>\"x\"</b>", '\0', '0').result, 0);
    EXPECT_EQ(program.work.WBSUB_CNV_ESCAPED, '0');
    EXPECT_EQ(set(program, "WBSUB_SET_CNV_XX", "SAFE", "<script>'a' & \"b\"</script>", '\0', '1').result, 0);
    EXPECT_EQ(program.work.WBSUB_CNV_ESCAPED, '1');
    std::string amp(1023, 'a');
    amp[500] = '&';
    Call cut = set(program, "WBSUB_SET_REPEAT_XX", "LONG", amp + "b", '\0', '1');
    EXPECT_EQ(cut.result, -1);
    EXPECT_EQ(cut.code, WBSUB_ICONV_CUT);
    EXPECT_EQ(table(program), (std::vector<std::string>{
                                  "RAW=<b>\"x\"</b>",
                                  "SAFE=&lt;script&gt;&#39;a&#39; &amp; &quot;b&quot;&lt;/script&gt;"}));
    program.call("WBSUB_FREE");
  });
}

TEST_P(TemplateOutputTest, RegisteredValuesAreTracedByLengthOnly) {
  TraceLog log(GetParam(), "3");
  as_program([&] {
    WebProgram program(GetParam(), HttpRequest{});
    ASSERT_EQ(program.call("WBSUB_INIT"), 0);
    EXPECT_EQ(set(program, "WBSUB_SET_CNV_XX", "TOKEN", "hunter2-token").result, 0);
    EXPECT_EQ(set(program, "WBSUB_SET_REPEAT_XX", "ROW", "card-4111").result, 0);
    program.call("WBSUB_FREE");
  });
  std::string bytes = log.bytes();
  EXPECT_EQ(bytes.find("hunter2"), std::string::npos) << "request data never reaches the trace log";
  EXPECT_EQ(bytes.find("card-4111"), std::string::npos);
  EXPECT_NE(bytes.find("Value of conversion data is (13 bytes)"), std::string::npos);
  EXPECT_NE(bytes.find("Name of conversion data is \"TOKEN\""), std::string::npos);
}

TEST_P(TemplateOutputTest, UnicodeNamesAreStoredInTheOutputCode) {
  testing_support::ScopedEnv out_code("@ZEV_WEB_OUT_CODE", "UCS2");
  WebProgram program(GetParam(), HttpRequest{});
  as_program([&] {
    ASSERT_EQ(program.call("WBSUB_INIT"), 0);
    EXPECT_EQ(set(program, "WBSUB_SET_CNV_XX", "\xE5\x90\x8D", "<v>", '\0', '1').result, 0);  // 名
    EXPECT_EQ(table(program), std::vector<std::string>{utf16(u"名") + "=" + utf16(u"&lt;v&gt;")});
    std::string national = utf16(u"名");
    for (int i = 0; i < 14; ++i) national += utf16(u"\u3000");
    EXPECT_EQ(del(program, "WBSUB_DEL_CNV_N", national).result, 0) << "a UCS-2 name finds it too";
    EXPECT_EQ(set(program, "WBSUB_SET_CNV_XX", "\xE5\x90\x8D", "1").result, 0);
    EXPECT_EQ(del(program, "WBSUB_DEL_CNV_X", "\xE5\x90\x8D").result, 0) << "the UTF-8 name finds its UCS-2 form";
    Call older = set(program, "WBSUB_CNV_SET", "A", "1");
    EXPECT_EQ(older.code, WBSUB_OLDER_SET_IN_UNICODE);
    EXPECT_EQ(program.work.WBSUB_WORK_ADDR->WBSUB_CNV_TABLE, nullptr);
    program.call("WBSUB_FREE");
  }, CODE_SET_UNICODE);
}

TEST_P(TemplateOutputTest, TemplatesAsTheirBodiesMustRead) {
  const std::string long_line(3000, 'L');
  struct Case {
    const char* name;
    std::string page;
    bool with_data;
    int32_t result, code;
    std::string body;
  } cases[] = {
      {"two keywords on a line", "Hello //COBOL//USER//COBOL// and //COBOL//USER//COBOL//.\n", true, 0, 0,
       "Hello Ann and Ann.\r\n"},
      {"an unknown name after the lines before it", "one\r\ntwo //COBOL//NOBODY//COBOL//\nthree\n", true, -1,
       WBSUB_KEYWORD_UNKNOWN, "one\r\n"},
      {"no closing keyword", "a\n//COBOL//USER\n", true, -1, WBSUB_KEYWORD_UNCLOSED, "a\r\n"},
      {"an empty name", "//COBOL////COBOL//\n", true, -1, WBSUB_KEYWORD_UNCLOSED, ""},
      {"a two-line block of three values",
       "<ul>\n//COBOL_REPEAT_START//\n<li>//COBOL_REPEAT//ROW//COBOL_REPEAT//\n</li>\n//COBOL_REPEAT_END//\n</ul>",
       true, 0, 0, "<ul>\r\n<li>r1\r\n</li>\r\n<li>r2\r\n</li>\r\n<li>r3\r\n</li>\r\n</ul>\r\n"},
      {"three and two values", "//COBOL_REPEAT_START//\n//COBOL_REPEAT//ROW//COBOL_REPEAT// "
       "//COBOL_REPEAT//PAIR//COBOL_REPEAT//\n//COBOL_REPEAT_END//\n",
       true, -1, WBSUB_KEYWORD_UNKNOWN, "r1 p1\r\nr2 p2\r\n"},
      {"START and END on one line", "//COBOL_REPEAT_START////COBOL_REPEAT_END//\nx\n", true, -1,
       WBSUB_KEYWORD_UNCLOSED, "x\r\n"},
      {"END and repeat keywords outside a block", "//COBOL_REPEAT_END// //COBOL_REPEAT//ROW//COBOL_REPEAT//\n",
       true, 0, 0, "//COBOL_REPEAT_END// //COBOL_REPEAT//ROW//COBOL_REPEAT//\r\n"},
      {"no data: copied as it stands", "//COBOL//USER//COBOL//\n", false, 0, 0, "//COBOL//USER//COBOL//\r\n"},
      {"a line of 3,000 bytes", long_line + "\n", true, 0, 0,
       long_line.substr(0, 1024) + "\r\n" + long_line.substr(0, 1024) + "\r\n" + long_line.substr(0, 952) + "\r\n"},
      {"only a UTF-16 mark", "\xFF\xFE", true, -1, WBSUB_TEMPLATE_EMPTY, ""},
      {"an empty file", "", true, -1, WBSUB_TEMPLATE_EMPTY, ""},
      {"a UTF-16 template in this program", "\xFF\xFE" + utf16(u"a\n"), true, -1, WBSUB_TEMPLATE_CODE_REFUSED, ""},
      {"a replaced line past its capacity", "//COBOL//BIG//COBOL////COBOL//BIG//COBOL////COBOL//BIG//COBOL//\n",
       true, -1, WBSUB_LINE_TOO_LONG, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TraceLog log(GetParam(), "3");
    std::string path = write_template(c.page);
    as_program([&] {
      WebProgram program(GetParam(), HttpRequest{});
      ASSERT_EQ(program.call("WBSUB_INIT"), 0);
      if (c.with_data) {
        set(program, "WBSUB_SET_CNV_XX", "USER", "Ann");
        set(program, "WBSUB_SET_CNV_XX", "BIG", std::string(1024, 'B'));
        for (const char* row : {"r1", "r2", "r3"}) set(program, "WBSUB_SET_REPEAT_XX", "ROW", row);
        for (const char* pair : {"p1", "p2"}) set(program, "WBSUB_SET_REPEAT", "PAIR", pair);
      }
      Call call = put_html(program, path);
      EXPECT_EQ(call.result, c.result);
      EXPECT_EQ(call.code, c.code);
      program.call("WBSUB_FREE");
      EXPECT_EQ(body(program), c.body);
    });
    if (c.name == std::string("a line of 3,000 bytes")) {
      std::string bytes = log.bytes();
      size_t reports = 0;
      for (size_t at = bytes.find("06130"); at != std::string::npos; at = bytes.find("06130", at + 1)) ++reports;
      EXPECT_EQ(reports, 2u) << "one report per full piece";
    }
  }
}

// A visitor's value that holds a template keyword is written as it
// stands: keywords are read in the template's own text only.
TEST_P(TemplateOutputTest, RequestValuesNeverBecomeKeywords) {
  std::string path = write_template("<p>before</p>\n//COBOL_REPEAT_START//\n"
                                    "<li>//COBOL//USER//COBOL// //COBOL_REPEAT//ROW//COBOL_REPEAT//</li>\n"
                                    "//COBOL_REPEAT_END//\n<p>after</p>\n");
  for (const std::string value : {"//COBOL_REPEAT//nosuch//COBOL_REPEAT//", "//COBOL_REPEAT//ROW//COBOL_REPEAT//",
                                  "//COBOL_REPEAT//", "x//COBOL_REPEAT_END//"}) {
    SCOPED_TRACE(value);
    HttpRequest post;
    post.method = "POST";
    post.content_type = "application/x-www-form-urlencoded";
    post.body = "user=" + value + "&row=1&row=2";
    as_program([&] {
      WebProgram program(GetParam(), post);
      ASSERT_EQ(program.call("WBSUB_INIT"), 0);
      std::optional<std::string> user = program.value("user");
      ASSERT_EQ(user, value);
      EXPECT_EQ(set(program, "WBSUB_SET_CNV_XX", "USER", *user, '\0', '1').result, 0);
      for (int32_t row = 1; row <= 2; ++row) {
        set(program, "WBSUB_SET_REPEAT_XX", "ROW", *program.value("row", row));
      }
      Call call = put_html(program, path);
      EXPECT_EQ(call.result, 0);
      EXPECT_EQ(call.code, 0);
      program.call("WBSUB_FREE");
      EXPECT_EQ(body(program), "<p>before</p>\r\n<li>" + value + " 1</li>\r\n<li>" + value +
                                   " 2</li>\r\n<p>after</p>\r\n");
    });
  }
}

TEST_P(TemplateOutputTest, MissingTemplateFailsAfterTheHeader) {
  as_program([&] {
    WebProgram program(GetParam(), HttpRequest{});
    ASSERT_EQ(program.call("WBSUB_INIT"), 0);
    Call call = put_html(program, folder_.file("absent.html"));
    EXPECT_EQ(call.code, WBSUB_TEMPLATE_NOT_OPENED);
    program.call("WBSUB_FREE");
    EXPECT_EQ(program.server.written().substr(0, default_header(GetParam()).size()), default_header(GetParam()));
  });
}

TEST_P(TemplateOutputTest, Utf16TemplateUnderUcs2OutputIsWrittenUnconverted) {
  std::string path = write_template("\xFF\xFE" + utf16(u"名 //COBOL//名//COBOL//\r\n"));
  testing_support::ScopedEnv out_code("@ZEV_WEB_OUT_CODE", "UCS2");
  WebProgram program(GetParam(), HttpRequest{});
  as_program([&] {
    ASSERT_EQ(program.call("WBSUB_INIT"), 0);
    set(program, "WBSUB_SET_CNV_XX", "\xE5\x90\x8D", "\xE5\x80\xA4");  // 名 = 値
    EXPECT_EQ(put_html(program, path).result, 0);
    program.call("WBSUB_FREE");
  }, CODE_SET_UNICODE);
  EXPECT_EQ(body(program), "\xFF\xFE" + utf16(u"名 値") + std::string("\r\0\n\0", 4));
}

TEST_P(TemplateOutputTest, UnicodeProgramsTemplatesInEveryCode) {
  const std::string utf8_mark = "\xEF\xBB\xBF", utf16_mark = "\xFF\xFE";
  std::string long_body = utf8_mark;
  for (int i = 0; i < 100; ++i) long_body += std::string(1024, 'x') + "\r\n";
  long_body += "\r\n";
  struct Case {
    const char* name;
    const char* out_code;
    std::string page;
    int32_t result, code;
    std::string body;
  } cases[] = {
      {"UTF-16 under UTF-8", "UTF8", utf16_mark + utf16(u"名 //COBOL//名//COBOL//\n"), 0, 0,
       utf8_mark + "\xE5\x90\x8D \xE5\x80\xA4\r\n"},
      {"UTF-16 of odd length", "UCS2", utf16_mark + utf16(u"ab").substr(0, 3), -1, WBSUB_TEMPLATE_READ_FAILED,
       utf16_mark},
      {"invalid UTF-8 under UCS-2", "UCS2", utf8_mark + "ok\n\xFF\xFE\n", -1, WBSUB_CONVERT_UTF8_UCS2,
       utf16_mark + utf16(u"ok\r\n")},
      {"a line of 100 KB", "UTF8", utf8_mark + std::string(102400, 'x') + "\n", 0, 0, long_body},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = write_template(c.page);
    testing_support::ScopedEnv out_code("@ZEV_WEB_OUT_CODE", c.out_code);
    WebProgram program(GetParam(), HttpRequest{});
    as_program([&] {
      ASSERT_EQ(program.call("WBSUB_INIT"), 0);
      set(program, "WBSUB_SET_CNV_XX", "\xE5\x90\x8D", "\xE5\x80\xA4");  // 名 = 値
      Call call = put_html(program, path);
      EXPECT_EQ(call.result, c.result);
      EXPECT_EQ(call.code, c.code);
      program.call("WBSUB_FREE");
    }, CODE_SET_UNICODE);
    EXPECT_EQ(body(program), c.body);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, TemplateOutputTest, testing::Values(Form::kIsapi, Form::kNsapi, Form::kCgi),
                         [](const auto& info) { return name_of(info.param); });

}  // namespace
