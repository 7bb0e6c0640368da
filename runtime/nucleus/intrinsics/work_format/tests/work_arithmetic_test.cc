// The work-number arithmetic: random operands against a step-by-step second
// transcription of the rules (tests/golden/work_reference.py, itself checked
// against Python's decimal module), then the documented examples and the
// corners: wrapping, huge exponent differences, aliasing.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "runtime/nucleus/intrinsics/tests/intrinsics_fixture.h"
#include "testing/digit_strings.h"

namespace {

using intrinsics_test::show;
using intrinsics_test::work;

struct Operand {
  const char* m;
  int32_t e;
  WorkNumber value() const { return work(m, e); }
  std::string text() const { return show(value()); }
};

struct ArithmeticVector {
  Operand a, b, sum, difference;
  int order;
  Operand product, quotient;
};

const ArithmeticVector kVectors[] = {
#include "runtime/nucleus/intrinsics/work_format/tests/work_vectors.inc"
};

TEST(WorkArithmeticTest, AgreesWithTheStepByStepTranscription) {
  for (const ArithmeticVector& v : kVectors) {
    const WorkNumber a = v.a.value();
    const WorkNumber b = v.b.value();
    WorkNumber r;
    SCOPED_TRACE(v.a.text() + " , " + v.b.text());
    QTR8ADDX(nullptr, &a, &b, &r);
    EXPECT_EQ(show(r), v.sum.text());
    QTR8SUBX(nullptr, &a, &b, &r);
    EXPECT_EQ(show(r), v.difference.text());
    EXPECT_EQ(QTR8CMPX(nullptr, &a, &b), v.order);
    QTR8MULX(nullptr, &a, &b, &r);
    EXPECT_EQ(show(r), v.product.text());
    QTR8DIVX(nullptr, &a, &b, &r);
    EXPECT_EQ(show(r), v.quotient.text());
  }
}

// One added to the last digit of a digit string.
std::string plus_one(std::string s) {
  int i = static_cast<int>(s.size()) - 1;
  while (i >= 0 && s[i] == '9') s[i--] = '0';
  if (i < 0) return "1" + s;
  ++s[i];
  return s;
}

// The multiplication's rule on decimal digits: keep the first 38 digits of
// the exact product, round on the first dropped one, and add the number of
// dropped digits to the exponent.
std::string rounded_product_text(const std::string& x, int32_t ex, bool x_negative, const std::string& y, int32_t ey,
                                 bool y_negative) {
  std::string p = testing_digits::times(x, y);
  int32_t e = ex + ey;
  if (p.size() > 38) {
    const bool round_up = p[38] >= '5';
    e += static_cast<int32_t>(p.size()) - 38;
    p = p.substr(0, 38);
    if (round_up) p = plus_one(p);
  }
  return (x_negative != y_negative ? "-" : "") + p + " e " + std::to_string(e);
}

// Random products of operands of up to `longest_x` and `longest_y` digits
// (either way round), random signs and exponents, and all-nines operands.
void expect_random_products_follow_the_rule(uint64_t seed, int longest_x, int longest_y, int count) {
  std::mt19937_64 rng(seed);
  auto digits = [&rng](int n) {
    std::string s(1, static_cast<char>('1' + rng() % 9));
    while (static_cast<int>(s.size()) < n) s += static_cast<char>('0' + rng() % 10);
    return s;
  };
  for (int i = 0; i < count; ++i) {
    std::string x = i % 97 == 0 ? std::string(38, '9') : digits(1 + static_cast<int>(rng() % longest_x));
    std::string y = i % 89 == 0 ? std::string(19, '9') : digits(1 + static_cast<int>(rng() % longest_y));
    if (rng() & 1) std::swap(x, y);
    const bool x_negative = rng() & 1, y_negative = rng() & 1;
    const int32_t ex = static_cast<int32_t>(rng() % 200) - 100, ey = static_cast<int32_t>(rng() % 200) - 100;
    const WorkNumber a = work((x_negative ? "-" : "") + x, ex), b = work((y_negative ? "-" : "") + y, ey);
    WorkNumber r;
    QTR8MULX(nullptr, &a, &b, &r);
    ASSERT_EQ(show(r), rounded_product_text(x, ex, x_negative, y, ey, y_negative)) << x << " x " << y;
  }
}

// Operands of up to 39 and 20 digits take the product's narrow path (a
// factor below 2^128 and one below 2^64) or the general one.
TEST(WorkArithmeticTest, RandomProductsFollowTheDigitRule) { expect_random_products_follow_the_rule(38, 39, 20, 20000); }

// Operands of up to 57 digits (below 2^191) drop up to 76 digits of the
// general product.
TEST(WorkArithmeticTest, RandomWideProductsFollowTheDigitRule) {
  expect_random_products_follow_the_rule(57, 57, 57, 5000);
}

// Dividends of the form q x b - 1 make the long division's estimate of a
// quotient word one too large (the divisor is added back) and leave a
// remainder whose top word equals the divisor's (the estimate is then the
// largest word). Quotients from tests/golden/work_reference.py.
TEST(WorkArithmeticTest, QuotientsThroughTheLongDivisionsRareCorrections) {
  const struct {
    Operand a, b, quotient;
  } cases[] = {
      {{"2031318066217592994627438660078117827306212169567573698775", 0},
       {"16378568409601538801988972099189", 0},
       {"12402293139532158418063218400000000000", -11}},
      {{"2480829149382608181712855531954727914418863513998273122350", 0},
       {"1616304867222514691570454010658487927007629746", 0},
       {"15348769899120000000000000000000000000", -25}},
      {{"2480829149382608181712855531954727914418863513998273122350", -7},
       {"1616304867222514691570454010658487927007629746", 3},
       {"15348769899120000000000000000000000000", -35}},
      {{"2914252865916089445229051206361825538747331518912985720478", 0},
       {"3097825332688872386610253510810091355360", 0},
       {"94074150506947904300000000000000000000", -20}},
  };
  for (const auto& c : cases) {
    const WorkNumber a = c.a.value(), b = c.b.value();
    WorkNumber r;
    QTR8DIVX(nullptr, &a, &b, &r);
    EXPECT_EQ(show(r), c.quotient.text()) << c.a.text() << " / " << c.b.text();
  }
}

TEST(WorkArithmeticTest, DocumentedExamples) {
  WorkNumber r;
  const WorkNumber a = work("150", -2), b = work("5", -1);
  QTR8ADDX(nullptr, &a, &b, &r);
  EXPECT_EQ(show(r), "200 e -2");

  const WorkNumber one = work("1", 0), two = work("2", 0);
  QTR8SUBX(nullptr, &one, &two, &r);
  for (int32_t limb : r.limbs) EXPECT_EQ(limb, 0xFFFF);
  EXPECT_EQ(r.exponent, 0);
  EXPECT_EQ(QTR8CMPX(nullptr, &one, &two), -1);

  const WorkNumber ten = work("10", 0), one_e1 = work("1", 1);
  EXPECT_EQ(QTR8CMPX(nullptr, &ten, &one_e1), 0);

  WorkNumber x = work("-15", 0);
  int32_t remainder = -1;
  QTR8DX10(nullptr, &x, &remainder);
  EXPECT_EQ(show(x), "-1 e 0");
  EXPECT_EQ(remainder, 5);
  x = work("7", 0);
  QTR8DX10(nullptr, &x, &remainder);
  EXPECT_EQ(show(x), "0 e 0");
  EXPECT_EQ(remainder, 7);

  const WorkNumber m3 = work("-3", 0), half = work("5", -1);
  QTR8MULX(nullptr, &m3, &half, &r);
  EXPECT_EQ(show(r), "-15 e -1");

  // 20 x 20 digits: 39 or 40 digits, rounded half up to 38.
  const WorkNumber big = work("99999999999999999999", 0);
  QTR8MULX(nullptr, &big, &big, &r);  // 9999999999999999999800000000000000000001
  EXPECT_EQ(show(r), "99999999999999999998000000000000000000 e 2");
  const WorkNumber c = work("12345678901234567890", 0), d = work("98765432109876543215", 0);
  QTR8MULX(nullptr, &c, &d, &r);  // 1219326311370217952299192195617436366350
  EXPECT_EQ(show(r), "12193263113702179522991921956174363664 e 2");

  const WorkNumber three = work("3", 0);
  QTR8DIVX(nullptr, &one, &three, &r);
  EXPECT_EQ(show(r).substr(0, 38), "33333333333333333333333333333333333333");
  EXPECT_LT(r.exponent, 0);

  const WorkNumber zero5 = work("0", 5);
  QTR8DIVX(nullptr, &zero5, &two, &r);
  EXPECT_EQ(show(r), "0 e 5");
  const WorkNumber m7 = work("-7", 0), zero = work("0", 0);
  QTR8DIVX(nullptr, &m7, &zero, &r);
  EXPECT_EQ(show(r), "-170141183460469231731687303715884105727 e 32767");

  double p = 0;
  QTR8PW10(nullptr, 0, &p);
  EXPECT_EQ(p, 1.0);
  QTR8PW10(nullptr, -2, &p);
  EXPECT_EQ(p, 1.0 / 100.0);
}

TEST(WorkArithmeticTest, PowerOfTenIsTheRepeatedProduct) {
  double product = 1.0;
  for (int32_t n = 0; n <= 320; ++n) {
    double p;
    QTR8PW10(nullptr, n, &p);
    EXPECT_EQ(p, product) << n;
    QTR8PW10(nullptr, -n, &p);
    EXPECT_EQ(p, 1.0 / product) << -n;
    product *= 10.0;
  }
  double p;
  QTR8PW10(nullptr, INT32_MIN, &p);
  EXPECT_EQ(p, 0.0);
  QTR8PW10(nullptr, INT32_MAX, &p);
  EXPECT_TRUE(std::isinf(p));
}

TEST(WorkArithmeticTest, StepsByTenAndTwoWrapModulo2To192) {
  WorkNumber x = work("-3138550867693340381917894711603833208051177722232017256448", 7);  // -2^191
  QTR8LSHF(nullptr, &x);
  EXPECT_EQ(show(x), "0 e 7");
  x = work("1234", -3);
  QTR8MX10(nullptr, &x);
  EXPECT_EQ(show(x), "12340 e -3");
  QTR8LSHF(nullptr, &x);
  EXPECT_EQ(show(x), "24680 e -3");
  x = work("-1", 0);
  QTR8NEGX(nullptr, &x);
  EXPECT_EQ(show(x), "1 e 0");
}

TEST(WorkArithmeticTest, HugeExponentDifferencesWrapInsteadOfLooping) {
  // Aligning by 192 places or more multiplies by a multiple of 2^192.
  const WorkNumber a = work("7", 1000000000), b = work("5", -1000000000);
  WorkNumber r;
  QTR8ADDX(nullptr, &a, &b, &r);
  EXPECT_EQ(show(r), "5 e -1000000000");
  EXPECT_EQ(QTR8CMPX(nullptr, &a, &b), -1) << "the scaled-up operand wrapped to zero, below 0.5";
  const WorkNumber c = work("1", 191), d = work("0", 0);
  QTR8ADDX(nullptr, &c, &d, &r);
  EXPECT_EQ(show(r), "-3138550867693340381917894711603833208051177722232017256448 e 0") << "10^191 = 2^191 5^191";
}

TEST(WorkArithmeticTest, ResultMayBeAnOperand) {
  WorkNumber a = work("25", -1), b = work("4", 0);
  QTR8MULX(nullptr, &a, &b, &a);
  EXPECT_EQ(show(a), "100 e -1");
  QTR8DIVX(nullptr, &a, &b, &b);
  EXPECT_EQ(show(b).substr(0, 2), "25");
  QTR8SUBX(nullptr, &a, &a, &a);
  EXPECT_EQ(show(a), "0 e -1");
}

TEST(WorkArithmeticTest, HexadecimalDigitAdderDropsTheFinalCarry) {
  uint8_t digits[] = {0xF, 0xF, 0x1};
  const uint8_t addend[] = {0x1, 0x0, 0xE};
  QTR8ADHX(nullptr, digits, addend, 3);
  EXPECT_EQ(digits[0], 0x0);
  EXPECT_EQ(digits[1], 0x0);
  EXPECT_EQ(digits[2], 0x0);
}

TEST(IntrinsicsExportsTest, OrdinalTableIsTheOriginalOrder) {
  EXPECT_STREQ(kIntrinsicsExports[47 - 1], "QTR8NVCB");
  for (int i = 1; i < 86; ++i) EXPECT_LT(std::string(kIntrinsicsExports[i - 1]), kIntrinsicsExports[i]);
  EXPECT_STREQ(kIntrinsicsExports[86], "QTR8ACNV");
  EXPECT_STREQ(kIntrinsicsExports[92], "QTR8CNTN");
}

}  // namespace
