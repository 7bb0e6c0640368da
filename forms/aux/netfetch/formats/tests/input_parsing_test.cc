// The code that reads outside input or builds request text: the parameter
// encoding, relay replies, reply headers, browser preference files and their
// bypass lists, and the check of which program is running.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "forms/aux/netfetch/formats/browser_preferences.h"
#include "forms/aux/netfetch/formats/param_encoding.h"
#include "forms/aux/netfetch/formats/relay_reply.h"
#include "forms/aux/netfetch/formats/reply_headers.h"

namespace {

using namespace netfetch;

TEST(ParameterEncoding, GroupsOfFourWithLengthHeaderAndNoPadding) {
  // The header group carries the input length as three bytes, high byte first: 0, 0, 3 gives
  // "AAAD", and the bytes of "abc" follow as "YWJj".
  EXPECT_EQ(encode_parameters("abc"), "AAADYWJj");
  // Missing bytes of the last group count as zero and come out as "A", not "=", so only the length
  // of 1 in the header ("AAAB") tells a reader to drop them.
  EXPECT_EQ(encode_parameters("a"), "AAABYQAA");
  EXPECT_EQ(encode_parameters(""), "");
  // Values 62 and 63 are "(" and ")".
  EXPECT_EQ(encode_parameters("\xfb\xef\xff"), "AAAD(())");
  std::string longest(kLongestEncodedInput, 'x');
  EXPECT_EQ(encode_parameters(longest).size(), 4 + 4 * ((longest.size() + 2) / 3));
  longest.push_back('x');
  // One byte past the limit gives the same empty string as empty input, so the result alone does
  // not tell the two apart.
  EXPECT_EQ(encode_parameters(longest), "");
}

// Lays the fields out low byte first: status at offset 0, error at 4, length at 8. The other
// header bytes stay zero. The length is written as given, whatever the payload holds, so a test
// can make a reply that claims too much.
std::string relay_bytes(uint16_t status, uint32_t error, uint32_t length, const std::string& payload) {
  std::string header(kRelayHeaderSize, '\0');
  header[0] = static_cast<char>(status & 0xFF);
  header[1] = static_cast<char>(status >> 8);
  for (int k = 0; k < 4; ++k) {
    header[4 + k] = static_cast<char>((error >> (8 * k)) & 0xFF);
    header[8 + k] = static_cast<char>((length >> (8 * k)) & 0xFF);
  }
  return header + payload;
}

TEST(RelayReply, ReadsHeaderAndRefusesRepliesShorterThanTheyClaim) {
  auto read = [](const std::string& bytes) {
    return read_relay_reply(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  };
  // The payload has 19 bytes but claims 10: surplus bytes are allowed, and the claimed length is
  // the one reported.
  auto good = read(relay_bytes(0, 0, 10, "0123456789 and more"));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->length, 10u);
  // With a status other than 0 the length is not held against the bytes present, so a failure
  // without payload still delivers its error code.
  auto failed = read(relay_bytes(3, 0x12345678, 0xFFFFFFFF, ""));
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 3);
  EXPECT_EQ(failed->error, 0x12345678u);
  EXPECT_FALSE(read(relay_bytes(0, 0, 11, "0123456789")));
  // All zeros would read as status 0 and length 0, so the refusal comes from the header being cut
  // short.
  EXPECT_FALSE(read(std::string(23, '\0')));
  EXPECT_FALSE(read_relay_reply(nullptr, 0));
}

TEST(ReplyHeaders, FinalReplyAfterInterimOnesWithItsFields) {
  ReplyHeaders headers;
  EXPECT_FALSE(headers.feed("HTTP/1.1 100 Continue\r\n"));
  // This blank line ends only the interim reply, so it must not report completion.
  EXPECT_FALSE(headers.feed("\r\n"));
  EXPECT_FALSE(headers.feed("HTTP/1.0 302 Found\r\n"));
  EXPECT_FALSE(headers.feed("content-length:  42 \r\n"));
  EXPECT_FALSE(headers.feed("LOCATION: /elsewhere\r\n"));
  EXPECT_TRUE(headers.feed("\r\n"));
  EXPECT_EQ(headers.status(), 302u);
  EXPECT_EQ(headers.content_length(), 42u);
  EXPECT_EQ(headers.location(), "/elsewhere");
  // The raw text starts at the final status line. The blank after "42" is gone, while the two
  // before it and the case of the field names stay.
  EXPECT_EQ(headers.raw(), "HTTP/1.0 302 Found\r\ncontent-length:  42\r\nLOCATION: /elsewhere\r\n\r\n");
}

TEST(ReplyHeaders, ContentLengthThatIsNoNumberCountsAsAbsent) {
  // 4294967296 is 2^32, one more than 32 bits hold, and the twenty nines overflow 64 bits too.
  // "12a" must not pass as 12.
  for (const char* value : {"-5", "abc", "4294967296", "12a", "", "99999999999999999999"}) {
    ReplyHeaders headers;
    headers.feed("HTTP/1.0 200 OK\r\n");
    headers.feed(std::string("Content-Length: ") + value + "\r\n");
    headers.feed("\r\n");
    EXPECT_FALSE(headers.content_length()) << value;
  }
}

TEST(BrowserPreferences, KeysQuotesParenthesesAndLaterLinesWin) {
  std::istringstream prefs(
      "// comment\r\n"
      "user_pref(\"network.proxy.http\", \"old.example\");\r\n"
      "user_pref(\"network.proxy.http\", \"proxy.example\");\r\n"
      "user_pref(\"network.proxy.http_port\", 8080);\n"
      "user_pref(\"network.proxy.no_proxies_on\", \"localhost, .intra\");\n"
      "user_pref(\"network.proxy.type\", 1);");
  BrowserProxy proxy = read_preferences(prefs);
  EXPECT_EQ(proxy.host, "proxy.example");
  EXPECT_EQ(proxy.port, "8080");
  // Items are split at the comma alone, so the blank before ".intra" ends up inside its pattern.
  EXPECT_EQ(proxy.bypass, "*localhost*,* .intra*");
  EXPECT_EQ(proxy.type, 1);
}

TEST(BrowserPreferences, LinesOfOneMegabyteAndOddValues) {
  std::string huge(1 << 20, 'q');
  // Four lines: a host with an unclosed quote, a megabyte that is no preference and is skipped, a
  // type with an unclosed quote, and a port cut off after the comma, which reads as empty.
  std::istringstream prefs("user_pref(\"network.proxy.http\", \"" + huge + "\n" + huge +
                           "\nuser_pref(\"network.proxy.type\", \"2\n" + "user_pref(\"network.proxy.http_port\",");
  BrowserProxy proxy = read_preferences(prefs);
  EXPECT_EQ(proxy.host, huge);  // no closing quote: the rest of the line
  EXPECT_EQ(proxy.type, 2);
  EXPECT_EQ(proxy.port, "");
}

TEST(BrowserPreferences, BypassListConversion) {
  EXPECT_EQ(convert_bypass("localhost, .intra"), "*localhost*,* .intra*");
  EXPECT_EQ(convert_bypass("a,b,"), "*a*,*b*");
  EXPECT_EQ(convert_bypass(""), "");
  // An empty item before a comma still becomes a pattern, "**", whereas the trailing comma of
  // "a,b," adds none.
  EXPECT_EQ(convert_bypass(",x"), "**,*x*");
}

TEST(BrowserProgram, NamesWithAndWithoutExtension) {
  // Both backslash and slash end the folder part, whatever platform the test runs on.
  EXPECT_TRUE(browser_program("C:\\Program Files\\Netscape\\netscape.exe"));
  EXPECT_TRUE(browser_program("/opt/browser/browserplugin"));
  EXPECT_TRUE(browser_program("/opt/browser/BrowserPlugin.EXE"));
  // The whole file name has to match; starting with a browser's name is not enough.
  EXPECT_FALSE(browser_program("/usr/bin/netscape-helper"));
  EXPECT_FALSE(browser_program("/usr/bin/netfetch_tests"));
}

}  // namespace
