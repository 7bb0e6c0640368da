// WBSUB_CGI_PUT_HTML in a played CGI process: template files read as
// HTML-FILE through the print file entries, their keywords replaced by the
// registered conversion data, and the pages compared byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "web/oldcgi/tests/cgi_process.h"

namespace {

using oldcgi_testing::CgiProcess;
using oldcgi_testing::internal;
using oldcgi_testing::work_area;

const std::string kPageHeader = "Content-type: text/html\r\n\r\n";

struct Pair {
  std::string name, value;
  int16_t value_length = 0;
};

class HtmlTemplate : public testing::Test {
 protected:
  // The page of `templ` (a file's bytes) with `pairs` registered, and the
  // status afterwards.
  std::string page(const std::string& templ, const std::vector<Pair>& pairs, int16_t* status = nullptr,
                   int calls = 1) {
    std::string path = folder_.file("page.html");
    std::ofstream(path, std::ios::binary) << templ;
    return run(path, pairs, status, calls);
  }
  std::string run(const std::string& path, const std::vector<Pair>& pairs, int16_t* status, int calls) {
    CgiProcess process({{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", "a=1"}});
    auto work = work_area('\0', "text/html   ");
    process.run([&] {
      WBSUB_CGI_INIT(work.get());
      ASSERT_NE(internal(work.get()), nullptr);
      for (const Pair& p : pairs) {
        std::memset(work->CGI_CNV_NAME, ' ', sizeof work->CGI_CNV_NAME);
        std::memcpy(work->CGI_CNV_NAME, p.name.data(), p.name.size());
        work->CGI_CNV_NAME_LENGTH = static_cast<int16_t>(p.name.size());
        std::memset(work->CGI_CNV_DATA, ' ', sizeof work->CGI_CNV_DATA);
        std::memcpy(work->CGI_CNV_DATA, p.value.data(), std::min(p.value.size(), sizeof work->CGI_CNV_DATA));
        work->CGI_CNV_DATA_LENGTH = p.value_length ? p.value_length : static_cast<int16_t>(p.value.size());
        work->CGI_CNV_CODE_SET = '\0';
        WBSUB_CGI_SET_CNV(work.get());
        ASSERT_EQ(+work->CGI_STATUS, 0) << p.name;
      }
      std::memset(work->CGI_HTML_FILE_NAME, ' ', sizeof work->CGI_HTML_FILE_NAME);
      std::memcpy(work->CGI_HTML_FILE_NAME, path.data(), path.size());
      work->CGI_STATUS = 0;
      for (int i = 0; i < calls; ++i) WBSUB_CGI_PUT_HTML(work.get());
      if (status) *status = work->CGI_STATUS;
      WBSUB_CGI_FREE(work.get());
    });
    return process.response();
  }

  testing_support::TempDir folder_;
};

TEST_F(HtmlTemplate, KeywordsReplacedByteForByte) {
  const std::vector<Pair> pairs = {{"NAME", "Taro"}, {"A", "1"}, {"B", "two"}, {"EMPTY", "", -1}};
  struct PageCase {
    const char* what;
    std::string line;
    std::string written;
    int16_t status;
  } cases[] = {
      {"one keyword", "Hello, //ZERIR//NAME//ZERIR//!", "Hello, Taro!", 0},
      {"two keywords", "//ZERIR//A//ZERIR// and //ZERIR//B//ZERIR//", "1 and two", 0},
      {"a trailing space in the name", "//ZERIR//NAME //ZERIR//", "//ZERIR//NAME //ZERIR//", 6105},
      {"no closing marker", "x //ZERIR//NAME", "x //ZERIR//NAME", 0},
      {"an empty name", "//ZERIR////ZERIR//", "//ZERIR////ZERIR//", 6105},
      {"a value of length 0", "<//ZERIR//EMPTY//ZERIR//>", "<>", 0},
      {"a lone slash and X'00' bytes", std::string("a/b\0c", 5), std::string("a/b\0c", 5), 0},
      {"markers sharing slashes", "//ZERIR//A//ZERIR//ZERIR//", "1ZERIR//", 0},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    int16_t status = -1;
    EXPECT_EQ(page(c.line + "\n", pairs, &status), kPageHeader + c.written + "\r\n");
    EXPECT_EQ(status, c.status);
  }
}

// An empty line is a record where lines end in CR LF; the line-sequential
// reader passes over empty lines that end in LF alone.
TEST_F(HtmlTemplate, EmptyLinesAndAnEmptyTable) {
  int16_t status = -1;
  const std::string templ = "//ZERIR//X//ZERIR//\r\n\r\nend\r\n";
  EXPECT_EQ(page(templ, {}, &status), kPageHeader + "//ZERIR//X//ZERIR//\r\n\r\n\r\nend\r\n");
  EXPECT_EQ(status, 0) << "no keyword is looked up in an empty table";
  EXPECT_EQ(page(templ, {{"X", "x"}}, &status), kPageHeader + "x\r\n\r\n\r\nend\r\n");
  EXPECT_EQ(page("a\n\nb\n", {}), kPageHeader + "a\r\nb\r\n");
}

TEST_F(HtmlTemplate, LongOutputIsSplitAndLongValuesCut) {
  const std::string v(1024, 'v');
  const std::string k = "//ZERIR//V//ZERIR//";
  const std::vector<Pair> pairs = {{"V", v}};
  EXPECT_EQ(page(k + k + k + "\n", pairs), kPageHeader + v + v + "\r\n" + v + "\r\n");
  EXPECT_EQ(page("x" + k + k + "\n", pairs), kPageHeader + "x" + v + "\r\n" + v + "\r\n");
  // Plain characters fill a line to 2,048 before the next one starts.
  EXPECT_EQ(page(k + std::string(900, 'c') + k + "\n", pairs),
            kPageHeader + v + std::string(900, 'c') + "\r\n" + v + "\r\n");
  // A value of 1,500 bytes sends its first 1,024.
  std::string value = "head" + std::string(1020, ' ');
  EXPECT_EQ(page("//ZERIR//L//ZERIR//|\n", {{"L", "head", 1500}}), kPageHeader + value + "|\r\n");
}

TEST_F(HtmlTemplate, HeaderOncePerRequestAndAMissingTemplate) {
  EXPECT_EQ(page("a\n", {}, nullptr, 2), kPageHeader + "a\r\n" + "a\r\n");
  int16_t status = -1;
  EXPECT_EQ(run(folder_.file("missing.html"), {}, &status, 1), "");
  EXPECT_EQ(status, 6100);
}

// The reader gives a line longer than the 1,024-byte record area as a
// record of 1,024 bytes and then a record of the rest.
TEST_F(HtmlTemplate, LinesLongerThanTheRecordArea) {
  std::string line(1500, 'L');
  EXPECT_EQ(page(line + "\nnext\n", {{"A", "1"}}),
            kPageHeader + std::string(1024, 'L') + "\r\n" + std::string(476, 'L') + "\r\nnext\r\n");
}

}  // namespace
