// Floats into binaries, packed and zoned decimal: rounding half up on the
// magnitude, overflow kept or saturated with 4617, infinities, NaNs and
// subnormals; the two float sizes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "debugger/engine/evaluation/moves/float_moves.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/tests/move_fixture.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace debugengine::testing {
namespace {

// Rows that pass 0 instead have an unsigned picture, into which the magnitude is stored and the
// minus sign dropped: -5.0 gives 5.
constexpr uint8_t kFloatSigned = 0x04;

// The two helpers make float sources of either size. The tests call the conversion routines
// directly inside call, then read the result from the target's payload and the warning from the
// message slot.
class FloatMovesTest : public MoveTest {
 protected:
  // Makes an 8-byte float operand holding the value unchanged; nothing is multiplied by two.
  operand_rec* twice(double value) {
    auto* made = record<value_double>();
    made->kind = kValueDouble;
    made->value = value;
    return operand(desc(kCatDouble, 8), nullptr, made);
  }
  operand_rec* single(float value) {
    auto* made = record<value_float>();
    made->kind = kValueFloat;
    made->value = value;
    return operand(desc(kCatSingle, 4), nullptr, made);
  }
};

// The value is scaled by the picture, rounded half away from zero and then checked against the
// digits: 1.25 at scale 1 is 12.5 and stores 13, and -2.5 stores -3. 12345 in a 4-digit picture is
// kept whole with a warning since the binary can hold it, while 1e20 does not fit and becomes as
// many nines as the picture has digits.
TEST_F(FloatMovesTest, FloatsIntoBinaries) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct row {
    double value;
    uint8_t digits;
    // A negative scale drops low-order integer places: 1250.0 at scale -2 is 12.5 units and stores
    // 13.
    int8_t scale;
    uint8_t flags;
    // Selects the category, the length, the routine and the payload type together; these must
    // change as one.
    bool eight;
    int64_t result;
    uint16_t warning;
  };
  // NaN saturates to positive nines and an infinity to nines of its own sign. In the last row the
  // nineteen nines exceed the signed 64-bit range, so the expected value is their unsigned bit
  // pattern read as signed, -8446744073709551617. 9.2e18 just fits and gives no warning.
  const row rows[] = {
      {2.5, 3, 0, kFloatSigned, false, 3, 0},
      {-2.5, 3, 0, kFloatSigned, false, -3, 0},
      {1.0e20, 9, 0, kFloatSigned, false, 999999999, kValueTruncated},
      {-1.0e20, 18, 0, kFloatSigned, true, -999999999999999999, kValueTruncated},
      {12345.0, 4, 0, kFloatSigned, false, 12345, kValueTruncated},
      {-5.0, 4, 0, 0, false, 5, 0},
      {-5.0, 4, 0, 0, true, 5, 0},
      {1.25, 3, 1, kFloatSigned, false, 13, 0},
      {1250.0, 2, -2, kFloatSigned, true, 13, 0},
      {nan, 4, 0, kFloatSigned, false, 9999, kValueTruncated},
      {-inf, 4, 0, kFloatSigned, true, -9999, kValueTruncated},
      {4.9e-324, 4, 0, kFloatSigned, false, 0, 0},
      {-0.0, 4, 0, kFloatSigned, false, 0, 0},
      {9.2e18, 19, 0, kFloatSigned, true, 9200000000000000000, 0},
      {1e19, 19, 0, kFloatSigned, true, static_cast<int64_t>(9999999999999999999ull), kValueTruncated},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(call([&] {
                msg_rec* slot = nullptr;
                operand_rec* target = operand(desc(r.eight ? '8' : '7', r.eight ? 8 : 4), numeric(r.digits, r.scale, r.flags));
                // ASSERT_EQ returns from the lambda on failure, so the payload is not read after a
                // move that did not succeed.
                ASSERT_EQ(r.eight ? cnv_double_to_bin8(twice(r.value), target, &slot)
                                  : cnv_double_to_bin4(twice(r.value), target, &slot),
                          0);
                const int64_t value = r.eight ? static_cast<value_int64*>(target->payload)->value
                                              : static_cast<value_int32*>(target->payload)->value;
                EXPECT_EQ(value, r.result);
                EXPECT_EQ(message_number(slot), r.warning);
              }),
              0);
  }
  EXPECT_EQ(call([&] {
              operand_rec* target = operand(desc('7', 4), numeric(5, 0, kFloatSigned));
              // A null message slot is allowed, and the 4-byte source rounds as the 8-byte one
              // does: -1.5 gives -2.
              ASSERT_EQ(cnv_single_to_bin4(single(-1.5f), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_int32*>(target->payload)->value, -2);
              msg_rec* slot = nullptr;
              // A scale of 19 on a 5-digit picture is refused whatever the value, with a message
              // of its own instead of a truncation warning.
              EXPECT_EQ(cnv_double_to_bin4(twice(1), operand(desc('7', 4), numeric(5, 19, kFloatSigned)), &slot),
                        kMoveRefused);
              EXPECT_EQ(message_number(slot), kPictureBeyondLimits);
            }),
            0);
}

TEST_F(FloatMovesTest, FloatsIntoPackedAndZoned) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(call([&] {
              struct row {
                double value;
                uint8_t digits;
                int8_t scale;
                uint8_t flags;
                // Rows beginning with a zero byte pass an explicit length, since a plain literal
                // would end at that byte.
                std::string packed;
                uint16_t warning;
              };
              const row rows[] = {
                  {123.456, 5, 2, kFloatSigned, "\x12\x34\x6C", 0},
                  {nan, 3, 0, kFloatSigned, "\x99\x9C", kValueTruncated},
                  {-inf, 3, 0, kFloatSigned, "\x99\x9D", kValueTruncated},
                  {-0.004, 3, 2, kFloatSigned, std::string("\x00\x0C", 2), 0},
                  {-7.0, 2, 0, 0, std::string("\x00\x7F", 2), 0},
                  {2.2250738585072009e-308, 3, 0, kFloatSigned, std::string("\x00\x0C", 2), 0},
                  {-1234.0, 3, 0, kFloatSigned, "\x23\x4D", kValueTruncated},
              };
              for (const row& r : rows) {
                msg_rec* slot = nullptr;
                // The descriptor length is 0, yet the expected size is digits / 2 + 1 bytes, so it
                // comes from the picture: 5 digits take 3 bytes.
                operand_rec* target = operand(desc(kCatPacked, 0), numeric(r.digits, r.scale, r.flags));
                ASSERT_EQ(cnv_double_to_packed(twice(r.value), target, &slot), 0);
                EXPECT_EQ(data_of<value_bytes>(target), r.packed) << r.value;
                EXPECT_EQ(message_number(slot), r.warning) << r.value;
              }
              operand_rec* target = operand(desc(kCatZoned, 3), numeric(3, 2, kFloatSigned));
              ASSERT_EQ(cnv_double_to_zoned(twice(-0.004), target, nullptr), 0);
              EXPECT_EQ(data_of<value_digits>(target), "00\x40");
              // With the 0x18 flags the sign takes a leading byte of its own, hence 4 bytes for 3
              // digits. -12.25 at scale 1 is -122.5 units, which rounds away from zero to -123.
              target = operand(desc(kCatZoned, 4), numeric(3, 1, kFloatSigned | 0x18));
              ASSERT_EQ(cnv_single_to_zoned(single(-12.25f), target, nullptr), 0);
              EXPECT_EQ(data_of<value_digits>(target), "-123");
              target = operand(desc(kCatPacked, 0), numeric(3, 0, kFloatSigned));
              ASSERT_EQ(cnv_single_to_packed(single(-std::numeric_limits<float>::infinity()), target, nullptr), 0);
              EXPECT_EQ(data_of<value_bytes>(target), "\x99\x9D");
            }),
            0);
  // In EBCDIC the digits have zone F, and the last byte carries the sign in its zone: D9 is a
  // negative nine, so the three bytes are -999.
  ses_operand().ebcdic_switch = 1;
  EXPECT_EQ(call([&] {
              operand_rec* target = operand(desc(kCatZoned, 3), numeric(3, 0, kFloatSigned));
              msg_rec* slot = nullptr;
              ASSERT_EQ(cnv_double_to_zoned(twice(-inf), target, &slot), 0);
              EXPECT_EQ(data_of<value_digits>(target), "\xF9\xF9\xD9");
              EXPECT_EQ(message_number(slot), kValueTruncated);
            }),
            0);
}

// Narrowing rounds to the nearest single. 3.40282356e38 is above the largest one but less than
// half a step away, so it comes back down to it; 1e39 becomes an infinity, not a saturated value,
// and 1e-50 becomes zero.
TEST_F(FloatMovesTest, FloatsBetweenTheTwoSizes) {
  EXPECT_EQ(call([&] {
              operand_rec* target = operand(desc(kCatDouble, 8));
              ASSERT_EQ(cnv_single_to_double(single(0.1f), target, nullptr), 0);
              // Widening is exact, so the result is the double equal to 0.1f, which differs from
              // the double 0.1.
              EXPECT_EQ(static_cast<value_double*>(target->payload)->value, static_cast<double>(0.1f));
              struct row {
                double value;
                float result;
              };
              const row rows[] = {{0.1, 0.1f},
                                  {3.4028234663852886e38, std::numeric_limits<float>::max()},
                                  {3.40282356e38, std::numeric_limits<float>::max()},
                                  {1e39, std::numeric_limits<float>::infinity()},
                                  {-1e300, -std::numeric_limits<float>::infinity()},
                                  {1e-50, 0.0f}};
              for (const row& r : rows) {
                target = operand(desc(kCatSingle, 4));
                ASSERT_EQ(cnv_double_to_single(twice(r.value), target, nullptr), 0);
                EXPECT_EQ(static_cast<value_float*>(target->payload)->value, r.result) << r.value;
              }
              target = operand(desc(kCatSingle, 4));
              ASSERT_EQ(cnv_double_to_single(twice(std::nan("")), target, nullptr), 0);
              // NaN never compares equal, even to itself, so it needs its own check outside the
              // table.
              EXPECT_TRUE(std::isnan(static_cast<value_float*>(target->payload)->value));
            }),
            0);
}

// Doubles exact in binary (multiples of 1/16, halves among them) stored by
// GnuCOBOL's COMPUTE ... ROUNDED, which rounds half away from zero as the
// engine's +0.5 on the magnitude does, into packed items of random
// pictures; the program writes the items' bytes to a file.
TEST_F(FloatMovesTest, FloatsIntoPackedAgreeWithGnuCobolRounded) {
  // The fixed seed repeats the same cases from run to run. The standard does not fix how
  // uniform_int_distribution maps the generator's output, so another library may draw other cases.
  std::mt19937 random(133);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  struct cobol_case {
    double value;
    int digits;
    int scale;
  };
  std::vector<cobol_case> cases;
  for (int n = 0; n < 40; ++n) {
    const int digits = pick(1, 15);
    // The scale never exceeds the digit count, so the picture built below cannot have a negative
    // number of integer places.
    const int scale = pick(0, std::min(digits, 4));
    // Sixteenths need at most four decimals (1/16 is 0.0625), which lets the program text state
    // each value exactly.
    const double value = static_cast<double>(pick(-2000000, 2000000)) / 16.0;
    cases.push_back({value, digits, scale});
  }
  testing_support::TempDir dir;
  std::ostringstream program;
  uint32_t total = 0;
  // A packed item takes digits / 2 + 1 bytes, the sign using the last half byte: 4 and 5 digits
  // both take 3. The sum must equal the size of the COBOL group, because it is also the record
  // length.
  for (const cobol_case& c : cases) total += static_cast<uint32_t>(c.digits / 2 + 1);
  // The leading spaces matter: in fixed-format COBOL, headers start in column 8 and statements in
  // column 12. The record is one PIC X field, so the packed bytes reach the file unchanged.
  program << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. ROUNDS.\n       ENVIRONMENT DIVISION.\n"
             "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n           SELECT OUT-FILE ASSIGN TO \""
          << dir.file("out.bin") << "\"\n               ORGANIZATION SEQUENTIAL.\n       DATA DIVISION.\n"
             "       FILE SECTION.\n       FD OUT-FILE.\n       01 OUT-REC PIC X(" << total << ").\n"
             "       WORKING-STORAGE SECTION.\n       01 D COMP-2.\n       01 TARGETS.\n";
  for (size_t at = 0; at < cases.size(); ++at) {
    const cobol_case& c = cases[at];
    // A part with no places is left out, since 9(0) is not a usable picture: 4 digits with scale 4
    // give SV9(4), and 5 with scale 0 give S9(5).
    program << "          05 T" << at << " PIC S"
            << (c.digits > c.scale ? "9(" + std::to_string(c.digits - c.scale) + ")" : "")
            << (c.scale > 0 ? "V9(" + std::to_string(c.scale) + ")" : "") << " COMP-3.\n";
  }
  program << "       PROCEDURE DIVISION.\n";
  for (size_t at = 0; at < cases.size(); ++at) {
    char literal[64];
    std::snprintf(literal, sizeof literal, "%.4f", cases[at].value);
    // The value passes through the COMP-2 item D first, so that COBOL rounds from a double as the
    // engine does, not from the decimal literal.
    program << "           COMPUTE D = " << literal << ".\n           COMPUTE T" << at << " ROUNDED = D.\n";
  }
  program << "           OPEN OUTPUT OUT-FILE.\n           WRITE OUT-REC FROM TARGETS.\n"
             "           CLOSE OUT-FILE.\n           STOP RUN.\n";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // source before cobc reads it.
  std::ofstream(dir.file("rounds.cob")) << program.str();
  // The program runs if the compilation succeeded. The output is not examined here; a failure at
  // either step shows up as a wrong file size below.
  testing_support::command_output("cobc -x -o " + dir.file("rounds") + " " + dir.file("rounds.cob") + " 2>&1 && " +
                                  dir.file("rounds"));
  std::ifstream written(dir.file("out.bin"), std::ios::binary);
  const std::string cobol(std::istreambuf_iterator<char>(written), {});
  // This must come before the comparison, because substr throws when its start lies beyond the end
  // of the string.
  ASSERT_EQ(cobol.size(), total) << "cobc did not build or run the program";
  uint32_t at = 0;
  EXPECT_EQ(call([&] {
              for (const cobol_case& c : cases) {
                const uint32_t size = static_cast<uint32_t>(c.digits / 2 + 1);
                operand_rec* target = operand(desc(kCatPacked, size),
                                              numeric(static_cast<uint8_t>(c.digits), static_cast<int8_t>(c.scale),
                                                      kFloatSigned));
                ASSERT_EQ(cnv_double_to_packed(twice(c.value), target, nullptr), 0);
                // GnuCOBOL cuts high-order digits of a value too large
                // for the picture as the engine does.
                EXPECT_EQ(data_of<value_bytes>(target), cobol.substr(at, size))
                    << c.value << " into " << c.digits << "," << c.scale;
                // The items lie in the group in the order of the cases without gaps, so adding up
                // the sizes finds the next one.
                at += size;
              }
            }),
            0);
}

// Rounding half up is of the double's exact binary value, once: values
// just below or above a half at the target's last place (2.675 is
// 2.67499999..., 0.125 exactly a half) and random ones, each against
// Python's decimal module quantizing the exact value.
TEST_F(FloatMovesTest, FloatsRoundOnceFromTheirExactValueAsPythonsDecimalDoes) {
  // 0.49999999999999994 is the largest double below a half. Adding 0.5 to it in double arithmetic
  // already rounds to 1.0, so a move that did so would store 1 where 0 is right. 1.005 is really a
  // little below its decimal form and gives 100, not 101, at two places, while 0.125 is an exact
  // half and gives 13.
  std::vector<std::pair<double, int>> cases = {
      {2.675, 2}, {1.005, 2}, {0.125, 2}, {-0.125, 2}, {0.145, 2}, {1.0000000000000002, 0}, {2.5, 0},
      {0.49999999999999994, 0}, {-2.5, 0}, {1234567.8949999999, 2}, {0.0005, 3}, {8.345, 2}, {1e15 + 0.5, 0},
  };
  std::mt19937 random(206);
  for (int n = 0; n < 300; ++n) {
    const int scale = std::uniform_int_distribution<int>(0, 4)(random);
    // A decimal number of the target's places and one more ending in 5:
    // its double lies a little below or above the half.
    const int64_t units = std::uniform_int_distribution<int64_t>(-99999999, 99999999)(random);
    // For example, units 1234 at scale 2 give 12345 / 1000, or 12.345, which sits at a half of the
    // second decimal place. The division rounds to the nearest double and so moves most such
    // values slightly off the half.
    cases.push_back({static_cast<double>(units * 10 + 5) / std::pow(10.0, scale + 1), scale});
  }
  testing_support::TempDir dir;
  {
    // The enclosing block closes the file, so that all of its lines are written before Python
    // opens it.
    std::ofstream input(dir.file("values.txt"));
    char line[64];
    for (const auto& [value, scale] : cases) {
      // The hexadecimal form carries the bits of the double exactly, and float.fromhex restores
      // them; a shortened decimal could move a value across the half under test.
      std::snprintf(line, sizeof line, "%a %d\n", value, scale);
      input << line;
    }
  }
  // Decimal of a float is exact, and ROUND_HALF_UP rounds halves away from zero, for negative
  // values too. The result is shifted by the scale and printed as the integer the engine should
  // store: -0.125 at two places becomes -0.13 and prints -13.
  const std::string script =
      "import sys\nfrom decimal import Decimal, ROUND_HALF_UP\n"
      "for line in open(sys.argv[1]):\n"
      "    v, s = line.split()\n"
      "    q = Decimal(float.fromhex(v)).quantize(Decimal(1).scaleb(-int(s)), rounding=ROUND_HALF_UP)\n"
      "    print(int(q.scaleb(int(s))))\n";
  std::ofstream(dir.file("round.py")) << script;
  std::istringstream answers(
      testing_support::command_output("python3 " + dir.file("round.py") + " " + dir.file("values.txt")));
  EXPECT_EQ(call([&] {
              for (const auto& [value, scale] : cases) {
                std::string expected;
                // Answers come one to a line in the order of the cases, so each pass must read
                // exactly one. A missing line stops the test here instead of comparing against an
                // empty string.
                ASSERT_TRUE(std::getline(answers, expected)) << "python3 gave no answer for " << value;
                // 18 digits leave room for every case, the largest being about 1e15 at scale 0, so
                // overflow handling cannot hide a rounding difference.
                operand_rec* target = operand(desc('8', 8), numeric(18, static_cast<int8_t>(scale), kFloatSigned));
                msg_rec* slot = nullptr;
                ASSERT_EQ(cnv_double_to_bin8(twice(value), target, &slot), 0);
                const int64_t stored = static_cast<value_int64*>(target->payload)->value;
                char shown[32];
                // Seventeen significant digits identify a double uniquely, so a failure shows
                // which neighbour of the half was used.
                std::snprintf(shown, sizeof shown, "%.17g", value);
                EXPECT_EQ(std::to_string(stored), expected) << shown << " to " << scale << " places";
              }
            }),
            0);
}

}  // namespace
}  // namespace debugengine::testing
