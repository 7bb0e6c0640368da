// Packed and zoned decimal moves against GnuCOBOL: random values of random
// pictures, packed, binary or zoned with a leading separate sign,
// (1 to 18 digits, scales, signed and unsigned) moved by one compiled
// program into packed, native and big-endian binary (BINARY under either
// byte order), separate-sign and
// embedded-sign zoned items, whose bytes the program writes to a file; the
// engine moves the same values into the same pictures. Embedded zoned
// signs are compared decoded: the engine's ASCII zones are 0x4 and 0x5,
// GnuCOBOL's 0x3 and 0x7.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/number_moves.h"
#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/evaluation/moves/zoned_moves.h"
#include "debugger/engine/tests/move_fixture.h"
#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace debugengine::testing {
namespace {

// Draws random moves, has a compiled COBOL program perform them, then repeats them in the engine
// and compares the results. The cases are split by binary byte order into two programs, whose
// output bytes are joined into one string without separators. The engine's loop walks the cases in
// that same order and cuts each expected result at a running offset. The order of the cases and
// the sizes from target_size must therefore match the layout of the programs' records, or the
// comparisons after the first mismatch read the wrong bytes.
enum : uint8_t { kSignedPicture = 0x04, kLeadingSign = 0x08, kSeparateSign = 0x10 };
// kKinds is the count of the kinds and the loop bound in random_cases, so it has to stay last.
enum target_kind { kToPacked, kToNativeBinary, kToBigEndianBinary, kToSeparateZoned, kToEmbeddedZoned, kKinds };

// `digits` counts all the digits and `scale` those of them after the decimal point, so digits -
// scale are left for the integer part. The scale runs from 0 to digits.
struct pic {
  int digits;
  int scale;
  bool is_signed;
};

// The source is packed unless one of the two flags at the end is set, and random_cases sets at
// most one of them. The digits carry neither sign nor point: "12345" with scale 2 stands for
// 123.45.
struct move_case {
  pic source;
  std::string digits;  // the source's digits, as many as its picture has
  bool negative;
  pic target;
  target_kind kind;
  bool zoned_source = false;  // DISPLAY, SIGN LEADING SEPARATE when signed
  bool binary_source = false;  // BINARY, into packed targets
};

// A side of the point without digits is left out, because a repeat count of zero is no valid
// picture. Signed, 5 digits and scale 2 give S9(3)V9(2); unsigned, 3 digits and scale 3 give
// V9(3).
std::string cobol_picture(const pic& p) {
  std::string text = p.is_signed ? "S" : "";
  if (p.digits > p.scale) text += "9(" + std::to_string(p.digits - p.scale) + ")";
  if (p.scale > 0) text += "V9(" + std::to_string(p.scale) + ")";
  return text;
}

// Writes the source as a COBOL literal, leading zeros kept. A negative "12345" with scale 2
// becomes -123.45; with scale 5 no integer digits remain and a zero is put before the point,
// -0.12345.
std::string cobol_value(const move_case& c) {
  const int integer = c.source.digits - c.source.scale;
  std::string text = c.negative ? "-" : "";
  text += integer > 0 ? c.digits.substr(0, integer) : "0";
  if (c.source.scale > 0) text += "." + c.digits.substr(integer);
  return text;
}

// GnuCOBOL's binary sizes for 1-2, 3-4, 5-9 and 10-18 digits.
uint32_t binary_size(int digits) { return digits <= 2 ? 1 : digits <= 4 ? 2 : digits <= 9 ? 4 : 8; }

// Bytes the target takes in the program's record. Packed holds two digits a byte with the sign in
// the last half byte, so 4 and 5 digits both need 3 bytes. A separate sign adds a byte, while an
// embedded one shares the byte of the last digit.
uint32_t target_size(const move_case& c) {
  switch (c.kind) {
    case kToPacked: return static_cast<uint32_t>(c.target.digits / 2 + 1);
    case kToNativeBinary: case kToBigEndianBinary: return binary_size(c.target.digits);
    case kToSeparateZoned: return static_cast<uint32_t>(c.target.digits + 1);
    default: return static_cast<uint32_t>(c.target.digits);
  }
}

// Both binary kinds are spelt BINARY: the byte order comes from the cobc option alone, which is
// why they can't share a program.
std::string cobol_target(const move_case& c) {
  switch (c.kind) {
    case kToPacked: return cobol_picture(c.target) + " COMP-3";
    case kToNativeBinary: return cobol_picture(c.target) + " BINARY";
    case kToBigEndianBinary: return cobol_picture(c.target) + " BINARY";
    case kToSeparateZoned: return cobol_picture(c.target) + " SIGN LEADING SEPARATE";
    default: return cobol_picture(c.target);
  }
}

// The targets' bytes as GnuCOBOL leaves them, one after the other.
std::string gnucobol_bytes(const std::vector<move_case>& cases, const std::string& options) {
  testing_support::TempDir dir;
  // The record is exactly as long as all the targets together, so a single WRITE puts them out
  // without padding.
  uint32_t total = 0;
  for (const move_case& c : cases) total += target_size(c);
  std::ostringstream program;
  // No free-format option is passed to cobc, so the columns count: headers and level 01 start in
  // column 8, statements in column 12.
  program << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. PACKED.\n       ENVIRONMENT DIVISION.\n"
             "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
             "           SELECT OUT-FILE ASSIGN TO \"" << dir.file("out.bin") << "\"\n"
             "               ORGANIZATION SEQUENTIAL.\n       DATA DIVISION.\n       FILE SECTION.\n"
             "       FD OUT-FILE.\n       01 OUT-REC PIC X(" << total << ").\n       WORKING-STORAGE SECTION.\n";
  // One source item per case, numbered like its target. An unsigned zoned source gets no usage or
  // sign clause at all. VALUE goes on a line of its own because a long picture, the sign clause
  // and an 18-digit literal together would run past column 72, where fixed-format text ends.
  for (size_t at = 0; at < cases.size(); ++at)
    program << "       01 S" << at << " PIC " << cobol_picture(cases[at].source)
            << (cases[at].binary_source ? " BINARY"
                : !cases[at].zoned_source ? " COMP-3"
                : cases[at].source.is_signed ? " SIGN LEADING SEPARATE"
                                             : "")
            << "\n               VALUE "
            << cobol_value(cases[at]) << ".\n";
  program << "       01 TARGETS.\n";
  // The items lie next to each other in the group, with no SYNCHRONIZED clause that could add
  // slack bytes, so the group is the plain concatenation that the test cuts up again.
  for (size_t at = 0; at < cases.size(); ++at)
    program << "          05 T" << at << " PIC " << cobol_target(cases[at]) << ".\n";
  program << "       PROCEDURE DIVISION.\n";
  for (size_t at = 0; at < cases.size(); ++at) program << "           MOVE S" << at << " TO T" << at << ".\n";
  // Writing from a group is an alphanumeric move, which copies the binary and packed bytes
  // unconverted.
  program << "           OPEN OUTPUT OUT-FILE.\n           WRITE OUT-REC FROM TARGETS.\n"
             "           CLOSE OUT-FILE.\n           STOP RUN.\n";
  std::ofstream(dir.file("packed.cob")) << program.str();
  // The program runs only if cobc succeeded. The commands' output is not looked at here; a failure
  // shows in the file that is read next.
  testing_support::command_output("cobc -x " + options + " -o " + dir.file("packed") + " " + dir.file("packed.cob") + " 2>&1 && " +
                                  dir.file("packed"));
  // If the program did not run there is no file, and reading gives an empty string that the
  // caller's size check catches.
  std::ifstream written(dir.file("out.bin"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(written), {});
}

// The fixed seed repeats the same cases on each run. 24 draws per kind make 192 cases, as the
// packed and both zoned kinds use each draw twice. Adding or removing a pick changes every case
// drawn after it.
std::vector<move_case> random_cases() {
  std::mt19937 random(132);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  std::vector<move_case> cases;
  for (int kind = 0; kind < kKinds; ++kind)
    for (int n = 0; n < 24; ++n) {
      move_case c;
      c.source.digits = pick(1, 18);
      c.source.scale = pick(0, c.source.digits);
      c.source.is_signed = pick(0, 1) == 1;
      for (int d = 0; d < c.source.digits; ++d) c.digits += static_cast<char>('0' + pick(0, 9));
      // An unsigned source is never negative, and the short circuit then makes no second draw.
      c.negative = c.source.is_signed && pick(0, 1) == 1;
      c.target.digits = pick(1, 18);
      c.target.scale = pick(0, c.target.digits);
      // COBOL allows a SIGN clause only with an S in the picture, so separate-sign targets are
      // always signed.
      c.target.is_signed = kind == kToSeparateZoned || pick(0, 1) == 1;
      c.kind = static_cast<target_kind>(kind);
      cases.push_back(c);
      // The same value and target again from a zoned source, right after the packed one, so that
      // the two routines face equal input.
      if (c.kind == kToSeparateZoned || c.kind == kToEmbeddedZoned) {
        c.zoned_source = true;
        cases.push_back(c);
      }
      if (c.kind == kToPacked) {
        c.binary_source = true;
        cases.push_back(c);
      }
    }
  return cases;
}

// Digits and sign together must fill whole bytes, so an even digit count gets a leading zero.
// Negative "1234" becomes 01234D, the bytes 0x01 0x23 0x4D; unsigned "123" becomes 0x12 0x3F. The
// length is digits / 2 + 1, as the source's descriptor says.
std::string packed_of(const move_case& c) {
  std::string halves = (c.source.digits % 2 == 0 ? "0" : "") + c.digits;
  halves += c.source.is_signed ? (c.negative ? 'D' : 'C') : 'F';
  std::string bytes;
  for (size_t at = 0; at < halves.size(); at += 2)
    bytes += static_cast<char>(std::stoi(halves.substr(at, 2), nullptr, 16));
  return bytes;
}

// Keeps the low `size` bytes, low byte first, whatever the host's order. A negative value stays in
// two's complement: -2 in 2 bytes is 0xFE 0xFF.
std::string little_endian(int64_t value, uint32_t size) {
  std::string bytes;
  for (uint32_t at = 0; at < size; ++at) bytes += static_cast<char>(static_cast<uint64_t>(value) >> (8 * at));
  return bytes;
}

// Digits and sign of an embedded-sign zoned item; `negative_zone` is the
// zone that marks a negative trailing digit.
std::string decoded_zoned(std::string bytes, uint8_t negative_zone) {
  // The sign sits in the high half of the last byte alone. The engine's "12" 0x53 with zone 0x5
  // and GnuCOBOL's "12" 0x73 with zone 0x7 both decode to "-123".
  const bool negative = !bytes.empty() && (static_cast<uint8_t>(bytes.back()) >> 4) == negative_zone;
  for (char& c : bytes) c = static_cast<char>('0' + (c & 0x0F));
  return (negative ? "-" : "+") + bytes;
}

TEST_F(MoveTest, PackedMovesAgreeWithGnuCobol) {
  std::vector<move_case> cases = random_cases();
  // BINARY items are big-endian, or native with -fbinary-byteorder=native;
  // both are truncated to their pictures (GnuCOBOL's default
  // -fbinary-truncate), as the engine's alignment does.
  std::vector<move_case> native, others;
  // Packed and zoned targets go with the big-endian ones, since the byte order option does not
  // affect them. The split keeps the order within each part.
  for (const move_case& c : cases) (c.kind == kToNativeBinary ? native : others).push_back(c);
  const std::string cobol =
      gnucobol_bytes(native, "-fbinary-byteorder=native") + gnucobol_bytes(others, "-fbinary-byteorder=big-endian");
  // The cases are put back together in the order in which the two outputs were joined, native ones
  // first.
  cases.assign(native.begin(), native.end());
  cases.insert(cases.end(), others.begin(), others.end());
  uint32_t total = 0;
  for (const move_case& c : cases) total += target_size(c);
  // This must stop the test before the loop: with output too short, substr would be asked for a
  // position past the end and throw.
  ASSERT_EQ(cobol.size(), total) << "cobc did not build or run the program";

  // A zoned source: the sign character first when signed.
  auto zoned_source = [&](const move_case& c) {
    std::string text = c.source.is_signed ? std::string(1, c.negative ? '-' : '+') + c.digits : c.digits;
    auto* made = value<value_digits>(kValueZoned, text);
    // The operand gets no numeric attribute, so the scale travels in the value itself.
    made->scale = static_cast<uint16_t>(c.source.scale);
    return operand(desc(kCatZoned, static_cast<uint32_t>(text.size())), nullptr, made);
  };
  // A binary source: its digits as an integer with its picture.
  auto binary_source = [&](const move_case& c) {
    // 18 digits fit in 64 bits. The point is ignored here and comes back through the picture's
    // scale: "12345" with scale 2 is the integer 12345.
    int64_t integer = std::stoll(c.digits);
    if (c.negative) integer = -integer;
    num_attr* picture = numeric(static_cast<uint8_t>(c.source.digits), static_cast<int8_t>(c.source.scale),
                                c.source.is_signed ? kSignedPicture : 0);
    // Nine digits, at most 999999999, fit in 32 bits; ten need not. The choice between the bin4
    // and bin8 routines below uses the same limit and has to change with it.
    if (c.source.digits <= 9) {
      auto* made = record<value_int32>();
      made->kind = kValueInt32;
      made->value = static_cast<int32_t>(integer);
      return operand(desc('7', 4), picture, made);
    }
    auto* made = record<value_int64>();
    made->kind = kValueInt64;
    made->value = integer;
    return operand(desc('8', 8), picture, made);
  };
  uint32_t at = 0;
  EXPECT_EQ(call([&] {
              for (const move_case& c : cases) {
                const uint32_t size = target_size(c);
                const std::string expected = cobol.substr(at, size);
                // Moves on before anything can fail. A failed EXPECT goes on to the next case, but
                // a failed ASSERT returns from the lambda and drops the remaining ones.
                at += size;
                SCOPED_TRACE(cobol_picture(c.source) + " " + cobol_value(c) + " into " + cobol_target(c));
                operand_rec* source = c.binary_source ? binary_source(c) : c.zoned_source ? zoned_source(c) : operand(desc(kCatPacked, c.source.digits / 2u + 1),
                                              numeric(static_cast<uint8_t>(c.source.digits),
                                                      static_cast<int8_t>(c.source.scale),
                                                      c.source.is_signed ? kSignedPicture : 0),
                                              hex(packed_of(c)));
                uint8_t flags = c.target.is_signed ? kSignedPicture : 0;
                // Without these two flags a signed zoned target carries its sign in the last
                // digit.
                if (c.kind == kToSeparateZoned) flags |= kLeadingSign | kSeparateSign;
                num_attr* picture = numeric(static_cast<uint8_t>(c.target.digits),
                                            static_cast<int8_t>(c.target.scale), flags);
                msg_rec* slot = nullptr;
                switch (c.kind) {
                  case kToPacked: {
                    operand_rec* target = operand(desc(kCatPacked, size), picture);
                    if (c.binary_source) {
                      ASSERT_EQ(c.source.digits <= 9 ? cnv_bin4_to_packed(source, target, &slot)
                                                     : cnv_bin8_to_packed(source, target, &slot),
                                0);
                    } else {
                      ASSERT_EQ(cnv_packed_to_packed(source, target, &slot), 0);
                    }
                    EXPECT_EQ(data_of<value_bytes>(target), expected);
                    break;
                  }
                  case kToNativeBinary: case kToBigEndianBinary: {
                    operand_rec* target = operand(desc(size == 8 ? '8' : '7', size), picture);
                    int64_t value;
                    // Results of 1, 2 and 4 bytes all come back in a 32-bit value; only 8-byte
                    // ones use the 64-bit record.
                    if (size <= 4) {
                      ASSERT_EQ(cnv_packed_to_bin4(source, target, &slot), 0);
                      value = static_cast<value_int32*>(target->payload)->value;
                    } else {
                      ASSERT_EQ(cnv_packed_to_bin8(source, target, &slot), 0);
                      value = static_cast<value_int64*>(target->payload)->value;
                    }
                    // The engine returns a number, not stored bytes, so they are laid out here:
                    // 258 in 2 bytes is 0x02 0x01, and reversed 0x01 0x02 for the big-endian
                    // program.
                    std::string stored = little_endian(value, size);
                    if (c.kind == kToBigEndianBinary) stored.assign(stored.rbegin(), stored.rend());
                    EXPECT_EQ(stored, expected);
                    break;
                  }
                  case kToSeparateZoned: case kToEmbeddedZoned: {
                    operand_rec* target = operand(desc(kCatZoned, size), picture);
                    ASSERT_EQ(c.zoned_source ? cnv_zoned_to_zoned(source, target, &slot)
                                             : cnv_packed_to_zoned(source, target, &slot),
                              0);
                    const std::string zoned = data_of<value_digits>(target);
                    // Separate signs and unsigned items must agree byte for byte. Only a signed
                    // embedded item goes through decoding, as its zones differ between the two.
                    if (c.kind == kToSeparateZoned || !c.target.is_signed)
                      EXPECT_EQ(zoned, expected);
                    else
                      EXPECT_EQ(decoded_zoned(zoned, 0x5), decoded_zoned(expected, 0x7));
                    break;
                  }
                  default: break;
                }
              }
            }),
            0);
}

}  // namespace
}  // namespace debugengine::testing
