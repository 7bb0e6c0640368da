// NUMVAL, NUMVAL-C and the numeric text of compiled programs: GnuCOBOL's
// results on shared texts (with the intended differences), the digit
// limits, the code sets and the scanners.
#include "runtime/nucleus/intrinsics/tests/intrinsics_fixture.h"

namespace {

using intrinsics_test::binary_value;

// The factor matches the default of four places in numval(), so a text of 1.5 carries 15000. Since
// 0 marks a refusal, an accepted text worth zero cannot be listed: its case would expect a
// message.
struct NumvalCase {
  const char* function;
  const char* text;
  int64_t value;  // x 10^4; 0: refused
};
constexpr NumvalCase kNumvalCases[] = {
#include "runtime/nucleus/intrinsics/numval/tests/numval_cases.inc"
};

class NumericTextTest : public testing::Test {
 protected:
  // The separator alone tells the entry which function is meant: 0 for NUMVAL, a comma for
  // NUMVAL-C. The currency string is passed in both cases. length may not exceed the 16 bytes of
  // the buffer.
  int64_t numval(const std::string& text, bool currency_form, int places = 4, int length = 8) {
    uint8_t result[16];
    // Filled with a nonzero pattern so that a refusal which leaves the item unwritten does not
    // read as 0.
    std::memset(result, 0xAA, sizeof result);
    const NumericTextArguments a{reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()),
                                 reinterpret_cast<const uint8_t*>("$"), 1, '.',
                                 static_cast<uint8_t>(currency_form ? ',' : 0), result, length, places};
    QTR8NVCB(&unit.program, &a);
    return binary_value(result, length);
  }
  // A limit of 0 admits 18 digits and 1 admits 19. The code set stays in the shared program block
  // after the call, so it is set anew each time.
  int64_t code_set_text(const std::vector<uint8_t>& text, uint8_t limit, uint8_t code_set = CODE_SET_ANSI) {
    unit.program.code_set = code_set;
    uint8_t result[8];
    std::memset(result, 0xAA, sizeof result);
    const CodeSetNumericTextArguments a{text.data(), static_cast<int32_t>(text.size()), &limit, 0, '.', ',',
                                        result, 8, 0};
    QTR8ACNV(&unit.program, &a);
    return binary_value(result, 8);
  }
  std::vector<uint8_t> ascii(const std::string& text) { return {text.begin(), text.end()}; }
  intrinsics_test::FakeRunUnit unit;
};

TEST_F(NumericTextTest, AgreesWithGnuCobol) {
  for (const NumvalCase& c : kNumvalCases) {
    const std::string function = c.function;
    SCOPED_TRACE(function + "(\"" + c.text + "\")");
    // The counts below are per case, so messages of the case before must go.
    unit.messages.clear();
    EXPECT_EQ(numval(c.text, function == "NUMVAL-C"), c.value);
    if (c.value == 0) {
      ASSERT_EQ(unit.messages.size(), 1u);
      EXPECT_EQ(unit.messages[0].number, 904u);
      EXPECT_EQ(unit.messages[0].inserts, std::vector<std::string>{function});
    } else {
      EXPECT_TRUE(unit.messages.empty());
    }
  }
}

TEST_F(NumericTextTest, DigitLimitsAndRounding) {
  EXPECT_EQ(numval("123456789012345678", false, 0), 123456789012345678);
  EXPECT_EQ(numval("1234567890123456789", false, 0), 0);  // 19 digits
  // Eighteen zeros and the 5 make 19 digits, one over the limit, although the value is small.
  EXPECT_EQ(numval("000000000000000000.5", false, 0), 0);  // leading zeros count
  EXPECT_EQ(numval("-2.5", false, 0), -3);                 // half away from zero
  EXPECT_EQ(numval("2.45", false, 1), 25);
  EXPECT_EQ(numval("7", false, 2, 2), 700);
  // From the two 19-digit texts; the messages are not cleared between the calls above.
  EXPECT_EQ(unit.messages.size(), 2u);
}

TEST_F(NumericTextTest, CodeSetText) {
  EXPECT_EQ(code_set_text({0xF1, 0xF2, 0x60}, 0, CODE_SET_MAKER), -12);
  // Space, plus, space, 1000, space: blanks may stand on both sides of a leading sign.
  EXPECT_EQ(code_set_text({0x40, 0x4E, 0x40, 0xF1, 0xF0, 0xF0, 0xF0, 0x40}, 0, CODE_SET_MAKER_LATIN), 1000);
  EXPECT_EQ(code_set_text(ascii(" -1,234 "), 0), -1234);
  EXPECT_EQ(code_set_text(ascii("1234567890123456789"), 1), 1234567890123456789);
  EXPECT_TRUE(unit.messages.empty());
  // The ASCII digits are not digits of an EBCDIC-type program, and a
  // trailing CR or DB is no sign here.
  for (const auto& [text, limit, code_set] : {std::tuple{ascii("12"), 0, CODE_SET_MAKER},
                                               std::tuple{ascii("12345678"), 0, CODE_SET_MAKER},
                                               std::tuple{ascii("12CR"), 0, CODE_SET_ANSI},
                                               std::tuple{ascii("1234567890123456789"), 0, CODE_SET_ANSI},
                                               std::tuple{ascii("-1-"), 1, CODE_SET_UNICODE}}) {
    unit.messages.clear();
    EXPECT_EQ(code_set_text(text, static_cast<uint8_t>(limit), static_cast<uint8_t>(code_set)), 0);
    ASSERT_EQ(unit.messages.size(), 1u);
    // Unlike the 904 of NUMVAL, which names the function, this message has no insert.
    EXPECT_EQ(unit.messages[0].number, 208u);
    EXPECT_TRUE(unit.messages[0].inserts.empty());
  }
}

TEST_F(NumericTextTest, Scanners) {
  const std::string text = " - $ 12 CR";
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t position = 0, sign_seen = 0, negative = 0;
  EXPECT_EQ(QTR8PRPS(&unit.rcb, bytes, 10, reinterpret_cast<const uint8_t*>("$"), 1, &position, &sign_seen,
                     &negative), 0);
  // Blank, minus, blank, currency sign and blank take places 0 to 4, so the scan stops at the
  // digit 1.
  EXPECT_EQ(position, 5);
  EXPECT_EQ(sign_seen, 1);
  EXPECT_EQ(negative, 1);
  // A sign in front leaves CR unread behind.
  EXPECT_EQ(QTR8PSPS(&unit.rcb, bytes, 10, 7, sign_seen, &negative), 1);
  // Still 1 from the leading minus; cleared so that the 1 expected below can come only from CR.
  negative = 0;
  EXPECT_EQ(QTR8PSPS(&unit.rcb, bytes, 10, 7, 0, &negative), 0);
  EXPECT_EQ(negative, 1);
  // The currency string is compared only when a character follows it.
  position = 0;
  QTR8PRPS(&unit.rcb, reinterpret_cast<const uint8_t*>("$"), 1, reinterpret_cast<const uint8_t*>("$"), 1, &position,
           &sign_seen, &negative);
  // The sign is the whole text here, so it is not taken as currency and the position stays at 0.
  EXPECT_EQ(position, 0);
}

}  // namespace
