// WBSUB_CGI_NAME, WBSUB_CGI_NAMEN and WBSUB_CGI_VALUE in a played CGI
// process: the search table over request data as clients send it, and
// Japanese names and values that Python encodes in EUC and in Shift-JIS.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "web/oldcgi/tests/cgi_process.h"

namespace {

using oldcgi_testing::in_get_request;
using oldcgi_testing::internal;

enum class Program { kName, kNameN, kValue };

int32_t call(Program program, WBSUB_CGI_WORK_AREA* work) {
  switch (program) {
    case Program::kName: return WBSUB_CGI_NAME(work);
    case Program::kNameN: return WBSUB_CGI_NAMEN(work);
    case Program::kValue: return WBSUB_CGI_VALUE(work);
  }
  return 0;
}

void set_search(WBSUB_CGI_WORK_AREA* work, const std::string& data, int16_t length, int16_t number) {
  std::memset(work->CGI_NAME, ' ', sizeof work->CGI_NAME);
  std::memcpy(work->CGI_NAME, data.data(), std::min(data.size(), sizeof work->CGI_NAME));
  work->CGI_NAME_LENGTH = length;
  work->ZERIR_CGI_NUMBER = number;
  work->CGI_STATUS = 0;
}

std::string value_of(const WBSUB_CGI_WORK_AREA* work) {
  return std::string(work->CGI_VALUE, static_cast<size_t>(std::max<int16_t>(work->CGI_VALUE_LENGTH, 0)));
}

struct SearchCase {
  const char* what;
  std::string query;
  Program program;
  std::string search;
  int16_t length;  // CGI-NAME-LENGTH (0: measured)
  int16_t number;
  char flag;
  std::string value;  // for the value search: what CGI-VALUE keeps
  int16_t status;
};

const std::string kLongValue(1500, 'x');

std::vector<SearchCase> search_cases() {
  return {
      {"the second a", "a=1&a=2&b=3", Program::kName, "a", 1, 2, '1', "2", 0},
      {"no third a", "a=1&a=2&b=3", Program::kName, "a", 1, 3, '0', "", 0},
      {"ab is no occurrence of a", "ab=1&a=2", Program::kName, "a", 1, 1, '1', "2", 0},
      {"the first name needs no separator", "a=1", Program::kName, "a", 1, 1, '1', "1", 0},
      {"a value search never matches the first name", "a=1", Program::kValue, "a", 1, 1, '0', "kept", 0},
      {"a name without =", "x=1&flag", Program::kName, "flag", 4, 1, '1', "", 0},
      {"a name with an empty value", "x=&y=2", Program::kName, "x", 1, 1, '1', "", 0},
      {"only & ends a value", "x=y=z", Program::kName, "x", 1, 1, '1', "y=z", 0},
      {"every = starts a candidate value", "x=y=z", Program::kValue, "z", 1, 1, '1', "kept", 0},
      {"the value is decoded", "q=a+b%41", Program::kName, "q", 1, 1, '1', "a bA", 0},
      {"a space is searched as +", "a+b=1", Program::kName, "a b", 3, 1, '1', "1", 0},
      {"%20 is not +", "a%20b=1", Program::kName, "a b", 3, 1, '0', "", 0},
      {"lower-case hexadecimal digits do not match", "a%2fb=1", Program::kName, "a/b", 3, 1, '0', "", 0},
      {"a value that is there", "a=1&b=2", Program::kValue, "2", 1, 1, '1', "kept", 0},
      {"12 is no occurrence of 1", "a=12", Program::kValue, "1", 1, 1, '0', "kept", 0},
      {"number 0", "a=1", Program::kName, "a", 1, 0, '0', "", 4006},
      {"the measured length", "abc=9", Program::kName, "abc", 0, 1, '1', "9", 0},
      {"no search data", "a=1", Program::kName, "", 0, 1, '0', "", 2050},
      {"1,500 encoded bytes", "v=" + kLongValue, Program::kName, "v", 1, 1, '1', std::string(1024, 'x'), 4008},
      {"no request data", "", Program::kName, "a", 1, 1, '0', "", 4001},
      {"letter case matters", "A=1", Program::kName, "a", 1, 1, '0', "", 0},
      {"runs of & and =", "&&a==1&&", Program::kName, "a", 1, 1, '1', "=1", 0},
      {"a broken escape", "q=%4&r=%zz", Program::kName, "q", 1, 1, '1', " ", 0},
      {"an escape of no hexadecimal digits", "q=%4&r=%zz", Program::kName, "r", 1, 1, '1', "3", 0},
      {"a value filling the query string", "v=" + std::string(2045, 'y'), Program::kName, "v", 1, 1, '1',
       std::string(1024, 'y'), 4008},
  };
}

TEST(CgiParameterSearch, CasesOfRequestAndSearchData) {
  for (const SearchCase& c : search_cases()) {
    SCOPED_TRACE(c.what);
    in_get_request(c.query, [&](WBSUB_CGI_WORK_AREA* work) {
      std::memset(work->CGI_VALUE, '?', sizeof work->CGI_VALUE);
      std::memcpy(work->CGI_VALUE, "kept", 4);
      work->CGI_VALUE_LENGTH = 4;
      set_search(work, c.search, c.length, c.number);
      call(c.program, work);
      EXPECT_EQ(work->ZERIR_CGI_SEARCH_FLAG, c.flag);
      EXPECT_EQ(value_of(work), c.value);
      EXPECT_EQ(+work->CGI_STATUS, c.status);
      if (c.program == Program::kName) {
        // The rest of the value field is spaces.
        std::string rest(work->CGI_VALUE + c.value.size(), sizeof work->CGI_VALUE - c.value.size());
        EXPECT_EQ(rest, std::string(rest.size(), ' '));
      }
    });
  }
}

TEST(CgiParameterSearch, LengthsFillAndEarlierKeys) {
  in_get_request("abc=1&a=2", [](WBSUB_CGI_WORK_AREA* work) {
    // A length above 1,024 searches 1,024 bytes and is written back.
    set_search(work, "abc", 1500, 1);
    WBSUB_CGI_NAME(work);
    EXPECT_EQ(+work->CGI_NAME_LENGTH, 1024);
    EXPECT_EQ(work->ZERIR_CGI_SEARCH_FLAG, '0');

    // The national fill stays as it was laid from byte 1 on.
    set_search(work, "abc", 3, 1);
    WBSUB_CGI_NAMEN(work);
    EXPECT_EQ(value_of(work), "1");
    EXPECT_EQ(std::string(work->CGI_VALUE, 4), std::string("1\x40\x81\x40", 4));
    EXPECT_EQ(std::string(work->CGI_VALUE + 1022, 2), "\x81\x40");

    // A search with no data after one that found: no byte of the earlier
    // key takes part.
    set_search(work, "a", 1, 1);
    WBSUB_CGI_NAME(work);
    ASSERT_EQ(work->ZERIR_CGI_SEARCH_FLAG, '1');
    set_search(work, "", 0, 1);
    WBSUB_CGI_NAME(work);
    EXPECT_EQ(work->ZERIR_CGI_SEARCH_FLAG, '0');
    EXPECT_EQ(+work->CGI_STATUS, 2050);
    EXPECT_EQ(+internal(work)->CGI_EUC_LENGTH, 0);
    EXPECT_EQ(internal(work)->CGI_EUC_DATA[0], '\0');
  });
}

// A form as a browser sends it in `codec`, made by Python.
std::string python_form(const char* codec) {
  return oldcgi_testing::python_output(
      std::string("import sys,urllib.parse; sys.stdout.write(urllib.parse.urlencode([('x','1'),"
                  "('\\u540d\\u524d','\\u592a\\u90ce')], encoding='") +
      codec + "'))");
}

const std::string kNameSjis = "\x96\xBC\x91\x4F";   // the name, in Shift-JIS
const std::string kNameEuc = "\xCC\xBE\xC1\xB0";    // and in EUC
const std::string kValueSjis = "\x91\xBE\x98\x59";  // its value, in Shift-JIS

TEST(CgiParameterSearch, JapaneseNamesInEitherEncoding) {
  struct JapaneseCase {
    const char* codec;
    std::string name;
    int16_t status;
  } cases[] = {
      {"euc_jp", kNameSjis, 0},
      {"shift_jis", kNameSjis, 0},
      {"euc_jp", kNameEuc, 2013},
      {"shift_jis", kNameEuc, 2013},
  };
  for (const JapaneseCase& c : cases) {
    SCOPED_TRACE(std::string(c.codec) + (c.status ? " EUC name" : " Shift-JIS name"));
    std::string form = python_form(c.codec);
    ASSERT_FALSE(form.empty());
    in_get_request(form, [&](WBSUB_CGI_WORK_AREA* work) {
      set_search(work, c.name, 4, 1);
      WBSUB_CGI_NAME(work);
      EXPECT_EQ(work->ZERIR_CGI_SEARCH_FLAG, '1');
      EXPECT_EQ(value_of(work), kValueSjis) << "the value reaches the program in Shift-JIS";
      EXPECT_EQ(+work->CGI_STATUS, c.status);
      set_search(work, kValueSjis, 4, 1);
      WBSUB_CGI_VALUE(work);
      EXPECT_EQ(work->ZERIR_CGI_SEARCH_FLAG, '1');
    });
  }
}

}  // namespace
