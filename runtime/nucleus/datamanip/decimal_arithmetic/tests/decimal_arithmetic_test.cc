// Decimal multiplication, division and power on long packed operands.
#include <gtest/gtest.h>

#include <csignal>
#include <random>

#include "platform/os/memory/address_sanitizer.h"
#include "runtime/nucleus/datamanip/tests/nucleus_fixture.h"
#include "testing/digit_strings.h"

using namespace nucleus_test;
using testing_digits::less;
using testing_digits::plus;
using testing_digits::times;

namespace {

struct MultiplyCase { const char* a; const char* b; const char* product; };
struct DivideCase { const char* a; const char* b; const char* quotient; const char* remainder; bool size_error; };
struct PowerCase {
  const char* base;
  int16_t base_scale;
  int32_t exponent;
  int16_t result_scale;
  const char* result;
  bool size_error;        // GnuCOBOL's
  bool running_overflow;  // an intermediate power needed more than 30 digits
};
#include "runtime/nucleus/datamanip/decimal_arithmetic/tests/cobc_arithmetic.inc"
#include "runtime/nucleus/datamanip/decimal_arithmetic/tests/exact_arithmetic.inc"

constexpr uint8_t kGuard = 0xEE;

// Operands and results with a guard byte behind each result.
std::string multiply(const std::string& a, const std::string& b) {
  const Bytes x = packed(a, 16), y = packed(b, 16);
  Bytes product(33, kGuard);
  DECIMAL_MULTIPLY block{x.data(), y.data(), product.data()};
  EXPECT_EQ(QTR3MUDD(nullptr, &block), 0);
  EXPECT_EQ(product[32], kGuard);
  EXPECT_EQ(product[0], 0) << "the product's first byte is always 0";
  return packed_value(product.data(), 32);
}

struct Division {
  int32_t code;
  std::string quotient, remainder;
};

Division divide(const std::string& a, const std::string& b, uint8_t flags = DIVIDE_SIZE_ERROR_PHRASE,
                bool want_remainder = true) {
  const Bytes x = packed(a, 32), y = packed(b, 16);
  Bytes quotient(33, kGuard), remainder(17, kGuard);
  DECIMAL_DIVIDE block{x.data(), y.data(), quotient.data(), want_remainder ? remainder.data() : nullptr, flags, {}};
  const int32_t code = QTR3DIDD(nullptr, &block);
  EXPECT_EQ(quotient[32], kGuard);
  EXPECT_EQ(remainder[16], kGuard);
  if (!want_remainder) {
    EXPECT_EQ(remainder[0], kGuard) << "no remainder address: nothing written";
  }
  return {code, packed_value(quotient.data(), 32), want_remainder ? packed_value(remainder.data(), 16) : ""};
}

struct PowerResult {
  int32_t code;
  std::string value;
};

PowerResult power(const std::string& base, int16_t base_scale, int32_t exponent, int16_t result_scale,
                  int16_t precision = 0) {
  const Bytes b = packed(base, 16);
  Bytes result(17, kGuard);
  DECIMAL_POWER block{b.data(), &exponent, result.data(), base_scale, result_scale, precision, 0};
  const int32_t code = QTR3PWDB(nullptr, &block);
  EXPECT_EQ(result[16], kGuard);
  return {code, packed_value(result.data(), 16)};
}

std::string unsigned_zero(std::string v) { return v == "-0" ? "0" : v; }

}  // namespace

TEST(DecimalMultiply, SignsAndUnusedPositions) {
  EXPECT_EQ(multiply("12345", "678"), "8369910");
  EXPECT_EQ(multiply("-12345", "678"), "-8369910");
  EXPECT_EQ(multiply("-12345", "-678"), "8369910");
  EXPECT_EQ(multiply("0", "-5"), "-0");  // unlike signs even for zero
  const std::string nines31(31, '9');
  EXPECT_EQ(multiply(nines31, "1"), nines31);
  EXPECT_EQ(multiply("1", nines31), std::string(30, '9'));  // the multiplier's first digit is not used
  EXPECT_EQ(multiply(nines31, std::string(30, '9')),
            "9999999999999999999999999999989000000000000000000000000000001");
}

TEST(DecimalMultiply, MatchesGnuCobolAndExactProducts) {
  for (const MultiplyCase& c : kCobcMultiply) EXPECT_EQ(unsigned_zero(multiply(c.a, c.b)), c.product) << c.a << " * " << c.b;
  for (const MultiplyCase& c : kExactMultiply) EXPECT_EQ(multiply(c.a, c.b), c.product) << c.a << " * " << c.b;
}

// Half-bytes above 9 in long operands weigh their value times their power
// of ten, the product kept to its 61 positions: the bytes the base-10^8
// limbs gave before products of more than 38 digits had a way of their own.
TEST(DecimalMultiply, HalfBytesAboveNineInLongOperands) {
  struct Case { const char *a, *b, *product; };
  const Case cases[] = {
      {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFD",
       "007777777777777777777777777777747222222222222222222222222222225D"},
      {"A123456789012345678901234567890C", "0B98765432109876543210987654321C",
       "002135650052126047858423853071162362292333223746380111126352690C"},
      {"1234567890123456789012345678901C", "09876543210987654321098765432A1D",
       "001219326311370217952261850327449562565644707971243345968592201D"},
      {"99999999999999999999999999999F9C", "F999999999999999999999999999999C",
       "000000000000000000000000000000048999999999999999999999999999941C"},
  };
  auto bytes = [](const char* hex) {
    Bytes out;
    for (const char* p = hex; *p != 0; p += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    return out;
  };
  for (const Case& c : cases) {
    const Bytes x = bytes(c.a), y = bytes(c.b);
    Bytes product(32, kGuard);
    DECIMAL_MULTIPLY block{x.data(), y.data(), product.data()};
    EXPECT_EQ(QTR3MUDD(nullptr, &block), 0);
    EXPECT_EQ(product, bytes(c.product)) << c.a << " * " << c.b;
  }
}

std::string random_number(std::mt19937_64& rng, int digits) {
  std::string s(1, static_cast<char>('1' + rng() % 9));
  while (static_cast<int>(s.size()) < digits) s += static_cast<char>('0' + rng() % 10);
  return s;
}

// Operand lengths on both sides of the 38 digits a product or dividend can
// have in the binary work form.
TEST(DecimalArithmetic, ExactOnBothSidesOfTheBinaryWorkForm) {
  std::mt19937_64 rng(38);
  for (int n = 0; n < 3000; ++n) {
    const int a_digits = 1 + static_cast<int>(rng() % 31), b_digits = 1 + static_cast<int>(rng() % 30);
    const std::string a = random_number(rng, a_digits), b = random_number(rng, b_digits);
    ASSERT_EQ(multiply(a, b), times(a, b)) << a << " * " << b;
    const std::string dividend = random_number(rng, 20 + static_cast<int>(rng() % 41));
    const Division d = divide(dividend, b);
    ASSERT_EQ(d.code, 0);
    ASSERT_TRUE(less(d.remainder, b)) << dividend << " / " << b;
    ASSERT_EQ(plus(times(d.quotient, b), d.remainder), dividend) << dividend << " / " << b;
  }
}

TEST(DecimalDivide, SignsOfQuotientAndRemainder) {
  struct Case { const char *a, *b, *q, *r; };
  const Case cases[] = {
      {"100", "7", "14", "2"},   {"-100", "7", "-14", "-2"}, {"100", "-7", "-14", "2"},
      {"-100", "-7", "14", "-2"}, {"7", "100", "0", "7"},
  };
  for (const Case& c : cases) {
    const Division d = divide(c.a, c.b);
    EXPECT_EQ(d.code, 0);
    EXPECT_EQ(d.quotient, c.q) << c.a << " / " << c.b;
    EXPECT_EQ(d.remainder, c.r) << c.a << " / " << c.b;
  }
}

TEST(DecimalDivide, LongDividendsAndUnusedPositions) {
  Division d = divide("1" + std::string(59, '0'), "3");
  EXPECT_EQ(d.quotient, std::string(59, '3'));
  EXPECT_EQ(d.remainder, "1");
  // 10^60 has its 1 in the third digit position, which is not read.
  d = divide("1" + std::string(60, '0'), "3");
  EXPECT_EQ(d.quotient, "0");
  EXPECT_EQ(d.remainder, "0");
  // A 31-digit remainder loses its first digit.
  d = divide("1" + std::string(30, '9'), "2" + std::string(30, '0'));
  EXPECT_EQ(d.quotient, "0");
  EXPECT_EQ(d.remainder, std::string(30, '9'));
  d = divide(std::string(60, '9'), std::string(31, '9'));
  EXPECT_EQ(d.quotient, "1" + std::string(29, '0'));
  EXPECT_EQ(d.remainder, std::string(29, '9'));
}

TEST(DecimalDivide, MatchesGnuCobolAndExactQuotients) {
  for (const DivideCase& c : kCobcDivide) {
    const Division d = divide(c.a, c.b);
    EXPECT_EQ(d.code, c.size_error ? 16 : 0) << c.a << " / " << c.b;
    EXPECT_EQ(unsigned_zero(d.quotient), c.quotient) << c.a << " / " << c.b;
    EXPECT_EQ(unsigned_zero(d.remainder), c.remainder) << c.a << " / " << c.b;
  }
  for (const DivideCase& c : kExactDivide) {
    const Division d = divide(c.a, c.b);
    EXPECT_EQ(unsigned_zero(d.quotient), c.quotient) << c.a << " / " << c.b;
    EXPECT_EQ(unsigned_zero(d.remainder), c.remainder) << c.a << " / " << c.b;
  }
}

TEST(DecimalDivide, ByZero) {
  Division d = divide("-5", "0");
  EXPECT_EQ(d.code, 16);
  EXPECT_EQ(d.quotient, "0");
  EXPECT_EQ(d.remainder, "0");
  d = divide("5", "-0", DIVIDE_SIZE_ERROR_PHRASE, false);
  EXPECT_EQ(d.code, 16);
  EXPECT_EQ(d.quotient, "0");
  // Without a size-error phrase the run ends with a division failure
  // (which AddressSanitizer reports and ends with its own exit code).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(COBRT_ADDRESS_SANITIZER)
  EXPECT_EXIT(divide("5", "0", 0), testing::ExitedWithCode(1), "FPE");
#else
  EXPECT_EXIT(divide("5", "0", 0), testing::KilledBySignal(SIGFPE), "");
#endif
}

TEST(DecimalPower, DocumentedCases) {
  struct Case { const char* base; int16_t bs; int32_t e; int16_t rs; int16_t w; int32_t code; const char* value; };
  const Case cases[] = {
      {"2", 0, 10, 0, 0, 0, "1024"},
      {"15", 1, 2, 2, 0, 0, "225"},
      {"15", 1, 2, 1, 0, 0, "22"},
      {"-2", 0, 3, 0, 0, 0, "-8"},
      {"123", 2, 3, 6, 0, 0, "1860867"},
      {"2", 0, -1, 1, 0, 0, "5"},
      {"3", 0, -1, 5, 0, 0, "33333"},
      {"7", 0, -1, 20, 20, 0, "14285714285714285714"},
      {"5", 1, -2, 2, 0, 0, "400"},          // 0.5 ** -2 = 4.00
      {"2", 0, 0, 2, 0, 0, "100"},
      {"-2", 0, 0, 0, 0, 0, "1"},
      {"0", 0, 5, 0, 0, 0, "0"},
      {"0", 0, 0, 0, 0, -1, "0"},
      {"0", 0, -1, 0, 0, -1, "0"},
      {"2", 0, 100, 0, 0, -1, "1267650600228229401496703205376"},
      {"10", 0, 31, 0, 0, -1, "0"},
      {"-3", 0, -3, 4, 0, 0, "-370"},
      // Intermediate results keep the working precision only: 1.1 ** 20
      // truncated to 15 places on the way, then to the result's 20.
      {"11", 1, 20, 20, 0, 0, "672749994932559900000"},
  };
  for (const Case& c : cases) {
    const PowerResult r = power(c.base, c.bs, c.e, c.rs, c.w);
    EXPECT_EQ(r.code, c.code) << c.base << " scale " << c.bs << " ** " << c.e;
    EXPECT_EQ(r.value, c.value) << c.base << " scale " << c.bs << " ** " << c.e;
  }
}

TEST(DecimalPower, MatchesGnuCobolAndExactReciprocals) {
  for (const PowerCase& c : kCobcPower) {
    const PowerResult r = power(c.base, c.base_scale, c.exponent, c.result_scale);
    // A running value of more than 30 digits is a size error here where
    // GnuCOBOL, which keeps every digit, has none.
    EXPECT_EQ(r.code, c.size_error || c.running_overflow ? -1 : 0) << c.base << " ** " << c.exponent;
    if (!c.size_error) {
      EXPECT_EQ(unsigned_zero(r.value), c.result) << c.base << " ** " << c.exponent;
    }
  }
  for (const PowerCase& c : kExactPower) {
    const PowerResult r = power(c.base, c.base_scale, c.exponent, c.result_scale);
    EXPECT_EQ(r.code, 0) << c.base << " ** " << c.exponent;
    EXPECT_EQ(unsigned_zero(r.value), c.result) << c.base << " ** " << c.exponent << " at " << c.result_scale;
  }
}

TEST(DecimalPower, ScalesAndExponentsAtTheirLimits) {
  // A result scale too far from the power's scale loses the value.
  EXPECT_EQ(power("2", 0, 1, 64).code, -1);
  EXPECT_EQ(power("2", 0, 1, 63).code, -1);  // 2 * 10^63 has more than 31 digits
  EXPECT_EQ(power("2", 0, 1, 30).value, "2000000000000000000000000000000");
  EXPECT_EQ(power("2", 0, 1, -64).code, -1);
  EXPECT_EQ(power("25", 0, 1, -1).value, "2");  // truncated to tens
  EXPECT_EQ(power("2", 0, 0, 31).code, -1);      // 1 at scale 31 does not fit
  EXPECT_EQ(power("2", 0, 0, -1).value, "0");
  // The largest exponents end with a size error, not a hang or an overrun.
  EXPECT_EQ(power("2", 0, INT32_MAX, 0).code, -1);
  EXPECT_EQ(power("1", 0, INT32_MAX, 0).value, "1");
  EXPECT_EQ(power("-1", 0, INT32_MIN, 0).value, "1");
  EXPECT_EQ(power("2", 0, INT32_MIN, 0).code, -1);  // truncated to zero: no reciprocal
  EXPECT_EQ(power("3", 0, -1, 32767, 32767).code, -1);
  EXPECT_EQ(power("3", -32768, 3, 0).code, -1);
}
