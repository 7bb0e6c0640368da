// Responses as each server receives them: the header registered by
// WBSUB_PUT_HEAD and written once before the first body line or at
// WBSUB_FREE, the codes of refused registrations, the byte-order marks and
// line ends of UTF-8 and UCS-2 bodies, and failed writes.
#include <gtest/gtest.h>

#include <functional>

#include "web/tests/web_program.h"

namespace {

using namespace web_testing;

// The server form is the test parameter, and the expected texts are built from it at run time,
// because the status line differs between forms.
class ResponseOutputTest : public testing::TestWithParam<Form> {};

// As a content type these 32 bytes stand for HIGH-VALUE, which drops the Content-type line instead
// of choosing the default.
const std::string kHigh(32, '\xFF');

// Fills the header fields (shorter texts blank-padded; an empty content
// type or status leaves the field X'00').
void describe(WBSUB_WORK_AREA& work, const std::string& type, const std::string& status,
              const std::string& extra = "") {
  // The fills come before the copies because std::string::copy writes no terminator and cuts at
  // the field's size, so whatever a shorter text leaves keeps its fill. An empty type thus stays
  // X'00' and gives the default line, while "   " gives an all-blank field, which drops the line.
  std::memset(work.WBSUB_CONTENT_TYPE, 0, sizeof work.WBSUB_CONTENT_TYPE);
  std::memset(work.WBSUB_STATUS_CODE, 0, sizeof work.WBSUB_STATUS_CODE);
  std::memset(work.WBSUB_HTTP_HEADER, ' ', sizeof work.WBSUB_HTTP_HEADER);
  if (!type.empty()) {
    std::memset(work.WBSUB_CONTENT_TYPE, ' ', sizeof work.WBSUB_CONTENT_TYPE);
    type.copy(work.WBSUB_CONTENT_TYPE, sizeof work.WBSUB_CONTENT_TYPE);
  }
  status.copy(work.WBSUB_STATUS_CODE, sizeof work.WBSUB_STATUS_CODE);
  extra.copy(work.WBSUB_HTTP_HEADER, sizeof work.WBSUB_HTTP_HEADER);
  // The length is zero although the field holds text. The expected headers show no trailing blanks
  // even so: "Location: /a" comes out as its 12 bytes and CR LF.
  work.WBSUB_HTTP_HEADER_LENGTH = 0;
}

// Blank-fills first so that no rest of an earlier, longer line stays in the field, then leaves the
// length at zero as describe() does.
void text(WBSUB_WORK_AREA& work, const std::string& line) {
  std::memset(work.WBSUB_TEXT, ' ', sizeof work.WBSUB_TEXT);
  line.copy(work.WBSUB_TEXT, sizeof work.WBSUB_TEXT);
  work.WBSUB_TEXT_LENGTH = 0;
}

// The code stands alone after the prefix, with no reason phrase: "404" becomes "Status: 404" for
// CGI and "HTTP/1.0 404" for the other forms.
std::string status_line(Form form, const std::string& code) {
  return (form == Form::kCgi ? "Status: " : "HTTP/1.0 ") + code + "\r\n";
}

TEST_P(ResponseOutputTest, HeaderLinesAsRegisteredThenTheBody) {
  const Form form = GetParam();
  using Step = std::function<void(WebProgram&)>;
  // The step runs long after this lambda has returned, so it must capture its texts by value;
  // references to the parameters would dangle.
  auto head = [](std::string type, std::string status, std::string extra, int32_t result, int32_t code) -> Step {
    return [=](WebProgram& p) {
      describe(p.work, type, status, extra);
      EXPECT_EQ(p.call("WBSUB_PUT_HEAD"), result);
      EXPECT_EQ(p.work.WBSUB_RESULT, code);
    };
  };
  auto put = [](std::string line) -> Step {
    return [=](WebProgram& p) {
      text(p.work, line);
      EXPECT_EQ(p.call("WBSUB_PUT_TEXT"), 0);
    };
  };
  // A refused registration must leave the header as it was before the call, so the refused cases
  // expect either the default header or the one registered by the first step. The extra line with
  // a NUL is given its length of 13, since a plain literal would end at the NUL.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string written;
  } cases[] = {
      {"no registration: the default header before the first line", {put("hello"), put("")},
       default_header(form) + "hello\r\n\r\n"},
      {"nothing written: WBSUB_FREE writes the header", {}, default_header(form)},
      {"a status alone keeps the default content type", {head("", "404", "", 0, 0)},
       status_line(form, "404") + "Content-type: text/html\r\n\r\n"},
      {"HIGH-VALUE suppresses the line", {head(kHigh, "\xFF\xFF\xFF", "", 0, 0), put("x")}, "\r\nx\r\n"},
      {"blanks suppress the line", {head("   ", "201", "", 0, 0)}, status_line(form, "201") + "\r\n"},
      {"two extra headers in call order",
       {head("text/plain", "", "Location: /a", 0, 0), head("text/plain", "", "Cache-Control: no-cache", 0, 0)},
       status_line(form, "200") + "Content-type: text/plain\r\nLocation: /a\r\nCache-Control: no-cache\r\n\r\n"},
      {"the same content type again registers nothing",
       {head("text/plain", "", "", 0, 0), head("text/plain", "", "", -1, 6708)},
       status_line(form, "200") + "Content-type: text/plain\r\n\r\n"},
      {"another content type is refused",
       {head("text/plain", "", "", 0, 0), head("image/png", "", "", -1, 6710)},
       status_line(form, "200") + "Content-type: text/plain\r\n\r\n"},
      {"after the body the header is closed", {put("a"), head("text/plain", "", "", -1, 6700)},
       default_header(form) + "a\r\n"},
      {"a line break in the content type is refused",
       {head("text/html\r\nX-Evil: 1", "", "", -1, 6730)}, default_header(form)},
      {"a status of other than three digits is refused", {head("", "2 0", "", -1, 6734)}, default_header(form)},
      {"a NUL in an extra line is refused", {head("", "", std::string("X-A: 1\0X-B: 2", 13), -1, 6736)},
       default_header(form)},
      {"a line feed in an extra line is refused", {head("", "", "X-A: 1\nX-B: 2", -1, 6736)},
       default_header(form)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own server and work area, so no registered header or written byte carries
    // over from the case before.
    WebProgram program(form, HttpRequest{});
    as_program([&] {
      ASSERT_EQ(program.library.init(&program.work), 0);
      // A failing ASSERT in this lambda leaves only the lambda; the comparison of the written
      // bytes below still runs.
      for (const Step& step : c.steps) step(program);
      EXPECT_EQ(program.library.free(&program.work), 0);
    });
    // Compared only after WBSUB_FREE, because a case that puts no line gets its header written
    // there.
    EXPECT_EQ(program.server.written(), c.written);
  }
}

TEST_P(ResponseOutputTest, UnicodeBodiesStartWithTheirMarkAndUcs2LinesEndInUcs2) {
  struct Case {
    const char* out_code;
    // The mark is FF FE, low byte first, so CR LF becomes 0D 00 0A 00. That text holds NULs and
    // needs its length of 4 given.
    std::string body;
  } cases[] = {
      {"UTF8", "\xEF\xBB\xBF" "\xE6\x97\xA5\r\n"},
      {"UCS2", "\xFF\xFE" + utf16(u"日") + std::string("\r\0\n\0", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out_code);
    // Declared before the program and therefore destroyed after it, so the setting covers the
    // program's whole life.
    testing_support::ScopedEnv out_code("@ZEV_WEB_OUT_CODE", c.out_code);
    WebProgram program(GetParam(), HttpRequest{});
    as_program([&] {
      ASSERT_EQ(program.library.init(&program.work), 0);
      // Both cases put the same UTF-8 bytes, so the difference in the output comes from the out
      // code alone.
      text(program.work, "\xE6\x97\xA5");
      EXPECT_EQ(program.call("WBSUB_PUT_TEXT"), 0);
      EXPECT_EQ(program.library.free(&program.work), 0);
    }, CODE_SET_UNICODE);
    EXPECT_EQ(program.server.written(), default_header(GetParam()) + c.body) << "header lines end in 8-bit CR LF";
  }
}

TEST_P(ResponseOutputTest, AClientThatRefusesOrHasGoneGives6120) {
  HttpRequest request;
  request.write_fails = true;
  WebProgram program(GetParam(), request);
  // The CGI form has no server callback that could refuse a write, so its failure is made by
  // closing the client's end.
  if (GetParam() == Form::kCgi) program.server.close_client();
  as_program([&] {
    ASSERT_EQ(program.library.init(&program.work), 0);
    text(program.work, "lost");
    if (GetParam() != Form::kCgi) {
      // The first line makes the library write the header at once, so the refusal shows in this
      // call. WBSUB_FREE then tries the header again and fails with the same code.
      EXPECT_EQ(program.call("WBSUB_PUT_TEXT"), -1);
      EXPECT_EQ(program.work.WBSUB_RESULT, 6120);
      EXPECT_EQ(program.library.free(&program.work), -1) << "the header is still unwritten";
      EXPECT_EQ(program.work.WBSUB_WORK_ADDR, nullptr) << "released all the same";
      EXPECT_EQ(program.work.WBSUB_RESULT, 6120);
    } else {
      // CGI output is buffered: the put succeeds and the loss is reported only by WBSUB_FREE. A
      // program that checks its puts alone would miss it.
      EXPECT_EQ(program.call("WBSUB_PUT_TEXT"), 0) << "kept in the buffer";
      EXPECT_EQ(program.library.free(&program.work), -1) << "the flush fails, and SIGPIPE ends nothing";
      EXPECT_EQ(program.work.WBSUB_RESULT, 6120);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Bindings, ResponseOutputTest, testing::Values(Form::kIsapi, Form::kNsapi, Form::kCgi),
                         [](const testing::TestParamInfo<Form>& info) { return name_of(info.param); });

}  // namespace
