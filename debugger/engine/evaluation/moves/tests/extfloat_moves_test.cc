// External floating-point texts into zoned, packed, binary and float
// items and other pictures, and written from zoned and packed values.
#include <cmath>
#include <cstdint>
#include <string>

#include "debugger/engine/evaluation/moves/extfloat_moves.h"
#include "debugger/engine/evaluation/moves/extfloat_text.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/move_dispatch.h"
#include "debugger/engine/tests/move_fixture.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "testing/local_processes.h"

namespace debugengine::testing {
namespace {

constexpr uint8_t kEfPoint = 0x10;  // second flag byte of an external floating-point picture

// Each test builds a source and a target operand, passes them with one move routine through run,
// and checks the returned outcome: status, then bytes for text-like targets, number for binaries
// or real for floats, and the message number where a warning matters.
class ExtFloatMovesTest : public MoveTest {
 protected:
  // A stored text of `digits` mantissa digits, `scale` after the point.
  operand_rec* text(const std::string& stored, uint16_t digits, uint16_t scale, bool point) {
    // The digit count and scale describe the mantissa alone, not the whole text: "+1.5E+01" is
    // stored with 2 digits and scale 1, and its exponent is left to be read from the text itself.
    // They must agree with the text that is passed in.
    auto* v = value<value_digits>(kValueExternalFloat, stored);
    v->mantissa_digits = digits;
    v->scale = scale;
    // A text with a decimal point in it needs 0x04 here. Target pictures say the same thing
    // through kEfPoint in flags_2, so the two flags are not interchangeable.
    v->form_flags = point ? 0x04 : 0;
    return operand(desc(kCatExtFloat, static_cast<uint32_t>(stored.size())), nullptr, v);
  }
  using moved = move_outcome;
  moved run(move_routine move, operand_rec* source, operand_rec* target) { return run_move(move, source, target); }
};

// Lost decimals are cut without a message, lost integer digits give kValueTruncated. 123.45 into 3
// digits of scale 0 stores 123 quietly; at scale 1 it becomes 1234, which has one digit too many
// for the picture, so the binary keeps 1234 and warns. Packed instead fills with nines when the
// value is far too large: -9.9E+20 into 5 digits gives -99999.
TEST_F(ExtFloatMovesTest, TextsIntoFixedPointTruncateAndWarnOnLostIntegerDigits) {
  struct row {
    const char* what;
    move_routine move;
    operand_rec* source;
    operand_rec* target;
    // For zoned and packed targets. A positive embedded sign puts 0x40 over the last digit, so
    // 15.0 at scale 1 is "15\x40". A negative zero comes out positive, and an unsigned packed item
    // drops the minus and ends in F: -1.5 at scale 1 is 01 5F.
    std::string bytes;
    // For binary targets, in units of the target's last place: -1.5 at scale 1 is -15. Zoned and
    // packed rows leave it 0, which is also what the outcome must report for them.
    int64_t number;
    uint16_t message;
  } rows[] = {
      {"+1.5E+01 into zoned 3 digits scale 1", cnv_extfloat_to_zoned, text("+1.5E+01", 2, 1, true),
       operand(desc(kCatZoned, 3), numeric(3, 1, kSigned)), "15\x40", 0, 0},
      {"-9.9E+20 into packed of 5 digits", cnv_extfloat_to_packed, text("-9.9E+20", 2, 1, true),
       operand(desc(kCatPacked, 3), numeric(5, 0, kSigned)), "\x99\x99\x9D", 0, kValueTruncated},
      {"+1.2345E+02 into 3 digits", cnv_extfloat_to_bin4, text("+1.2345E+02", 5, 4, true),
       operand(desc('7', 4), numeric(3, 0, kSigned)), "", 123, 0},
      {"+1.2345E+02 into 3 digits scale 1", cnv_extfloat_to_bin4, text("+1.2345E+02", 5, 4, true),
       operand(desc('7', 4), numeric(3, 1, kSigned)), "", 1234, kValueTruncated},
      {"-0.0E+00 into zoned", cnv_extfloat_to_zoned, text("-0.0E+00", 2, 1, true),
       operand(desc(kCatZoned, 3), numeric(3, 0, kSigned)), "00\x40", 0, 0},
      {"-0.0E+00 into packed", cnv_extfloat_to_packed, text("-0.0E+00", 2, 1, true),
       operand(desc(kCatPacked, 2), numeric(3, 0, kSigned)), std::string("\x00\x0C", 2), 0, 0},
      {"-1.5E+00 into an unsigned binary", cnv_extfloat_to_bin4, text("-1.5E+00", 2, 1, true),
       operand(desc('7', 4), numeric(1, 0, 0)), "", 1, 0},
      {"-1.5E+00 into 8 signed bytes", cnv_extfloat_to_bin8, text("-1.5E+00", 2, 1, true),
       operand(desc('8', 8), numeric(3, 1, kSigned)), "", -15, 0},
      {"1.5E5 without signs", cnv_extfloat_to_bin4, text("1.5E5", 2, 1, true),
       operand(desc('7', 4), numeric(9, 0, kSigned)), "", 150000, 0},
      {"into unsigned packed", cnv_extfloat_to_packed, text("-1.5E+00", 2, 1, true),
       operand(desc(kCatPacked, 2), numeric(3, 1, 0)), "\x01\x5F", 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const moved m = run(r.move, r.source, r.target);
    EXPECT_EQ(m.status, 0);
    // A nonzero number marks a binary row, whose empty bytes field is no expectation. A binary row
    // expecting zero would therefore have to give its bytes too.
    if (r.number == 0) {  // binaries are their number
      EXPECT_EQ(m.bytes, r.bytes);
    }
    EXPECT_EQ(m.number, r.number);
    EXPECT_EQ(m.message, r.message);
  }
}

// Normalising gives every text a sign place before the mantissa and the exponent, and a two-digit
// exponent. Missing signs become spaces, so "1.5E5" turns into " 1.5E 05", while "-12E-03" already
// has this form and stays as it is.
TEST_F(ExtFloatMovesTest, TextsAreNormalisedBeforeTheyAreRead) {
  EXPECT_EQ(call([&] {
              const auto* stored = static_cast<const value_digits*>(text("1.5E5", 2, 1, true)->payload);
              EXPECT_EQ(mov_normalise_eftext(stored).text, " 1.5E 05");
              const auto* whole = static_cast<const value_digits*>(text("-12E-03", 2, 0, false)->payload);
              EXPECT_EQ(mov_normalise_eftext(whole).text, "-12E-03");
            }),
            0);
}

TEST_F(ExtFloatMovesTest, FloatsScaleByExactPowersAndSaturate) {
  const moved tiny = run(cnv_extfloat_to_double, text("+1.0E-99", 2, 1, true), operand(desc(10, 8)));
  // The comparison is exact, so a result that is off by one last bit through a rounded power of
  // ten fails here.
  EXPECT_EQ(tiny.real, 1.0e-99);
  // The text is slightly above the largest finite single, 3.4028234663852886e38, but much nearer
  // to it than half a step, so it must round to that value and give no message.
  const moved largest = run(cnv_extfloat_to_single, text("+3.402823467E+38", 10, 9, true), operand(desc(9, 4)));
  EXPECT_EQ(largest.real, static_cast<double>(3.4028234663852886e38f));
  EXPECT_EQ(largest.message, 0);
  // 1.0E-40 lies below the smallest normal single, about 1.18E-38. The move is expected to store
  // zero, not the subnormal that a plain narrowing conversion could produce.
  const moved below = run(cnv_extfloat_to_single, text("+1.0E-40", 2, 1, true), operand(desc(9, 4)));
  EXPECT_EQ(below.real, 0.0);
  const moved negative = run(cnv_extfloat_to_double, text("-2.5E+02", 2, 1, true), operand(desc(10, 8)));
  EXPECT_EQ(negative.real, -250.0);
}

// The value is rounded to the picture's mantissa digits and the exponent is adjusted to fit.
// Rounding can carry: 9.5 into one digit becomes 10, written as "+1E+01". A short value is filled
// with zeros on the right, so -5 into two digits without a scale is "-50E-01".
TEST_F(ExtFloatMovesTest, TextsAreWrittenForTheTargetsPictureWithRounding) {
  // The descriptor length is 0, so the length of the expected text follows from the picture: 2
  // digits with a point give 8 characters, as in "-1.3E+01". In the rows below, 0x20 in the second
  // byte writes a comma for the point, and 0x03 in the first writes spaces for plus signs.
  auto picture = [&](uint8_t digits, int8_t scale, uint8_t second, uint8_t first = kSigned) {
    num_attr* n = numeric(digits, scale, first);
    n->flags_2 = second;
    return operand(desc(kCatExtFloat, 0), n);
  };
  auto* zoned = value<value_digits>(kValueZoned, "12345\x46");  // +1234.56, embedded sign
  // The value record carries its own scale besides the one in the picture; both say 2 here so that
  // the digits 123456 mean 1234.56.
  zoned->scale = 2;
  operand_rec* zoned_source = operand(desc(kCatZoned, 6), numeric(6, 2, kSigned), zoned);
  struct row {
    const char* what;
    move_routine move;
    operand_rec* source;
    operand_rec* target;
    std::string bytes;
  } rows[] = {
      {"+9.5E+00 into one digit", cnv_extfloat_to_extfloat, text("+9.5E+00", 2, 1, true), picture(1, 0, 0), "+1E+01"},
      {"1234.56 into 3 digits with a point", cnv_zoned_to_extfloat, zoned_source, picture(3, 2, kEfPoint), "+1.23E+03"},
      {"packed -12.5 into 2 digits", cnv_packed_to_extfloat,
       operand(desc(kCatPacked, 2), numeric(3, 1, kSigned), hex("\x12\x5D")), picture(2, 1, kEfPoint), "-1.3E+01"},
      {"zero with spaces for plus signs", cnv_packed_to_extfloat,
       operand(desc(kCatPacked, 2), numeric(3, 0, kSigned), hex(std::string("\x00\x0C", 2))),
       picture(2, 1, kEfPoint | 0x20, kSigned | 0x03), " 0,0E 00"},
      {"a small value", cnv_extfloat_to_extfloat, text("+1.5E-07", 2, 1, true), picture(3, 2, kEfPoint),
       "+1.50E-07"},
      {"a binary of scale 2", cnv_bin4_to_extfloat, operand(desc('7', 4), numeric(9, 2, kSigned), int32(1234)),
       picture(3, 2, kEfPoint), "+1.23E+01"},
      {"a negative 8-byte binary", cnv_bin8_to_extfloat, operand(desc('8', 8), numeric(18, 0, kSigned), int64(-5)),
       picture(2, 0, 0), "-50E-01"},
      {"a text through zoned", cnv_chars_to_extfloat,
       operand(desc(17, 2), nullptr, value<value_text>(kValueText, "12")), picture(2, 0, 0), "+12E+00"},
      {"a group's bytes as stored", cnv_chars_to_extfloat,
       operand(desc(kCatGroup, 8), nullptr, hex("+1.5E+01")), picture(2, 1, kEfPoint), "+1.5E+01"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const moved m = run(r.move, r.source, r.target);
    EXPECT_EQ(m.status, 0);
    EXPECT_EQ(m.bytes, r.bytes);
  }
  // Under the EBCDIC switch texts are written and read in EBCDIC, as
  // Python's cp037 codec has them.
  auto cp037 = [](const std::string& ascii) {
    // The text is pasted into a Python literal inside a quoted shell command, so it must not
    // contain quotes, backslashes or dollar signs. Writing through stdout.buffer keeps the encoded
    // bytes unchanged and adds no newline.
    return testing_support::command_output("python3 -c \"import sys; sys.stdout.buffer.write('" + ascii +
                                           "'.encode('cp037'))\"");
  };
  // The moves take the character set from this session state, not from an argument, so it has to
  // be set before they run.
  ses_operand().ebcdic_switch = 1;
  const moved ebcdic = run(cnv_packed_to_extfloat, operand(desc(kCatPacked, 2), numeric(3, 1, kSigned), hex("\x12\x5D")),
                           picture(2, 1, kEfPoint));
  EXPECT_EQ(ebcdic.bytes, cp037("-1.3E+01"));
  // zoned_source still holds ASCII digits, yet it must read as 1234.56 and be written in EBCDIC
  // with a comma.
  const moved comma = run(cnv_zoned_to_extfloat, zoned_source, picture(3, 2, kEfPoint | 0x20));
  EXPECT_EQ(comma.bytes, cp037("+1,23E+03"));
  const moved read = run(cnv_extfloat_to_bin4, text(cp037("-2.5E+01"), 2, 1, true), operand(desc('7', 4), numeric(4, 0, kSigned)));
  EXPECT_EQ(read.number, -25);
  // The EXPECT checks above do not leave the function when they fail, so the switch is set back
  // after a mismatch too.
  ses_operand().ebcdic_switch = 0;
}

// The two-digit exponent limits what can be written. 1e300 becomes "+9.9E+99" without a message,
// whereas an infinity gives the same nines with kValueTruncated. A value too small, -1e-300,
// becomes a zero that keeps its minus sign and exponent 00.
TEST_F(ExtFloatMovesTest, FloatsAreWrittenAsTextsOfThePicture) {
  auto picture = [&](uint8_t digits, int8_t scale, uint8_t second) {
    num_attr* n = numeric(digits, scale, kSigned);
    n->flags_2 = second;
    return operand(desc(kCatExtFloat, 0), n);
  };
  // The kind must match the record type and the descriptor's category, because the payload is
  // reached through a general pointer.
  auto real = [&](double v) {
    auto* made = record<value_double>();
    made->kind = kValueDouble;
    made->value = v;
    return operand(desc(kCatDouble, 8), nullptr, made);
  };
  auto single = [&](float v) {
    auto* made = record<value_float>();
    made->kind = kValueFloat;
    made->value = v;
    return operand(desc(kCatSingle, 4), nullptr, made);
  };
  struct row {
    const char* what;
    move_routine move;
    operand_rec* source;
    operand_rec* target;
    std::string bytes;
    uint16_t message;
  } rows[] = {
      {"1234.56", cnv_double_to_extfloat, real(1234.56), picture(3, 2, kEfPoint), "+1.23E+03", 0},
      {"-0.000125 rounded", cnv_double_to_extfloat, real(-0.000125), picture(2, 1, kEfPoint), "-1.3E-04", 0},
      {"1.0E+300", cnv_double_to_extfloat, real(1e300), picture(2, 1, kEfPoint), "+9.9E+99", 0},
      {"1.0E-300", cnv_double_to_extfloat, real(-1e-300), picture(2, 1, kEfPoint), "-0.0E+00", 0},
      {"zero", cnv_double_to_extfloat, real(0.0), picture(2, 1, kEfPoint), "+0.0E+00", 0},
      {"an infinity", cnv_double_to_extfloat, real(-HUGE_VAL), picture(2, 1, kEfPoint), "-9.9E+99", kValueTruncated},
      {"a single", cnv_single_to_extfloat, single(0.5f), picture(3, 0, 0), "+500E-03", 0},
      {"a large integer", cnv_double_to_extfloat, real(12345678901234567.0), picture(4, 3, kEfPoint), "+1.235E+16",
       0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const moved m = run(r.move, r.source, r.target);
    EXPECT_EQ(m.status, 0);
    EXPECT_EQ(m.bytes, r.bytes);
    EXPECT_EQ(m.message, r.message);
  }
}

// cnv_move_value is given just the two operands and has to choose the routine from them; 15 is the
// result that the text-to-binary move gives for "+1.5E+01".
TEST_F(ExtFloatMovesTest, TheDispatcherSendsExternalFloatingPointThroughItsMoves) {
  const moved m = run(cnv_move_value, text("+1.5E+01", 2, 1, true), operand(desc('7', 4), numeric(4, 0, kSigned)));
  EXPECT_EQ(m.status, 0);
  EXPECT_EQ(m.number, 15);
}

}  // namespace
}  // namespace debugengine::testing
