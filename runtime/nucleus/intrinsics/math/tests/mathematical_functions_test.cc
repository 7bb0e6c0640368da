// The mathematical functions: their documented values and domain errors,
// and their accuracy against glibc's libm (SQRT, LOG and LOG10 also against
// Python's decimal module) within the error the recipes allow.
#include <cmath>
#include <random>

#include "runtime/nucleus/intrinsics/tests/intrinsics_fixture.h"

namespace {

using intrinsics_test::binary;
using intrinsics_test::binary_value;

using DoubleEntry = void (*)(PROGRAM_CONTROL_AREA*, const DoubleFunctionArguments*);

// The reference stays text so that it is rounded to a double only once, by strtod in the test.
struct DecimalReference {
  const char* function;
  double argument;
  const char* value;  // 40 significant digits
};
constexpr DecimalReference kDecimalReferences[] = {
#include "runtime/nucleus/intrinsics/math/tests/decimal_references.inc"
};

class MathematicalFunctionsTest : public testing::Test {
 protected:
  double call(DoubleEntry entry, double x) {
    // A preset that no test expects, so an entry that stores nothing is noticed.
    double result = -12345.0;
    const DoubleFunctionArguments a{&x, &result};
    entry(&unit.program, &a);
    return result;
  }
  void expect_domain_error(DoubleEntry entry, double x, uint32_t number, const char* name) {
    SCOPED_TRACE(std::string(name) + " " + std::to_string(x));
    // Messages pile up in unit across calls; clearing them lets the count below belong to this
    // call alone.
    unit.messages.clear();
    EXPECT_EQ(call(entry, x), 0.0);
    ASSERT_EQ(unit.messages.size(), 1u);
    EXPECT_EQ(unit.messages[0].number, number);
    EXPECT_EQ(unit.messages[0].inserts, std::vector<std::string>{name});
  }
  // Largest error in units of the reference's last place (at least the
  // last place of `floor`, for results near a zero of the function).
  double worst_error(DoubleEntry entry, double (*reference)(double), double low, double high, double floor = 0) {
    // The fixed seed repeats the same arguments on every run, so a failure can be reproduced.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform(low, high);
    double worst = 0;
    for (int i = 0; i < 20000; ++i) {
      const double x = uniform(random);
      const double expected = reference(x);
      // With floor 0 the second term is the smallest subnormal and has no effect. With floor 1.0
      // the unit never drops below about 2.2e-16, so a tiny expected value does not inflate the
      // error.
      const double unit_in_last_place = std::max(std::fabs(std::nextafter(expected, INFINITY) - expected),
                                                 std::nextafter(floor, INFINITY) - floor);
      worst = std::max(worst, std::fabs(call(entry, x) - expected) / unit_in_last_place);
    }
    return worst;
  }
  intrinsics_test::FakeRunUnit unit;
};

TEST_F(MathematicalFunctionsTest, DocumentedValues) {
  EXPECT_EQ(call(QTR8DSRT, 4), 2.0);
  EXPECT_EQ(call(QTR8DSRT, 0), 0.0);
  EXPECT_EQ(call(QTR8DASN, 1), 1.5707963267948966);
  EXPECT_EQ(call(QTR8DACN, 1), 0.0);
  // Exact equality holds because the result is kHalfPi + kHalfPi, a doubling without rounding.
  EXPECT_EQ(call(QTR8DACN, -1), M_PI);
  EXPECT_EQ(call(QTR8DATN, 1), 0.7853981633974483);
  EXPECT_EQ(call(QTR8DATN, -1e300), -1.5707963267948966);
  // M_PI falls short of pi by about 1.22e-16, which is therefore its sine. A reduction that lost
  // those low bits and returned 0 would fail this tolerance.
  EXPECT_NEAR(call(QTR8DSIN, M_PI), 1.2246467991473532e-16, 1e-18);
  EXPECT_EQ(call(QTR8DCOS, 0), 1.0);
  EXPECT_EQ(call(QTR8DLOG, 1), 0.0);
  EXPECT_NEAR(call(QTR8DL10, 1000), 3.0, 1e-15);
  EXPECT_TRUE(unit.messages.empty());
}

TEST_F(MathematicalFunctionsTest, DomainErrors) {
  expect_domain_error(QTR8DSRT, -1, 903, "SQRT");
  expect_domain_error(QTR8DASN, 1.0000001, 902, "ASIN");
  expect_domain_error(QTR8DACN, -1.5, 902, "ACOS");
  expect_domain_error(QTR8DSIN, 3.6e15, 901, "SIN");
  expect_domain_error(QTR8DCOS, -3530000000000000.0, 901, "COS");
  // This argument equals kHalfPi, so the distance to the pole is exactly 0 and the division has to
  // be refused.
  expect_domain_error(QTR8DTAN, 1.5707963267948966, 903, "TAN");
  expect_domain_error(QTR8DTAN, -1.5707963267948966, 903, "TAN");
  expect_domain_error(QTR8DLOG, 0, 903, "LOG");
  expect_domain_error(QTR8DLOG, -2, 903, "LOG");
  expect_domain_error(QTR8DL10, -0.5, 903, "LOG10");
}

TEST_F(MathematicalFunctionsTest, AccuracyAgainstLibm) {
  EXPECT_LE(worst_error(QTR8DSRT, std::sqrt, 1e-300, 1e300), 1.0);
  EXPECT_LE(worst_error(QTR8DSRT, std::sqrt, 0, 4), 1.0);
  EXPECT_LE(worst_error(QTR8DASN, std::asin, -1, 1), 4.0);
  // ACOS subtracts from kHalfPi, so near x = 1 its relative error grows while the absolute error
  // stays small; the floor of 1.0 measures the latter.
  EXPECT_LE(worst_error(QTR8DACN, std::acos, -1, 1, 1.0), 2.0);
  EXPECT_LE(worst_error(QTR8DATN, std::atan, -10, 10), 2.0);
  EXPECT_LE(worst_error(QTR8DATN, std::atan, -1e10, 1e10), 2.0);
  EXPECT_LE(worst_error(QTR8DSIN, std::sin, -M_PI_2, M_PI_2), 2.0);
  EXPECT_LE(worst_error(QTR8DCOS, std::cos, -M_PI_2, M_PI_2, 1.0), 2.0);
  EXPECT_LE(worst_error(QTR8DTAN, std::tan, -1.5, 1.5), 16.0);  // pi/2 - x carries pi/2's rounding
  EXPECT_LE(worst_error(QTR8DSIN, std::sin, -1000, 1000, 1.0), 2.0);
  EXPECT_LE(worst_error(QTR8DCOS, std::cos, -1000, 1000, 1.0), 2.0);
  EXPECT_LE(worst_error(QTR8DTAN, std::tan, -1000, 1000, 1.0), 40.0);
  // The bound widens with the argument: at 1e9 the product with the small part of 2/pi is about
  // 10.8, where neighbouring doubles already lie 1.8e-15 apart, eight units at 1.0.
  EXPECT_LE(worst_error(QTR8DSIN, std::sin, -1e9, 1e9, 1.0), 64.0);
  EXPECT_LE(worst_error(QTR8DLOG, std::log, 1e-300, 1e300), 2.0);
  // Uniform draws up to 1e300 are nearly all huge, so the range around the zero at x = 1 gets its
  // own check.
  EXPECT_LE(worst_error(QTR8DLOG, std::log, 0.5, 2, 1.0), 2.0);
  EXPECT_LE(worst_error(QTR8DL10, std::log10, 1e-300, 1e300), 2.0);
  EXPECT_TRUE(unit.messages.empty());
}

TEST_F(MathematicalFunctionsTest, AgreesWithPythonDecimal) {
  for (const DecimalReference& r : kDecimalReferences) {
    const std::string function = r.function;
    SCOPED_TRACE(function + " " + std::to_string(r.argument));
    // A name other than SQRT or LOG is run as LOG10, so a reference for a further function needs
    // its own branch here.
    const DoubleEntry entry = function == "SQRT" ? QTR8DSRT : function == "LOG" ? QTR8DLOG : QTR8DL10;
    const double expected = std::strtod(r.value, nullptr);
    // Relative above 1 and absolute below it: an expected 100 allows 4.5e-14, an expected 0.01
    // still 4.5e-16.
    const double tolerance = std::max(std::fabs(expected), 1.0) * 4.5e-16;
    EXPECT_NEAR(call(entry, r.argument), expected, tolerance);
  }
}

TEST_F(MathematicalFunctionsTest, Factorial) {
  auto factorial = [this](int64_t n, int argument_length, int result_length, uint8_t* flag) {
    const std::vector<uint8_t> argument = binary(n, argument_length);
    // The result and the flag start with filler bytes, so the zeros and flag values expected below
    // must have been written by the call.
    std::vector<uint8_t> result(result_length, 0xAA);
    *flag = 0xEE;
    const FactorialArguments a{argument.data(), argument_length, result.data(), result_length, flag};
    QTR8FCTB(&unit.program, &a);
    return result;
  };
  uint8_t flag;
  EXPECT_EQ(binary_value(factorial(0, 2, 2, &flag).data(), 2), 1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(binary_value(factorial(20, 4, 8, &flag).data(), 8), 2432902008176640000);
  EXPECT_EQ(flag, 0);
  // 21! is about 5.1e19, beyond the 1.8e19 that 64 bits can hold, so the flag is raised and the
  // item zeroed.
  EXPECT_EQ(binary_value(factorial(21, 4, 8, &flag).data(), 8), 0);
  EXPECT_EQ(flag, 1);
  // 33! fills 124 bits of a 16-byte item; 34 is never produced here.
  const std::vector<uint8_t> big = factorial(33, 8, 16, &flag);
  EXPECT_EQ(flag, 0);
  unsigned __int128 expected = 1;
  for (int i = 2; i <= 33; ++i) expected *= i;
  unsigned __int128 got = 0;
  // The item is little-endian, so it is gathered from its last byte down.
  for (int i = 15; i >= 0; --i) got = (got << 8) | big[i];
  EXPECT_TRUE(got == expected);
  // 2^40 has 32 zero low bits: an argument cut to 32 bits would pass for 0 and give 1 instead of
  // being turned away.
  for (int64_t n : {34ll, 1ll << 40}) {
    EXPECT_EQ(binary_value(factorial(n, 8, 16, &flag).data(), 8), 0);
    EXPECT_EQ(flag, 1);
  }
  // Too large an argument raises the flag without a message. This check must precede the negative
  // case, which does the reverse: one message, a zero result and flag 0.
  EXPECT_TRUE(unit.messages.empty());
  EXPECT_EQ(binary_value(factorial(-1, 2, 4, &flag).data(), 4), 0);
  EXPECT_EQ(flag, 0);
  ASSERT_EQ(unit.messages.size(), 1u);
  EXPECT_EQ(unit.messages[0].number, 903u);
  EXPECT_EQ(unit.messages[0].inserts, std::vector<std::string>{"FACTORIAL"});
}

}  // namespace
