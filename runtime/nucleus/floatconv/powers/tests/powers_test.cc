// Doubles raised to integer and floating powers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "runtime/nucleus/floatconv/floatconv.h"

namespace {

// What a power call leaves behind: the value stored through the operands and the status returned.
struct Outcome {
  double result;
  int32_t status;
};

// Runs QTR3PWFB on locals that outlive the call. The result starts at -12345, which no row
// expects, so an entry that failed to store a result would show. The control area may be null
// because the entry ignores it.
Outcome integer_power(double base, int32_t n) {
  double result = -12345.0;
  const PowerOperands ops{&base, &n, &result};
  const int32_t status = QTR3PWFB(nullptr, &ops);
  return {result, status};
}

// Same pattern for QTR3PWFF, but the exponent pointer must lead to a double: the operands carry no
// type, and each entry copies the width it expects, 4 bytes there and 8 here.
Outcome floating_power(double base, double y) {
  double result = -12345.0;
  const PowerOperands ops{&base, &y, &result};
  const int32_t status = QTR3PWFF(nullptr, &ops);
  return {result, status};
}

// The exponent is a double so that both tables can share the type; it holds any 32-bit integer
// exactly, INT32_MIN included.
struct Case {
  double base;
  double exponent;
  double expected;
  int32_t status;
};

TEST(Powers, IntegerExponents) {
  const Case cases[] = {
      {0.0, 0, 0.0, -1},  {0.0, -2, 0.0, -1}, {0.0, 3, 0.0, 0},    {-1.0, 7, -1.0, 0},
      {-1.0, -8, 1.0, 0}, {2.0, 10, 1024.0, 0}, {2.0, -2, 0.25, 0}, {0.5, -3, 8.0, 0},
      {-3.0, 3, -27.0, 0}, {7.0, 0, 1.0, 0},  {1.0, INT32_MIN, 1.0, 0},
      {2.0, INT32_MIN, 0.0, 0},  // 1 / infinity
      {10.0, 400, std::numeric_limits<double>::infinity(), 0},  // no overflow test
  };
  for (const auto& c : cases) {
    const Outcome o = integer_power(c.base, static_cast<int32_t>(c.exponent));
    EXPECT_EQ(c.expected, o.result) << c.base << " ** " << c.exponent;
    EXPECT_EQ(c.status, o.status) << c.base << " ** " << c.exponent;
  }
}

// Overflow here ends at DBL_MAX, not at infinity as with integer exponents. For a negative base
// the exponent's parity sets the sign: 2^52 + 1 is odd, so the saturated result is negative, while
// a fractional exponent is undefined.
TEST(Powers, FloatingExponents) {
  const Case cases[] = {
      {2.0, 3.0, 8.0, 0},          {3.0, 4.0, 81.0, 0},         {100.0, 0.5, 10.0, 0},
      {2.0, -1.0, 0.5, 0},         {0.0, 0.0, 0.0, -1},         {0.0, -1.5, 0.0, -1},
      {0.0, 2.5, 0.0, 0},          {-8.0, 1.0 / 3.0, 0.0, -1},  {-2.0, 3.0, -8.0, 0},
      {-2.0, 2.0, 4.0, 0},         {10.0, 400.0, DBL_MAX, 0},   {10.0, -400.0, 0.0, 0},
      {-0.5, 0x1p53 + 2, 0.0, 0},  {-2.0, 0x1p52 + 1, -DBL_MAX, 0},
      {-2.0, 0.5, 0.0, -1},        {5.0, 0.0, 1.0, 0},
  };
  for (const auto& c : cases) {
    const Outcome o = floating_power(c.base, c.exponent);
    EXPECT_EQ(c.expected, o.result) << c.base << " ** " << c.exponent;
    EXPECT_EQ(c.status, o.status) << c.base << " ** " << c.exponent;
  }
  const Outcome root = floating_power(2.0, 0.5);
  // The gap between sqrt(2) and the next double is the tolerance, so the result may be off by at
  // most one unit in the last place.
  EXPECT_LE(std::fabs(root.result - std::sqrt(2.0)), std::nextafter(std::sqrt(2.0), 2.0) - std::sqrt(2.0));
}

TEST(Powers, OperandsWithoutADefinedValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // 1 ** infinity gets there by another path than the NaN operands: log2 1 is 0, and 0 x infinity
  // is a NaN that QTR3PWFF turns into 0 and the undefined status.
  for (const Outcome o : {floating_power(nan, 2.0), floating_power(2.0, nan),
                          floating_power(1.0, inf), integer_power(nan, 3)}) {
    EXPECT_EQ(0.0, o.result);
    EXPECT_EQ(kPowerUndefined, o.status);
  }
  // An infinite base saturates or vanishes like any large one.
  EXPECT_EQ(DBL_MAX, floating_power(inf, 2.0).result);
  // An infinite base has the exponent field of 2^1024, so its logarithm comes out as 1024; times
  // -2 that is below -1023 and gives 0.
  EXPECT_EQ(0.0, floating_power(inf, -2.0).result);
}

TEST(Powers, SubnormalBasesAndResults) {
  // A subnormal base is normalized first; its square root is a normal number.
  const double tiny = 0x1p-1060;
  const Outcome root = floating_power(tiny, 0.5);
  EXPECT_EQ(0x1p-530, root.result);
  // Results below the normal range shrink gradually instead of breaking the
  // exponent field.
  const Outcome low = floating_power(2.0, -1022.5);
  // 2^-1022.5 is sqrt(2) x 2^-1023, an exponent the field cannot hold, so the result comes from
  // std::ldexp. The tolerance is four of the smallest subnormal steps.
  EXPECT_NEAR(std::pow(2.0, -1022.5), low.result, 0x1p-1074 * 4);
  EXPECT_GT(low.result, 0.0);
}

}  // namespace
