// Reading the attaching service's reply.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/faulthook/launch/service_reply.h"

namespace faulthook {
namespace {

struct ReplyCase {
  std::string reply;
  int32_t result;
  const char* detail;
};

TEST(ServiceReplyTest, ResultAndDetailByCode) {
  // A result is cut to 32 bits, so 4294967297 (2^32 + 1) gives 1, and error code 1314 appears in
  // hexadecimal as 522. The line after the user name stays out of the detail. The last reply is
  // built with its length because the NUL inside it would end a plain C string; that NUL shows as
  // a blank.
  const ReplyCase cases[] = {
      {"0\n0\n", 0, ""},
      {"2\n1\nOFFICE\nclerk\nsecret\n", 2, "DOMAIN=OFFICE, USER=clerk"},
      {"2\n1\nOFFICE", 2, "DOMAIN=OFFICE, USER="},
      {"3\n0\nCreateProcessAsUser\n1314", 3, "API=CreateProcessAsUser, CODE=522"},
      {"5\n0\nWorker Station\n", 5, "NAME=Worker Station"},
      {"6\n0\nignored\n", 6, ""},
      {"7", 7, ""},
      {"-9\n0\n", -9, ""},
      {"+12 trailing\n", 12, ""},
      {"abc\n", 0, ""},
      {"", 0, ""},
      {"4294967297\n", 1, ""},
      {std::string("2\n0\nA\0B\nuser\n", 14), 2, "DOMAIN=A B, USER=user"},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.reply);
    Detail detail;
    // Text left from before must be gone after the read, even for replies that give no detail.
    detail.append("stale");
    EXPECT_EQ(read_service_reply(c.reply.data(), c.reply.size(), detail), c.result);
    EXPECT_STREQ(detail.text, c.detail);
  }
}

TEST(ServiceReplyTest, LinesEndAtLineFeedsAndTheLastRunsToTheEnd) {
  std::string text = "a\n\nbc";
  LineCursor cursor{text.data(), text.size()};
  std::string seen;
  const char* line = nullptr;
  size_t size = 0;
  while (next_line(cursor, line, size)) seen += "[" + std::string(line, size) + "]";
  // The empty middle line counts, while a line feed at the very end opens no further line.
  EXPECT_EQ(seen, "[a][][bc]");
  std::string ended = "a\n";
  LineCursor second{ended.data(), ended.size()};
  EXPECT_TRUE(next_line(second, line, size));
  EXPECT_FALSE(next_line(second, line, size));
}

TEST(ServiceReplyTest, OverlongLinesAreCutToTheDetail) {
  std::string reply = "5\n0\n" + std::string(20000, 'n');
  Detail detail;
  EXPECT_EQ(read_service_reply(reply.data(), reply.size(), detail), 5);
  // The detail stops one byte short of its buffer, which leaves room for the closing NUL.
  EXPECT_EQ(detail.used, kDetailBytes - 1);
}

}  // namespace
}  // namespace faulthook
