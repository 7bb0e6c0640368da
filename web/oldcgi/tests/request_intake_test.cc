// WBSUB_CGI_INIT and WBSUB_CGI_FREE: the header by message mode, the method,
// the query string and its end search, the body and its length, and the
// internal area's life.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "web/oldcgi/tests/cgi_process.h"

namespace {

using oldcgi_testing::CgiProcess;
using oldcgi_testing::internal;
using oldcgi_testing::work_area;

struct IntakeCase {
  const char* what;
  const char* method;
  const char* query;           // QUERY_STRING, or null
  const char* content_length;  // CONTENT_LENGTH, or null
  std::string body;
  char mode;
  const char* content_type;    // null: all X"00"
  int16_t status;
  int32_t data_size;           // -1: no internal area
  int16_t html_length;
  std::string response;        // how the response starts
};

const std::string kHeader = "Content-type: text/html\r\n\r\n";

std::vector<IntakeCase> intake_cases() {
  return {
      {"GET with messages and a header", "GET", "a=1&b=2", nullptr, "", '1', "text/html", 0, 2048, 7, kHeader},
      {"messages off: nothing written", "GET", "a=1&b=2", nullptr, "", '\0', "text/html", 0, 2048, 7, ""},
      {"no content type: no header", "GET", "a=1", nullptr, "", '1', nullptr, 0, 2048, 3, ""},
      {"an empty query string", "GET", "", nullptr, "", '1', "text/html", 0, 2048, 0, kHeader},
      {"a query string of 2,047 characters", "GET", nullptr, nullptr, "", '1', nullptr, 0, 2048, 2047, ""},
      {"POST of 600 bytes", "POST", nullptr, "600", std::string(600, 'p'), '1', nullptr, 0, 1024, 600, ""},
      {"POST with a padded length", "POST", nullptr, " 600", std::string(600, 'p'), '1', nullptr, 0, 1024, 600, ""},
      {"POST of 0 bytes", "POST", nullptr, "0", "", '1', nullptr, 0, 0, 0, ""},
      {"POST without a length", "POST", nullptr, nullptr, "", '1', nullptr, 0, 0, 0, ""},
      {"POST with a negative length", "POST", nullptr, "-5", "", '1', nullptr, 0, 0, 0, ""},
      {"POST with an invalid length", "POST", nullptr, "12a4", "", '1', nullptr, 0, 0, 0, ""},
      {"HEAD is refused", "HEAD", "a=1", nullptr, "", '1', nullptr, 3000, -1, 0, "ERR-NO.3000 : ERROR REQUEST_METHOD => HEAD    POST,GET"},
      {"get in lower case is refused", "get", "a=1", nullptr, "", '\0', nullptr, 3000, -1, 0, ""},
  };
}

class RequestIntake : public testing::TestWithParam<IntakeCase> {};

TEST_P(RequestIntake, ReadsTheRequestIntoTheInternalArea) {
  const IntakeCase& c = GetParam();
  std::string long_query(2047, 'q');
  CgiProcess process({{"REQUEST_METHOD", c.method},
                      {"QUERY_STRING", c.query ? c.query : long_query.c_str()},
                      {"CONTENT_LENGTH", c.content_length}},
                     c.body);
  auto work = work_area(c.mode, c.content_type);
  work->ZERIR_CGI_NUMBER = 77;
  process.run([&] { WBSUB_CGI_INIT(work.get()); });
  EXPECT_EQ(+work->CGI_STATUS, c.status);
  EXPECT_EQ(+work->CGI_PLATFORM_CODE, '4');
  EXPECT_EQ(std::string(work->CGI_WORK_ID, 24), "QRVAN85 ZERIR WORK-AREA ");
  EXPECT_EQ(+work->ZERIR_CGI_NUMBER, 1);
  EXPECT_EQ(process.response().substr(0, c.response.size()), c.response);
  WBSUB_CGI_INTERNAL_AREA* area = internal(work.get());
  if (c.data_size < 0) {
    EXPECT_EQ(area, nullptr) << "no later call may find an area";
    return;
  }
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(+work->CGI_DATA_SIZE, c.data_size);
  EXPECT_EQ(+area->CGI_HTML_LENGTH, c.html_length);
  EXPECT_EQ(+area->object_level, 101);
  EXPECT_EQ(+area->CGI_CODE_SET, '3');
  EXPECT_EQ(std::string(area->area_id, 24), "QRVAN85 CGI WORK-AREA   ");
  EXPECT_EQ(+area->CGI_HEADER_SENT, c.response == kHeader ? '1' : '\0');
  EXPECT_EQ(+area->CGI_TRACE_MODE, c.mode == '\0' ? '\0' : '1');
  CGI_CONVERTER_BINDING converter = work->CGI_CONVERTER;
  EXPECT_EQ(std::memcmp(&converter, std::string(sizeof converter, '\0').data(), sizeof converter), 0);
  if (!c.body.empty()) {
    EXPECT_EQ(std::string(area->CGI_HTML_STRING, c.body.size()), c.body);
  }
  process.run([&] { WBSUB_CGI_FREE(work.get()); });
  void* after_free = work->CGI_INTERNAL_POINTER;
  EXPECT_EQ(after_free, nullptr);
  process.run([&] { WBSUB_CGI_FREE(work.get()); });  // a second FREE releases nothing
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestIntake, testing::ValuesIn(intake_cases()),
                         [](const testing::TestParamInfo<IntakeCase>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

TEST(RequestIntakeLimits, AQueryStringThatFillsItsFieldIsCutWithTwoLines) {
  std::string query(2048, 'q');
  CgiProcess process({{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query.c_str()}});
  auto work = work_area('\0', nullptr);
  process.run([&] { WBSUB_CGI_INIT(work.get()); });
  WBSUB_CGI_INTERNAL_AREA* area = internal(work.get());
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(+area->CGI_HTML_LENGTH, 2046);
  EXPECT_EQ(+area->CGI_HTML_STRING[2046], '\0');
  // Written whatever the message mode, in Shift-JIS.
  EXPECT_EQ(process.response(),
            "\x82\x62\x82\x66\x82\x68\x83p\x83\x89\x83\x81\x83^\x81i\x82g\x82s\x82l\x82k\x83\x66\x81[\x83^\x81j"
            "\x82\xAA\x90\xA7\x8C\xC0\x82\xF0\x92\xB4\x82\xA6\x82\xBD\x81\x42\r\n"
            "2047\x95\xB6\x8E\x9A\x82\xDC\x82\xC5\x82\xF0\x97L\x8C\xF8\x82\xC6\x82\xB7\x82\xE9\x81\x42" "CGIINIT\r\n");
  process.run([&] { WBSUB_CGI_FREE(work.get()); });
}

TEST(RequestIntakeLimits, ABodyThatComesInPiecesIsReadWhole) {
  std::string body;
  for (int i = 0; i < 3000; ++i) body += static_cast<char>('a' + i % 26);
  CgiProcess process({{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "3000"}}, body, 3);
  auto work = work_area('\0', nullptr);
  process.run([&] { WBSUB_CGI_INIT(work.get()); });
  WBSUB_CGI_INTERNAL_AREA* area = internal(work.get());
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(+work->CGI_DATA_SIZE, 3072);
  EXPECT_EQ(std::string(area->CGI_HTML_STRING, 3000), body);
  process.run([&] { WBSUB_CGI_FREE(work.get()); });
}

TEST(RequestIntakeLimits, ALengthAbove9999TakesNoBodyAndSays3021) {
  CgiProcess process({{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "12345"}}, "x");
  auto work = work_area('1', nullptr);
  process.run([&] { WBSUB_CGI_INIT(work.get()); });
  WBSUB_CGI_INTERNAL_AREA* area = internal(work.get());
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(+work->CGI_STATUS, 3021);
  EXPECT_EQ(+work->CGI_DATA_SIZE, 0);
  EXPECT_EQ(+area->CGI_HTML_LENGTH, 0);
  std::string response = process.response();
  ASSERT_EQ(response.size(), 530u);
  EXPECT_EQ(response.substr(0, 16), "CGI-MSG : 3021=>");
  EXPECT_NE(response.find("12345"), std::string::npos) << "the insert names the length";
  EXPECT_NE(response.find("CGIINIT"), std::string::npos);
  process.run([&] { WBSUB_CGI_FREE(work.get()); });
}

TEST(RequestIntakeLimits, TracesGoToTheErrorStreamNeverIntoTheResponse) {
  CgiProcess process({{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "6"}}, "secret");
  auto work = work_area('2', "text/html");
  process.run([&] {
    WBSUB_CGI_INIT(work.get());
    WBSUB_CGI_FREE(work.get());
  });
  EXPECT_EQ(process.response(), kHeader);
  std::string trace = process.trace();
  EXPECT_NE(trace.find(" MODULE NAME => CGIINIT : START\r\n"), std::string::npos);
  EXPECT_NE(trace.find(" MODULE NAME => CGIINIT, CGI-STATUS => 0000 : CGI PARA LENGTH(CONTENT_LENGTH) => 6\r\n"),
            std::string::npos);
  EXPECT_NE(trace.find(" MODULE NAME => CGIINIT, CGI-STATUS => 0000 : CGI WORK-AREA SIZE => 000020992\r\n"),
            std::string::npos);
  // A trace line of a program: module, status, text, 98 characters.
  EXPECT_NE(trace.find(" MODULE NAME => CGIA012                        CGI-STATUS => 0000 : START                         \r\n"),
            std::string::npos);
  EXPECT_NE(trace.find(" MODULE NAME => CGIFREE : END\r\n"), std::string::npos);
}

}  // namespace
