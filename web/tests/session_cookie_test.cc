// The session cookie's letters, scramble and random words.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "web/session/session_cookie.h"

namespace {

using namespace websub;

TEST(SessionCookie, TheScrambleIsUndoneAndTheKeyComesBackFromTheValue) {
  const uint32_t keys[2] = {0x9E3779B9u, 0x7F4A7C15u};
  for (uint32_t a : {0u, 1u, 0xC0A80011u, 0xFFFFFFFFu}) {
    for (uint32_t b : {0u, 0x12345678u, 0x80000000u}) {
      uint32_t p, q, a2, b2;
      WBSUB_SESSION_SCRAMBLE(a, b, keys[0], keys[1], &p, &q);
      WBSUB_SESSION_UNSCRAMBLE(p, q, keys[0], keys[1], &a2, &b2);
      EXPECT_EQ(a2, a);
      EXPECT_EQ(b2, b);
      std::string value = WBSUB_MAKE_SESSION_ID(a, b, keys);
      ASSERT_EQ(value.size(), 32u);
      EXPECT_EQ(session_key_of(value, keys), b);
    }
  }
}

TEST(SessionCookie, ValuesOfWrongLengthOrForeignLettersNameNoKey) {
  const uint32_t keys[2] = {1, 2};
  const std::string good = WBSUB_MAKE_SESSION_ID(7, 9, keys);
  for (const std::string& bad : {std::string(), good.substr(1), good + "B", std::string(32, 'A'),
                                 good.substr(0, 31) + "b", good.substr(0, 31) + std::string(1, '\0')}) {
    EXPECT_FALSE(session_key_of(bad, keys).has_value()) << bad;
  }
}

// The random words of the value come from the system's random source: two
// values made at once differ, and the second word is not the step of a
// linear congruential generator from the first (a seed of clock and ids
// could be replayed).
TEST(SessionCookie, RandomWordsAreNotGeneratedFromAGuessableSeed) {
  const uint32_t keys[2] = {3, 4};
  std::set<std::string> values;
  for (int i = 0; i < 64; ++i) {
    std::string value = WBSUB_MAKE_SESSION_ID(0x0100007F, 42, keys);
    uint8_t bytes[16];
    ASSERT_TRUE(WBSUB_LETTER_DECODE(value.data(), 16, bytes));
    auto word = [&](int at) {
      return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
             uint32_t(bytes[at + 3]) << 24;
    };
    EXPECT_NE(word(12), word(0) * 214013u + 2531011u);
    values.insert(value);
  }
  EXPECT_EQ(values.size(), 64u);
}

TEST(SessionCookie, NameCarriesHostAndPortAndComparisonIsExact) {
  const uint8_t host[4] = {127, 0, 0, 1};
  std::string name = session_cookie_name(host, 8080);
  EXPECT_EQ(name.size(), kSessionCookieNameLength);
  EXPECT_EQ(name.substr(0, 12), "COBOLSESSION");
  EXPECT_NE(session_cookie_name(host, 8081), name);
  EXPECT_EQ(client_address_word("192.0.2.17"), 0x110200C0u);
  EXPECT_TRUE(same_in_constant_time("BCDF", "BCDF"));
  EXPECT_FALSE(same_in_constant_time("BCDF", "BCDG"));
  EXPECT_FALSE(same_in_constant_time("BCDF", "BCD"));
}

}  // namespace
