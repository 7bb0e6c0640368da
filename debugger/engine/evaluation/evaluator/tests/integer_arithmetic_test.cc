// The expressions' integer arithmetic in 32 and 64 bits against Python's
// unbounded integers wrapped explicitly (integer_arithmetic.py): the
// quotient's truncation, division by zero, powers of every sign, the
// smallest integer divided by -1, and wrap-around; and the floating-point
// forms.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/target/tests/test_support.h"
#include "testing/temp_dir.h"

namespace debugengine::testing {
namespace {

// The operands are held in 64 bits for either width; a 32-bit case must already fit its width, as
// the script reads these same numbers.
struct arithmetic_case {
  int width;
  std::string op;
  int64_t left, right;
};

uint8_t op_code(const std::string& op) {
  if (op == "/") return kOpDivide;
  if (op == "+") return kOpPlus;
  if (op == "*") return kOpTimes;
  if (op == "-") return kOpMinus;
  // Whatever matches none of the four signs is taken as a power, which is how "**" gets here.
  return kOpPower;
}

class IntegerArithmeticTest : public EngineTest {
 protected:
  // The engine's answer: the value, or the message number.
  std::string engine(const arithmetic_case& c) {
    // Filled inside the call and returned after it, as plain text, so that values and messages
    // compare with the script's lines in one way.
    std::string answer;
    call([&] {
      msg_rec* message = nullptr;
      uint16_t status;
      if (c.width == 32) {
        const auto l = static_cast<int32_t>(c.left), r = static_cast<int32_t>(c.right);
        int32_t out = 0;
        // The right operand is passed before the left, and the last argument 1 selects 32-bit
        // operands and result; the other branch passes 0 for 64 bits.
        status = cnv_arith(op_code(c.op), &r, &l, &out, &message, 1);
        answer = std::to_string(out);
      } else {
        int64_t out = 0;
        status = cnv_arith(op_code(c.op), &c.right, &c.left, &out, &message, 0);
        answer = std::to_string(out);
      }
      // With status 1 the output value is replaced by the message number and its first insert, as
      // in "59 /", so the operator named in the message is checked as well.
      if (status == 1) {
        answer = std::to_string(message->number) + " " +
                 std::string(text_bytes(message->inserts[0]), message->inserts[0]->length);
      }
    });
    return answer;
  }
};

TEST_F(IntegerArithmeticTest, AgreesWithWrappedPythonIntegers) {
  constexpr int64_t kMin32 = INT32_MIN, kMax32 = INT32_MAX, kMin64 = INT64_MIN, kMax64 = INT64_MAX;
  // The fixed cases sit on the edges. In 32 bits 65536 * 65536 is 2^32 and wraps to 0, and 2 ** 31
  // wraps to -2147483648. In 64 bits 10 ** 19 is past the largest integer and wraps to a negative
  // one. The quotient -7 / 2 is -3 when truncated, where Python's own floor division gives -4.
  std::vector<arithmetic_case> cases = {
      {32, "/", 7, 2},          {32, "/", -7, 2},       {32, "/", 7, -2},        {32, "/", 5, 0},
      {32, "**", 2, 3},         {32, "**", 3, 0},       {32, "**", 2, -1},       {32, "**", 0, 0},
      {32, "**", 0, -3},        {32, "**", 0, 5},       {32, "**", -1, -3},      {32, "**", -1, -4},
      {32, "**", 1, kMin32},    {32, "**", 2, kMin32},  {32, "**", 3, kMax32},   {32, "**", -3, 41},
      {32, "**", 2, 31},        {32, "**", 2, 32},      {32, "/", kMin32, -1},   {32, "/", kMin32, 1},
      {32, "+", kMax32, 1},     {32, "-", kMin32, 1},   {32, "*", 65536, 65536}, {32, "*", kMin32, -1},
      {64, "/", kMin64, -1},    {64, "+", kMax64, 1},   {64, "-", kMin64, 1},    {64, "*", kMax64, kMax64},
      {64, "**", 10, 19},       {64, "**", 3, kMax64},  {64, "**", -2, -63},     {64, "/", -7, 2},
      {64, "/", 5, 0},          {64, "**", 0, 0},
  };
  // The constant seed gives the same cases on each run, so a failure can be repeated.
  std::mt19937_64 random(136);
  const char* ops[] = {"/", "+", "*", "-", "**"};
  for (int n = 0; n < 400; ++n) {
    // Even rounds are 32 bits wide, odd ones 64. As 2 and 3 share no factor, the small operands of
    // every third round reach both widths.
    const int width = n % 2 == 0 ? 32 : 64;
    const std::string op = ops[random() % 5];
    int64_t l = static_cast<int64_t>(random()), r = static_cast<int64_t>(random());
    if (n % 3 == 0) {  // small values, where powers and quotients are not all 0
      // The remainder is 0 to 20, so the operands run from -10 to 10 and include zero divisors and
      // zero bases.
      l = static_cast<int64_t>(random() % 21) - 10;
      r = static_cast<int64_t>(random() % 21) - 10;
    }
    if (width == 32) {
      // Cut to the low 32 bits before the case is stored, so the script computes with the very
      // operands the engine gets.
      l = static_cast<int32_t>(l);
      r = static_cast<int32_t>(r);
    }
    cases.push_back({width, op, l, r});
  }
  testing_support::TempDir dir;
  const std::string input = dir.file("cases.txt");
  FILE* out = std::fopen(input.c_str(), "w");
  ASSERT_NE(out, nullptr);
  for (const arithmetic_case& c : cases) std::fprintf(out, "%d %s %lld %lld\n", c.width, c.op.c_str(),
                                                      static_cast<long long>(c.left), static_cast<long long>(c.right));
  // Closing flushes the cases to disk; the script, a separate process, reads the file only
  // afterwards.
  std::fclose(out);
  const std::vector<std::string> expected = dbgtarget_test::output_lines(
      "python3 " + (std::filesystem::path(__FILE__).parent_path() / "integer_arithmetic.py").string() + " < " + input);
  // One line is expected for each case, in the same order. The count is checked first because the
  // loop below indexes both lists alike.
  ASSERT_EQ(expected.size(), cases.size());
  for (size_t n = 0; n < cases.size(); ++n) {
    const arithmetic_case& c = cases[n];
    std::string want = expected[n];
    // The script gives only the message number; the operator that the engine inserts is added here
    // to match its answer.
    if (want == "message 59") want = "59 /";
    if (want == "message 60") want = "60 **";
    EXPECT_EQ(engine(c), want) << c.width << " " << c.left << " " << c.op << " " << c.right;
  }
}

// Floating-point forms compute in double and keep their message rules; a
// single result beyond the single range is the largest single or an
// infinity, never an undefined conversion.
TEST_F(IntegerArithmeticTest, FloatingPointForms) {
  call([&] {
    msg_rec* message = nullptr;
    const double l = 7, r = 2, zero = 0;
    double out = 0;
    // Here too the right operand comes first, so this is 7 / 2 and the power below is 7 ** 2. The
    // last argument is 0 for doubles and 1 for singles.
    ASSERT_EQ(cnv_arith_float(kOpDivide, &r, &l, &out, &message, 0), 0);
    EXPECT_EQ(out, 3.5);
    ASSERT_EQ(cnv_arith_float(kOpPower, &r, &l, &out, &message, 0), 0);
    EXPECT_EQ(out, 49);
    EXPECT_EQ(cnv_arith_float(kOpDivide, &zero, &l, &out, &message, 0), 1);
    EXPECT_EQ(message->number, kDivisionByZero);
    // The slot still holds the division's message at this point; the check below shows that the
    // new one takes its place.
    EXPECT_EQ(cnv_arith_float(kOpPower, &zero, &zero, &out, &message, 0), 1);
    EXPECT_EQ(message->number, kZeroPower);
    const float big = 3e38f, two = 2;
    float single = 0;
    // The product 6e38 fits a double but exceeds the largest single, about 3.4e38. The status is
    // still 0, so overflow raises no message.
    ASSERT_EQ(cnv_arith_float(kOpTimes, &two, &big, &single, &message, 1), 0);
    EXPECT_TRUE(std::isinf(single));
  });
}

}  // namespace
}  // namespace debugengine::testing
