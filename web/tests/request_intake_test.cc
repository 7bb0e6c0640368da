// Requests as each server hands them on, read by WBSUB_INIT and looked up
// by the parameter entries: the split of form data, the URL decoding, the
// line end of a body, the methods, the size limits and short bodies,
// multipart bodies, cookies, Shift-JIS cuts and national forms.
#include <gtest/gtest.h>

#include <functional>

#include "web/services/keyed_list.h"
#include "web/tests/web_program.h"

namespace {

using namespace web_testing;

// Feeds raw queries, bodies and cookies to WBSUB_INIT and checks what the lookups then find. get
// and post build the request, a WebProgram carries it under the form given by the test parameter,
// and as_program runs the calls, in some tests with a Unicode code set. Init does the parsing and
// sets the first WBSUB_RESULT. Each lookup then works on the list that init left in the work area
// and sets the code anew, so a code has to be read before the next call. Free comes last and is
// expected to succeed even where init failed.
class RequestIntakeTest : public testing::TestWithParam<Form> {};

// The method stays at the default of HttpRequest; a test that needs another one sets it
// afterwards.
HttpRequest get(const std::string& query) {
  HttpRequest request;
  request.query = query;
  return request;
}

// content_length is left alone here. A test that wants the declared size to differ from the body
// sets it itself.
HttpRequest post(const std::string& body, const std::string& type = "application/x-www-form-urlencoded") {
  HttpRequest request;
  request.method = "POST";
  request.body = body;
  request.content_type = type;
  return request;
}

TEST_P(RequestIntakeTest, FormDataGivesItsParametersInOrder) {
  using Lookups = std::vector<std::tuple<std::string, int32_t, std::optional<std::string>, int32_t>>;
  // For a=1&b=2&a=3, occurrence 2 of a is "3" and occurrence 3 is not found, with code 0.
  // Occurrence 0 still gives the first value, "1", but reports 4006. Input without an equals sign
  // or ampersand is stored under an empty name, so hello+world is looked up with "".
  struct Case {
    const char* name;
    HttpRequest request;
    Lookups lookups;  // name, occurrence, value (none: not found), WBSUB_RESULT
  } cases[] = {
      {"repeated names by occurrence", get("a=1&b=2&a=3"),
       {{"a", 2, "3", 0}, {"a", 3, std::nullopt, 0}, {"a", 0, "1", 4006}, {"b", 1, "2", 0}}},
      {"a blank after the equals sign, a last name without value", post("name= value&x"),
       {{"name", 1, "value", 0}, {"x", 1, "", 0}}},
      {"escapes and plus", get("t=%41+b%2b%7E"), {{"t", 1, "A b+~", 0}}},
      {"a final percent sign is kept", get("t=ab%"), {{"t", 1, "ab%", 0}}},
      {"a percent sign with one character left is kept", get("t=ab%4"), {{"t", 1, "ab%4", 0}}},
      {"a body's final CR LF is dropped", post("a=1&b=2\r\n"), {{"b", 1, "2", 0}}},
      {"a body's final LF is dropped", post("a=1&b=2\n"), {{"b", 1, "2", 0}}},
      {"no equals sign nor ampersand: one ISINDEX value", post("hello+world"), {{"", 1, "hello world", 0}}},
      {"a content type of another kind is form data", post("a=1", "text/plain"), {{"a", 1, "1", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WebProgram program(GetParam(), c.request);
    as_program([&] {
      ASSERT_EQ(program.library.init(&program.work), 0) << program.work.WBSUB_RESULT;
      // The lookups of a row share one init, so they also show that a miss or a 4006 does not
      // disturb the lookup after it.
      for (const auto& [name, count, value, result] : c.lookups) {
        SCOPED_TRACE(name + " #" + std::to_string(count));
        EXPECT_EQ(program.value(name, count), value);
        // A name or occurrence that is not found is no error: the value is empty, yet the call is
        // expected to end with 0.
        EXPECT_EQ(program.last, 0);
        EXPECT_EQ(program.work.WBSUB_RESULT, result);
      }
      EXPECT_EQ(program.library.free(&program.work), 0);
    });
  }
}

TEST_P(RequestIntakeTest, MethodsSizesAndBodiesThatGiveNoParameters) {
  // Holds for the whole test. The row with 1,001 bytes depends on it, and sends a body of that
  // full length so that it cannot fail for being short.
  testing_support::ScopedEnv limit("@ZEV_WEB_MAX_CONTENT", "1000");
  // Sets the declared length apart from the body, so that the two can disagree: "500" with the
  // seven bytes a=1&b=2 is refused with 3020. The eleven digits stand for the value 1, so that row
  // is refused for its number of digits and not for its size.
  auto declared = [](const std::string& length, const std::string& body = "a=1") {
    HttpRequest request = post(body);
    request.content_length = length;
    return request;
  };
  // The query holds a parameter, so finding none afterwards is due to the method alone.
  HttpRequest head = get("a=1");
  head.method = "HEAD";
  struct Case {
    const char* name;
    HttpRequest request;
    // The return code and WBSUB_RESULT are separate: HEAD gives 3000 although init succeeds with
    // 0.
    int32_t init, result;
  } cases[] = {
      {"HEAD is neither POST nor GET", head, 0, 3000},
      {"an empty query string", get(""), 0, 0},
      {"a POST without body", declared("0", ""), 0, 0},
      {"the largest size the server may declare, above the run's limit", declared("2147483646"), -1, 3021},
      {"one above what any server may declare", declared("2147483647"), -1, 3021},
      {"eleven digits", declared("00000000001"), -1, 3021},
      {"one above the run's limit", declared("1001", std::string(1001, 'x')), -1, 3021},
      {"a body shorter than declared", declared("500", "a=1&b=2"), -1, 3020},
      {"multipart without boundary", post("a=1", "multipart/form-data; charset=x"), -1, 3041},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The extension control block declares its size as a number.
    if (GetParam() == Form::kIsapi && std::string(c.name) == "eleven digits") continue;
    WebProgram program(GetParam(), c.request);
    TraceLog log(GetParam(), "TRACE");
    as_program([&] {
      EXPECT_EQ(program.library.init(&program.work), c.init);
      // Read before the lookup below, which replaces the code with 4000.
      EXPECT_EQ(program.work.WBSUB_RESULT, c.result);
      if (c.result == 3021) {
        EXPECT_EQ(log.bytes().find("Allocating memory for content data"), std::string::npos)
            << "refused before anything is allocated";
      }
      // With no list at all a lookup fails with -1, unlike a name missing from an existing list,
      // which ends with 0.
      if (c.init == 0) {
        EXPECT_EQ(program.value("a"), std::nullopt);
        EXPECT_EQ(program.last, -1);
        EXPECT_EQ(program.work.WBSUB_RESULT, 4000) << "no parameter list";
      }
      // Rows whose init gave -1 come here too, so FREE has to accept a work area after a refused
      // request.
      EXPECT_EQ(program.library.free(&program.work), 0);
    });
  }
}

TEST_P(RequestIntakeTest, ShiftJisValuesAreCheckedAndCutAndUnicodeProgramsGetNationalForms) {
  const std::string kanji = "\x93\xfa\x96\x7b";  // two Shift-JIS characters
  std::string long_value;
  for (int i = 0; i < 750; ++i) long_value += "%93%FA";  // 3,000 bytes sent, 1,500 characters
  // Four parameters in one request: one too long, one that fits, one invalid and one plain. The
  // invalid one must not cost the program the other three.
  WebProgram program(GetParam(), get("k=" + long_value + "&j=%93%FA%96%7B&bad=%FF%FF&x=ab"));
  as_program([&] {
    // EXPECT and not ASSERT, because the lookups below have to run although init returned -1.
    EXPECT_EQ(program.library.init(&program.work), -1) << "one value is in neither code set";
    EXPECT_EQ(program.work.WBSUB_RESULT, 3700);
    auto cut = program.value("k");
    // The optional is dereferenced below, so the row must stop here if it is empty.
    ASSERT_TRUE(cut);
    EXPECT_EQ(program.work.WBSUB_RESULT, 4008);
    // Decoded, k holds 750 two-byte characters, 1,500 bytes. The cut at 1,024 bytes leaves 512
    // whole characters, so none is split.
    EXPECT_EQ(cut->size(), 1024u);
    EXPECT_EQ(cut->substr(0, 4), kanji.substr(0, 2) + kanji.substr(0, 2));
    EXPECT_EQ(program.value("j"), kanji);
    // The bytes that made init report 3700 are still handed over unchanged.
    EXPECT_EQ(program.value("bad"), std::string("\xFF\xFF"));
    EXPECT_EQ(program.value("j", 1, "WBSUB_NAMEN"), kanji);
    // The value of j takes four bytes, so offset 4 is the first byte behind it. X'8140' is the
    // Shift-JIS full-width space.
    EXPECT_EQ(std::string(program.work.GET_DATA + 4, 4), "\x81\x40\x81\x40") << "national blanks after the value";
    // The search length rule: trailing blanks dropped at length 0 only.
    EXPECT_EQ(program.value("x   ", 1, "WBSUB_GET_VALUE_XX", 0), std::nullopt);
    std::memcpy(program.work.WBSUB_SEARCH_DATA, "x ", 2);
    EXPECT_TRUE(program.value("x", 1, "WBSUB_GET_VALUE_XX", 0));
    EXPECT_FALSE(program.has_value("AB")) << "value checks are case-sensitive";
    EXPECT_TRUE(program.has_value("ab"));
    EXPECT_EQ(program.library.free(&program.work), 0);
  });

  // The first value is two characters in UTF-8, and the second parameter has a one-character
  // Japanese name, so both sides of a lookup can be tried in national form.
  WebProgram unicode(GetParam(), get("n=%E6%97%A5%E6%9C%AC&%E5%90%8D=v"));
  as_program([&] {
    ASSERT_EQ(unicode.library.init(&unicode.work), 0);
    EXPECT_EQ(unicode.value("n"), std::string("\xE6\x97\xA5\xE6\x9C\xAC")) << "UTF-8 bytes";
    // The same parameter as above, now expected in UTF-16: six UTF-8 bytes become four.
    EXPECT_EQ(unicode.value("n", 1, "WBSUB_GET_VALUE_XN"), utf16(u"日本"));
    // U+3000 with its low byte first. The explicit length of 2 is needed because the first byte is
    // zero and would end the string.
    EXPECT_EQ(std::string(unicode.work.GET_DATA + 4, 2), std::string("\x00\x30", 2)) << "national space fill";
    // Here the name is given in UTF-16 and the value comes back in single bytes; the next call
    // expects both in UTF-16.
    EXPECT_EQ(unicode.value(utf16(u"名"), 1, "WBSUB_GET_VALUE_NX"), "v");
    EXPECT_EQ(unicode.value(utf16(u"名"), 1, "WBSUB_GET_VALUE_NN"), utf16(u"v"));
    // The parameter n exists, as the calls above show. It is this entry that a Unicode program is
    // refused, with -1 and 9502.
    EXPECT_EQ(unicode.value("n", 1, "WBSUB_NAME"), std::nullopt);
    EXPECT_EQ(unicode.last, -1);
    EXPECT_EQ(unicode.work.WBSUB_RESULT, 9502);
    EXPECT_EQ(unicode.library.free(&unicode.work), 0);
  }, CODE_SET_UNICODE);
}

// A multi-line text area sends CR LF, and a tab may come with it: valid
// in every input code set, under each server alike.
TEST_P(RequestIntakeTest, LineEndsAndTabsAreTextOfEveryCodeSet) {
  const std::string kanji = "\x93\xfa\x96\x7b";
  // The third row puts the line end between two double-byte characters, so the code set check must
  // find its place again after CR LF.
  struct Case {
    const char* query;
    std::string value;
  } cases[] = {
      {"t=line%0D%0Aline%09end", "line\r\nline\tend"},
      {"t=%0D%0Aafter", "\r\nafter"},
      {"t=%93%FA%0D%0A%96%7B", kanji.substr(0, 2) + "\r\n" + kanji.substr(2)},
      {"t=%0A", "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    // The line ends are sent as escapes, so the rule that drops a body's final LF does not touch
    // them: t=%0A keeps its value of one line feed.
    WebProgram program(GetParam(), post(c.query));
    as_program([&] {
      EXPECT_EQ(program.library.init(&program.work), 0) << program.work.WBSUB_RESULT;
      EXPECT_EQ(program.value("t"), c.value);
      EXPECT_EQ(program.library.free(&program.work), 0);
    });
  }
}

// A Shift-JIS program's input is taken as Shift-JIS or EUC by default,
// so single bytes of X'A1' to X'DF' (half-width katakana, or UTF-8 read
// as bytes) pair up as EUC kanji; @ZEV_WEB_IN_CODE=SJIS keeps them as
// the Shift-JIS katakana they are, under each server alike.
TEST_P(RequestIntakeTest, TheInputCodeSettingKeepsHalfWidthKatakana) {
  struct Case {
    const char* query;
    // The defaults follow from EUC to Shift-JIS conversion. X'B1B2' without its high bits is the
    // JIS code X'3132', which is X'8951' in Shift-JIS; X'C3A9' goes through X'4329' to X'9248'.
    std::string by_default, with_sjis;
  } cases[] = {
      {"k=%B1%B2", "\x89\x51", "\xB1\xB2"},             // ｱｲ; as EUC 渦
      {"k=%C3%A9", "\x92\x48", "\xC3\xA9"},             // é in UTF-8; as EUC 潅
      {"k=%B1%93%FA", "\xB1\x93\xFA", "\xB1\x93\xFA"},  // ｱ日: no EUC pair
  };
  for (const auto& c : cases) {
    for (bool sjis : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.query << (sjis ? " with SJIS" : ""));
      // Optional, so that the variable is set in the second pass only. It is declared inside the
      // loop and ends with the pass, which keeps the setting away from the next query's default
      // run.
      std::optional<testing_support::ScopedEnv> in_code;
      if (sjis) in_code.emplace("@ZEV_WEB_IN_CODE", "SJIS");
      WebProgram program(GetParam(), get(c.query));
      as_program([&] {
        // The return code is not looked at here; the test is about the bytes of the value alone.
        program.library.init(&program.work);
        EXPECT_EQ(program.value("k"), sjis ? c.with_sjis : c.by_default);
        EXPECT_EQ(program.library.free(&program.work), 0);
      });
    }
  }
}

TEST_P(RequestIntakeTest, MultipartFieldsAndFilesAreKeptWithTheirBytes) {
  // The whole body is built once with CR LF and once with bare LF, and both must give the same
  // fields.
  for (const std::string eol : {"\r\n", "\n"}) {
    SCOPED_TRACE(eol.size());
    // The explicit length is needed because the first byte is zero. CR LF followed by two hyphens
    // looks like the start of a delimiter, but the boundary does not follow, so the file part must
    // not end there.
    const std::string file_bytes("\x00\x01\r\n--b\xFF", 9);
    // Field g has an empty line after its header and then the line end before the delimiter, so
    // its value is empty but present. Its header name is in lower case and has to be recognised
    // all the same.
    std::string body = "--XyZ" + eol + "Content-Disposition: form-data; name=\"f\"" + eol + eol + "one" + eol +
                       "--XyZ" + eol + "Content-Disposition: form-data; name=\"up\"; filename=\"C:\\dir\\a.bin\"" +
                       eol + "Content-Type: application/octet-stream" + eol + eol + file_bytes + eol + "--XyZ" +
                       eol + "content-disposition: form-data; name=\"g\"" + eol + eol + eol + "--XyZ--" + eol;
    WebProgram program(GetParam(), post(body, "multipart/form-data; boundary=XyZ"));
    as_program([&] {
      ASSERT_EQ(program.library.init(&program.work), 0) << program.work.WBSUB_RESULT;
      EXPECT_EQ(program.value("f"), "one");
      EXPECT_EQ(program.value("g"), "");
      EXPECT_EQ(program.value("up"), std::nullopt) << "a file part is no parameter";
      EXPECT_EQ(program.library.free(&program.work), 0);
    });
  }
  struct Case {
    const char* name;
    std::string body;
    std::string type;
    std::string method;
    int32_t result;
  } faults[] = {
      {"no line end at all", "--XyZ", "multipart/form-data; boundary=XyZ", "POST", 3040},
      {"a run of six line-end characters", "--XyZ\r\n\r\n\r\nx", "multipart/form-data; boundary=XyZ", "POST", 3040},
      {"a part without form-data disposition", "--XyZ\r\nContent-Type: x\r\n\r\nv\r\n--XyZ--",
       "multipart/form-data; boundary=XyZ", "POST", 3040},
      {"a part without its empty line", "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\nv\r\n--XyZ--",
       "multipart/form-data; boundary=XyZ", "POST", 3040},
      {"a multipart GET", "", "multipart/form-data; boundary=XyZ", "GET", 3042},
  };
  for (const auto& c : faults) {
    SCOPED_TRACE(c.name);
    HttpRequest request = post(c.body, c.type);
    // The request is built as a POST and then turned into a GET, so the multipart content type
    // stays. That combination is what 3042 reports, whatever the query holds.
    request.method = c.method;
    if (c.method == "GET") request.query = "a=1";
    WebProgram program(GetParam(), request);
    as_program([&] {
      EXPECT_EQ(program.library.init(&program.work), -1);
      EXPECT_EQ(program.work.WBSUB_RESULT, c.result);
      EXPECT_EQ(program.library.free(&program.work), 0);
    });
  }
}

// The boundary as RFC 2046 and 7578 give it: a token or a quoted string,
// other parameters before and after it, blanks or none around ";", in
// the request's Content-Type and in each part's disposition.
TEST_P(RequestIntakeTest, EveryFormOfTheBoundaryParameterIsRead) {
  // A delimiter line is two hyphens and then the boundary, so the boundary ----x appears here as
  // ------x. The parts also vary the blanks around the semicolon and after the colon.
  const std::string body =
      "------x\r\nContent-Disposition: form-data;name=\"a\"\r\n\r\none\r\n"
      "------x\r\nContent-Disposition:form-data ; name=\"b\"\r\n\r\ntwo\r\n"
      "------x\r\nContent-Disposition: form-data; name=\"up\"; filename=\"a.txt\"\r\n"
      "Content-Type: text/plain\r\n\r\nfile\r\n------x--\r\n";
  // Each spelling must come down to ----x. In the quoted form --\--x the backslash only escapes
  // the hyphen after it, which again gives four hyphens and x. The semicolon inside the quoted
  // charset must not end that parameter, and a parameter without an equals sign is passed over.
  for (const char* type : {"multipart/form-data; boundary=\"----x\"",
                           "multipart/form-data; boundary=----x; charset=UTF-8",
                           "multipart/form-data;boundary=----x",
                           "Multipart/Form-Data ; charset=\"a;b\" ;Boundary = \"----x\"",
                           "multipart/form-data; boundary=\"--\\--x\"",
                           "multipart/form-data; odd; boundary=----x"}) {
    SCOPED_TRACE(type);
    WebProgram program(GetParam(), post(body, type));
    as_program([&] {
      ASSERT_EQ(program.library.init(&program.work), 0) << program.work.WBSUB_RESULT;
      EXPECT_EQ(program.value("a"), "one");
      EXPECT_EQ(program.value("b"), "two");
      WBSUB_KEYED_LIST* files = program.work.WBSUB_WORK_ADDR->WBSUB_UPLOAD_INFO;
      // Both pointers are checked first, because the next line reads the entry. The file part is
      // kept in a list of its own, under its field name.
      ASSERT_TRUE(files && files->first);
      EXPECT_EQ(std::string(files->first->key, size_t(files->first->key_length)), "up");
      EXPECT_EQ(program.library.free(&program.work), 0);
    });
  }
  // A readable boundary that never occurs in the body makes the body malformed. An empty, unclosed
  // or absent one counts as no boundary, and xboundary must not match by its ending.
  struct Case {
    const char* type;
    int32_t result;
  } faults[] = {
      {"multipart/form-data; boundary=\"other\"", WBSUB_MULTIPART_MALFORMED},  // not in the body
      {"multipart/form-data; boundary=\"\"", WBSUB_MULTIPART_NO_BOUNDARY},
      {"multipart/form-data; boundary=\"----x", WBSUB_MULTIPART_NO_BOUNDARY},  // no closing quote
      {"multipart/form-data", WBSUB_MULTIPART_NO_BOUNDARY},
      {"multipart/form-data; xboundary=----x", WBSUB_MULTIPART_NO_BOUNDARY},
  };
  for (const auto& c : faults) {
    SCOPED_TRACE(c.type);
    WebProgram program(GetParam(), post(body, c.type));
    as_program([&] {
      EXPECT_EQ(program.library.init(&program.work), -1);
      EXPECT_EQ(program.work.WBSUB_RESULT, c.result);
      EXPECT_EQ(program.library.free(&program.work), 0);
    });
  }
}

TEST_P(RequestIntakeTest, CookiesAreSplitAtSemicolonsAndCopiedEncodedForTheResponse) {
  HttpRequest request = get("a=1");
  // The blank after the semicolon belongs to neither cookie, while the one inside the second value
  // is kept. With %20 decoded, that value becomes "a b c".
  request.cookie = "s=1; t=a%20b c";
  WebProgram program(GetParam(), request);
  as_program([&] {
    ASSERT_EQ(program.library.init(&program.work), 0);
    WBSUB_INTERNAL_AREA* area = program.work.WBSUB_WORK_ADDR;
    ASSERT_NE(area->WBSUB_REQUEST_COOKIES, nullptr);
    // The list keeps the order sent, so t is the second entry. The list pointer is checked above
    // before it is followed.
    WBSUB_KEYED_ENTRY* second = area->WBSUB_REQUEST_COOKIES->first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::string(second->key, size_t(second->key_length)), "t");
    EXPECT_EQ(std::string(second->value, size_t(second->value_length)), "a b c");
    program.work.WBSUB_COOKIE_INIT_MODE = '1';
    EXPECT_EQ(program.call("WBSUB_INIT_COOKIE"), 0);
    // A refused mode must leave the area usable: the same call succeeds again as soon as the mode
    // is back to '1'.
    program.work.WBSUB_COOKIE_INIT_MODE = '2';
    EXPECT_EQ(program.call("WBSUB_INIT_COOKIE"), -1);
    EXPECT_EQ(program.work.WBSUB_RESULT, 8710);
    program.work.WBSUB_COOKIE_INIT_MODE = '1';
    EXPECT_EQ(program.call("WBSUB_INIT_COOKIE"), 0);
    EXPECT_EQ(program.library.free(&program.work), 0);
    program.work.WBSUB_COOKIE_INIT_MODE = 0;
  });
  // Read after free, from what the server was given. The values are encoded anew and not copied as
  // received, so a%20b c goes out as a+b+c, and the empty line shows that the cookies close the
  // headers.
  EXPECT_NE(program.server.written().find("Set-Cookie: s=1\r\nSet-Cookie: t=a+b+c\r\n\r\n"), std::string::npos)
      << program.server.written();
}

INSTANTIATE_TEST_SUITE_P(Bindings, RequestIntakeTest, testing::Values(Form::kIsapi, Form::kNsapi, Form::kCgi),
                         [](const testing::TestParamInfo<Form>& info) { return name_of(info.param); });

}  // namespace
