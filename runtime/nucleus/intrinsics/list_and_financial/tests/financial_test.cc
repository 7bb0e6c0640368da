// ANNUITY and PRESENT-VALUE: GnuCOBOL's results on shared cases, the
// documented examples, domain errors and their messages.
#include <chrono>
#include <cmath>

#include "runtime/nucleus/intrinsics/list_and_financial/tests/list_program.h"

namespace {

using intrinsics_test::binary;
using intrinsics_test::binary_value;
using intrinsics_test::ListProgram;
using intrinsics_test::scaled;
using intrinsics_test::words;

constexpr int kRatePlaces = 6;

class FinancialTest : public testing::Test {
 protected:
  // ANNUITY of a rate with 6 decimal places (8-byte item) and integer
  // periods (4-byte item), stored with 8 places into an 8-byte item.
  int64_t annuity(const std::string& rate, int64_t periods) {
    return annuity_of_item(std::stoll(scaled(rate, kRatePlaces)), 8, kRatePlaces, periods);
  }
  int64_t annuity_of_item(int64_t rate_item, int rate_length, int rate_places, int64_t periods) {
    const std::vector<uint8_t> r = binary(rate_item, rate_length);
    const std::vector<uint8_t> n = binary(periods, 4);
    uint8_t result[8];
    std::memset(result, 0xAA, sizeof result);
    const AnnuityBinaryArguments a{r.data(), rate_length, rate_places, n.data(), 4, result, 8, 8};
    QTR8ANNB(&unit.program, &a);
    return binary_value(result, 8);
  }
  double annuity(double rate, double periods) {
    double result = -1;
    const AnnuityDoubleArguments a{&rate, &periods, &result};
    QTR8ANNF(&unit.program, &a);
    return result;
  }
  // PRESENT-VALUE of a rate with 6 places and packed values.
  void start_present_value(const std::string& rate, uint8_t value_class) {
    const std::vector<uint8_t> r = binary(std::stoll(scaled(rate, kRatePlaces)), 8);
    const PresentValueBinaryRate start{value_class, r.data(), 8, kRatePlaces};
    QTR8PVIB(&unit.program, &start);
  }
  std::vector<uint32_t> message_numbers() const {
    std::vector<uint32_t> numbers;
    for (const auto& m : unit.messages) numbers.push_back(m.number);
    return numbers;
  }
  ListProgram unit;
};

TEST_F(FinancialTest, AgreesWithGnuCobol) {
  int checked = 0;
  for (const intrinsics_test::CobcCase& c : intrinsics_test::cobc_cases()) {
    const std::string function = c.function;
    const std::vector<std::string> args = words(c.arguments);
    SCOPED_TRACE(function + "(" + c.arguments + ")");
    if (function == "ANNUITY") {
      EXPECT_EQ(annuity(args[0], std::stoll(args[1])), c.result);
      EXPECT_NEAR(annuity(std::stod(args[0]), std::stod(args[1])), c.result / 1e8, 1e-8);
    } else if (function == "PRESENT-VALUE") {
      const std::vector<std::string> values(args.begin() + 1, args.end());
      start_present_value(args[0], LIST_CLASS_WORK);
      unit.pass_packed(values);
      EXPECT_EQ(unit.binary_result(), c.result);
      start_present_value(args[0], LIST_CLASS_DOUBLE);
      unit.pass_packed_table(values);
      EXPECT_NEAR(unit.double_result(), c.result / 1e8, 1e-8 + std::fabs(c.result / 1e8) * 1e-14);
    } else {
      continue;
    }
    ++checked;
  }
  EXPECT_GT(checked, 25);
  EXPECT_TRUE(unit.messages.empty());
  EXPECT_EQ(unit.blocks_left(), 0u);
}

TEST_F(FinancialTest, DocumentedAnnuities) {
  EXPECT_EQ(annuity("0", 4), 25000000);
  EXPECT_EQ(annuity("0.1", 2), 57619048);  // 0.1 / (1 - 1/1.21) = 0.576190476...
  EXPECT_EQ(annuity(0.0, 4.0), 0.25);
  EXPECT_NEAR(annuity(0.1, 2.0), 0.1 / (1 - 1 / 1.21), 1e-15);
  EXPECT_TRUE(unit.messages.empty());
}

TEST_F(FinancialTest, AnnuityDomainErrorsGiveZeroAndMessages) {
  EXPECT_EQ(annuity("-0.1", 2), 0);
  EXPECT_EQ(annuity("0.1", 0), 0);
  EXPECT_EQ(annuity("0.1", -3), 0);
  EXPECT_EQ(annuity(-0.1, 2.0), 0.0);
  EXPECT_EQ(annuity(0.1, 0.0), 0.0);
  EXPECT_EQ(annuity(0.1, NAN), 0.0);
  ASSERT_EQ(message_numbers(), (std::vector<uint32_t>(6, 903)));
  EXPECT_EQ(unit.messages[0].inserts, std::vector<std::string>{"ANNUITY"});
  unit.messages.clear();
  // Periods 0.5 truncate to none: (1 + rate)^0 = 1 and the divisor is zero.
  EXPECT_EQ(annuity(0.1, 0.5), 0.0);
  ASSERT_EQ(message_numbers(), std::vector<uint32_t>{905});
  EXPECT_TRUE(unit.messages[0].inserts.empty());
}

TEST_F(FinancialTest, AnnuitiesToThirtyPlacesAgreeWithTheStepByStepTranscription) {
  // work_reference.annuity((rate, -6), periods, 30): every period multiplied.
  struct Case {
    int64_t rate;  // 6 decimal places
    int64_t periods;
    const char* result;  // 30 decimal places
  } cases[] = {
      {500000, 10, "508823782852218871176217147781"},
      {500000, 100, "500000000000000001229827213290"},
      {500000, 400, "500000000000000000000000000000"},  // beyond the early stop
      {123456, 500, "123456000000000000000000006508"},
      {1, 30, "33333850002497220973574443620"},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> r = binary(c.rate, 8);
    const std::vector<uint8_t> n = binary(c.periods, 4);
    uint8_t result[16];
    const AnnuityBinaryArguments a{r.data(), 8, kRatePlaces, n.data(), 4, result, 16, 30};
    QTR8ANNB(&unit.program, &a);
    WorkNumber x;
    QTR8BTOX(nullptr, result, 16, 0, &x);
    EXPECT_EQ(intrinsics_test::mantissa(x), c.result) << c.rate << " " << c.periods;
  }
}

TEST_F(FinancialTest, LongAnnuitiesStopOnceTheRestCannotMatter) {
  const auto started = std::chrono::steady_clock::now();
  // 1.5^n passes 10^61 after about 350 periods; from there 1 / 1.5^n rounds
  // to zero at 54 places and the annuity is the rate.
  EXPECT_EQ(annuity("0.5", 1000), 50000000);
  EXPECT_EQ(annuity("0.5", 2147483647), 50000000);
  EXPECT_EQ(annuity(0.5, 2147483647.0), 0.5);
  EXPECT_EQ(annuity(0.5, 1e300), 0.5);
  // 1 + 10^-38 raised to any power rounds back to 1 after two periods: the
  // divisor is zero.
  EXPECT_EQ(annuity_of_item(1, 16, 38, 2147483647), 0);
  EXPECT_EQ(message_numbers(), std::vector<uint32_t>{905});
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST_F(FinancialTest, DocumentedPresentValues) {
  for (uint8_t value_class : {LIST_CLASS_WORK, LIST_CLASS_DOUBLE}) {
    start_present_value("0.1", value_class);
    unit.pass_packed({"110", "121"});
    EXPECT_EQ(unit.binary_result(), 20000000000LL);
    start_present_value("0", value_class);
    unit.pass_packed({"5", "7"});
    EXPECT_EQ(unit.binary_result(), 1200000000LL);
  }
  // The rate as a double or as an external floating item.
  const double rate = 0.1;
  const PresentValueDoubleRate by_double{LIST_CLASS_WORK, &rate};
  QTR8PVIF(&unit.program, &by_double);
  unit.pass_doubles({110, 121});
  EXPECT_EQ(unit.binary_result(), 20000000000LL);
  const char* text = "+1.0E-01";
  const PresentValueBinaryRate by_text{LIST_CLASS_DOUBLE, reinterpret_cast<const uint8_t*>(text), 8, 1};
  QTR8PVID(&unit.program, &by_text);
  unit.pass_doubles({110, 121});
  EXPECT_NEAR(unit.double_result(), 200.0, 1e-12);
  EXPECT_TRUE(unit.messages.empty());
}

TEST_F(FinancialTest, InvalidRateGivesZeroAndMessageAtTheResult) {
  for (uint8_t value_class : {LIST_CLASS_WORK, LIST_CLASS_DOUBLE}) {
    for (const char* rate : {"-1", "-2.5"}) {
      start_present_value(rate, value_class);
      EXPECT_EQ(unit.area().rateValid, 0);
      unit.pass_packed({"110"});      // still stored, and released at the result
      unit.pass_doubles({121});       // refused at once
      EXPECT_TRUE(unit.messages.empty()) << "reported at the result entry";
      EXPECT_EQ(unit.binary_result(), 0);
      ASSERT_EQ(unit.messages.size(), 1u);
      EXPECT_EQ(unit.messages[0].number, 904u);
      EXPECT_EQ(unit.messages[0].inserts, std::vector<std::string>{"PRESENT-VALUE"});
      unit.messages.clear();
      EXPECT_EQ(unit.blocks_left(), 0u);
    }
  }
  start_present_value("-1", LIST_CLASS_DOUBLE);
  EXPECT_EQ(unit.double_result(), 0.0);
}

}  // namespace
