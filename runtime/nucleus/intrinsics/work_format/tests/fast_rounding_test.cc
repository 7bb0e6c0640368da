// The division-free rounding paths against the multiplication's rule worked
// on decimal digit strings (keep 38 digits, round half up on the first
// dropped one): the repeated product of ANNUITY's compounding and the
// division's steps by 5^16; and ANNUITY's digit-at-a-time rounding against
// the steps themselves.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/nucleus/intrinsics/work_format/repeated_product.h"
#include "runtime/nucleus/intrinsics/work_format/stepwise_rounding.h"
#include "testing/digit_strings.h"

namespace {

using intrinsics::NearOneProduct;
using intrinsics::RepeatedProduct;
using intrinsics::u128;

std::string text_of(u128 v) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return s;
}

u128 value_of(const std::string& s) {
  u128 v = 0;
  for (char c : s) v = v * 10 + static_cast<unsigned>(c - '0');
  return v;
}

// P x T by the digit rule, with the number of digits dropped.
std::string rounded_product(const std::string& p, const std::string& t, int* dropped) {
  std::string x = testing_digits::times(p, t);
  *dropped = 0;
  if (x.size() <= 38) return x;
  *dropped = static_cast<int>(x.size()) - 38;
  const bool round_up = x[38] >= '5';
  x.resize(38);
  if (round_up) {
    int i = 37;
    while (i >= 0 && x[i] == '9') x[i--] = '0';
    if (i < 0) return "1" + x;
    ++x[i];
  }
  return x;
}

template <class Steps>
void expect_rule(const Steps& steps, u128 p, uint64_t t) {
  int dropped = -1, expected_dropped = -1;
  const u128 next = steps.next(p, &dropped);
  const std::string expected = rounded_product(text_of(p), std::to_string(t), &expected_dropped);
  ASSERT_EQ(text_of(next), expected) << text_of(p) << " x " << t;
  ASSERT_EQ(dropped, expected_dropped) << text_of(p) << " x " << t;
}

std::string random_digits(std::mt19937_64& rng, int n) {
  std::string s(1, static_cast<char>('1' + rng() % 9));
  while (static_cast<int>(s.size()) < n) s += static_cast<char>('0' + rng() % 10);
  return s;
}

// floor(10^n / t) by long division of the digit string.
u128 power_over(int n, uint64_t t) {
  u128 q = 0, r = 0;
  for (int i = 0; i <= n; ++i) {
    r = r * 10 + (i == 0 ? 1 : 0);
    q = q * 10 + r / t;
    r %= t;
  }
  return q;
}

// x with x t = 1 (mod m), for t prime to m.
u128 inverse(u128 t, u128 m) {
  __int128 a = static_cast<__int128>(t % m), b = static_cast<__int128>(m), x = 1, y = 0;
  while (b != 0) {
    const __int128 q = a / b;
    a -= q * b;
    std::swap(a, b);
    x -= q * y;
    std::swap(x, y);
  }
  return static_cast<u128>((x % static_cast<__int128>(m) + static_cast<__int128>(m)) % static_cast<__int128>(m));
}

// Single steps of `Steps` for a factor of `digits` digits, against the rule.
template <class Steps>
void expect_single_steps_on_rule(std::mt19937_64& rng, int digits, const std::string& factor) {
  const u128 smallest = value_of("1" + std::string(37, '0'));
  const u128 largest = value_of("1" + std::string(38, '0'));
  const uint64_t t = std::stoull(factor);
  ASSERT_TRUE(Steps::serves({{t, 0, 0}})) << factor;
  const Steps steps(t, intrinsics::word_divisor(t));
  // The ends of the range, and both sides of the point where one digit more is dropped.
  const u128 edge = power_over(37 + digits, t);
  for (u128 p : {smallest, largest, largest - 1, edge - 1, edge, edge + 1, edge + 2})
    if (p >= smallest && p <= largest) expect_rule(steps, p, t);
  expect_rule(steps, value_of(random_digits(rng, 38)), t);
  // Dropped digits of 4999...9 and 5000...0, where the estimate's error
  // would show first, for factors prime to ten.
  if (t % 2 == 0 || t % 5 == 0) return;
  for (int k = digits - 1; k <= digits; ++k) {
    if (k == 0) continue;
    const u128 modulus = value_of("1" + std::string(k, '0'));
    const u128 half = modulus / 2;
    for (u128 wanted : {half - 1, half}) {
      const u128 residue = wanted * inverse(t, modulus) % modulus;
      const u128 base = value_of(random_digits(rng, 38));
      const u128 p = base - base % modulus + residue;
      if (p >= smallest && p <= largest) expect_rule(steps, p, t);
    }
  }
}

TEST(FastRoundingTest, SingleStepsFollowTheDigitRule) {
  std::mt19937_64 rng(1838);
  for (int i = 0; i < 3000; ++i) {
    const int digits = 1 + static_cast<int>(i % 18);
    const std::string factor = i % 61 == 0 ? std::string(digits, '9')
                               : i % 67 == 0 ? "1" + std::string(digits - 1, '0')
                                             : random_digits(rng, digits);
    expect_single_steps_on_rule<RepeatedProduct>(rng, digits, factor);
    if (HasFatalFailure()) return;
  }
}

// Factors 1.x of up to nine digits: the products' 2^-128 terms estimated
// from 32-bit halves and the margin that covers them, widest at nine digits.
TEST(FastRoundingTest, NearOneStepsFollowTheDigitRule) {
  std::mt19937_64 rng(1005);
  for (int i = 0; i < 6000; ++i) {
    const int digits = 2 + static_cast<int>(i % 8);
    const std::string factor = i % 61 == 0   ? "1" + std::string(digits - 1, '9')
                               : i % 67 == 0 ? "1" + std::string(digits - 2, '0') + "1"
                                             : "1" + random_digits(rng, digits).substr(1);
    expect_single_steps_on_rule<NearOneProduct>(rng, digits, factor);
    if (HasFatalFailure()) return;
  }
}

TEST(FastRoundingTest, ChainsOfStepsStayOnTheRule) {
  std::mt19937_64 rng(360);
  for (const char* factor : {"1001", "1999", "2", "9", "15", "1000001", "123456789012345678", "999999999999999999"}) {
    const uint64_t t = std::stoull(factor);
    const RepeatedProduct steps(t, intrinsics::word_divisor(t));
    u128 p = value_of("1" + std::string(37, '0')) + rng() % 1000;
    std::string expected = text_of(p);
    for (int i = 0; i < 400; ++i) {
      int dropped, expected_dropped;
      p = steps.next(p, &dropped);
      expected = rounded_product(expected, factor, &expected_dropped);
      ASSERT_EQ(text_of(p), expected) << factor << " step " << i;
      ASSERT_EQ(dropped, expected_dropped);
    }
  }
}

// The two step kinds side by side over long chains of random factors 1.x:
// each step of one from the same product as the other.
TEST(FastRoundingTest, NearOneChainsAgreeWithRepeatedProduct) {
  std::mt19937_64 rng(999);
  for (int i = 0; i < 300; ++i) {
    const int digits = 2 + static_cast<int>(i % 8);
    const uint64_t t = std::stoull("1" + random_digits(rng, digits).substr(1));
    const intrinsics::WordDivisor by_t = intrinsics::word_divisor(t);
    const RepeatedProduct reference(t, by_t);
    const NearOneProduct steps(t, by_t);
    u128 p = value_of(random_digits(rng, 38));
    for (int k = 0; k < 1000; ++k) {
      int dropped, expected_dropped;
      const u128 expected = reference.next(p, &expected_dropped);
      ASSERT_EQ(text_of(steps.next(p, &dropped)), text_of(expected)) << t << " step " << k;
      ASSERT_EQ(dropped, expected_dropped);
      p = expected;
    }
  }
}

TEST(FastRoundingTest, TimesFiveTo16FollowsTheDigitRule) {
  std::mt19937_64 rng(16);
  const u128 smallest = value_of("1" + std::string(37, '0'));
  const u128 largest = value_of("1" + std::string(38, '0'));
  const u128 fifty_digits = value_of("65536" + std::string(33, '0'));
  std::vector<u128> cases = {smallest, smallest + 1, largest, largest - 1, fifty_digits - 1, fifty_digits,
                             fifty_digits + 1, value_of(std::string(38, '9'))};
  for (int i = 0; i < 2000; ++i) cases.push_back(value_of(random_digits(rng, 38)));
  for (u128 p : cases) {
    ASSERT_TRUE(intrinsics::has_38_digits(p));
    int dropped, expected_dropped;
    const u128 q = intrinsics::rounded_times_five_to_16(p, &dropped);
    ASSERT_EQ(text_of(q), rounded_product(text_of(p), "152587890625", &expected_dropped)) << text_of(p);
    ASSERT_EQ(dropped, expected_dropped) << text_of(p);
  }
}

TEST(FastRoundingTest, StepwiseRoundingInOneStepAgreesWithTheSteps) {
  std::mt19937_64 rng(54);
  auto one_at_a_time = [](u128 m, int c) {
    for (int i = 0; i < c && m != 0; ++i) {
      const bool up = m % 10 >= 5;
      m = m / 10 + (up ? 1 : 0);
    }
    return m;
  };
  for (int i = 0; i < 20000; ++i) {
    const int c = 1 + static_cast<int>(rng() % 45);
    std::string digits = random_digits(rng, 1 + static_cast<int>(rng() % 38));
    // Runs of 4s ending in 5 (or 4, or 6) below the kept digits, where the carries chain.
    if (i % 3 == 0 && c <= 38) {
      const std::string tail = std::string(static_cast<size_t>(c - 1), '4') + static_cast<char>('4' + rng() % 3);
      const int head = static_cast<int>(rng() % static_cast<uint64_t>(39 - c));
      digits = (head > 0 ? random_digits(rng, head) : std::string()) + tail;
    }
    const u128 m = value_of(digits);
    ASSERT_EQ(text_of(intrinsics::stepwise_rounded(m, c)), text_of(one_at_a_time(m, c))) << digits << " " << c;
  }
  EXPECT_EQ(text_of(intrinsics::stepwise_rounded(value_of("445"), 3)), "1");
  EXPECT_EQ(text_of(intrinsics::stepwise_rounded(value_of("444"), 3)), "0");
  EXPECT_EQ(text_of(intrinsics::stepwise_rounded(value_of(std::string(38, '9')), 38)), "1");
}

TEST(FastRoundingTest, ServedFactors) {
  EXPECT_TRUE(RepeatedProduct::serves({{1, 0, 0}}));
  EXPECT_TRUE(RepeatedProduct::serves({{999999999999999999ull, 0, 0}}));
  EXPECT_FALSE(RepeatedProduct::serves({{1000000000000000000ull, 0, 0}}));
  EXPECT_FALSE(RepeatedProduct::serves({{0, 0, 0}}));
  EXPECT_FALSE(RepeatedProduct::serves({{5, 1, 0}}));
  EXPECT_TRUE(NearOneProduct::serves({{15, 0, 0}}));
  EXPECT_TRUE(NearOneProduct::serves({{199999999, 0, 0}}));
  EXPECT_FALSE(NearOneProduct::serves({{200, 0, 0}}));          // 2.00
  EXPECT_FALSE(NearOneProduct::serves({{1000000001, 0, 0}}));   // ten digits
  EXPECT_FALSE(NearOneProduct::serves({{0, 0, 0}}));
}

}  // namespace
