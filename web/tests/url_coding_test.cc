// URL coding held to Python's urllib: the encoding of every byte against
// quote_plus with the library's safe set, and the decoding of form data
// against unquote_plus where both are defined.
#include <gtest/gtest.h>

#include <string>

#include "testing/local_processes.h"
#include "web/request/url_coding.h"

namespace {

std::string python(const std::string& program) {
  return testing_support::command_output("python3 -c '" + program + "'");
}

TEST(UrlCodingTest, EveryByteEncodesAsQuotePlusWithTheSafeSet) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  std::string encoded;
  websub::WBSUB_URL_ENCODE(bytes, &encoded);
  // quote_plus keeps letters, digits and "_.-~" and the safe characters;
  // the library also encodes "~".
  std::string expected = python(
      "import sys, urllib.parse; "
      "sys.stdout.write(urllib.parse.quote_plus(bytes(range(256)), safe=\"*\").replace(\"~\", \"%7E\"))");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(encoded, expected);
}

TEST(UrlCodingTest, DecodingAgreesWithUnquotePlusAndKeepsShortEscapes) {
  struct Case {
    const char* text;
    bool python_agrees;
    const char* expected;
  } cases[] = {
      {"a+b%20c%2B%7e%41", true, nullptr},
      {"%E6%97%A5%e6%9c%ac", true, nullptr},
      {"100%", true, nullptr},
      {"x%4", true, nullptr},
      {"%G1", false, "\x01"},  // a character outside the digits counts 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string decoded;
    websub::WBSUB_URL_DECODE(c.text, &decoded);
    if (c.python_agrees) {
      std::string program = "import sys, urllib.parse; sys.stdout.buffer.write(urllib.parse.unquote_to_bytes(\"";
      program += std::string(c.text) + "\".replace(\"+\", \" \")))";
      EXPECT_EQ(decoded, python(program));
    } else {
      EXPECT_EQ(decoded, c.expected);
    }
  }
}

}  // namespace
