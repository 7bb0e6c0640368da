// Times the conversion moves of the automation library (zoned, packed and
// binary items of 9 and 18 digits to and from 32-bit integers, texts into
// packed items) and the item conversions to and from VT_I4 and VT_DECIMAL,
// beside GnuCOBOL programs (cobc -x -O2) doing the same MOVEs between the
// same PICTUREs, and prints nanoseconds per move and the ratios (ours /
// GnuCOBOL's: below 1.0 is faster).
//
//   conversion_moves_bench [iterations]      (default 10,000,000)
//
// GnuCOBOL is timed as whole runs: a run that loops over the MOVE less a
// run of the same loop without it, so start-up and loop costs cancel.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "objects/automation/conversion/conversion_move.h"
#include "objects/automation/conversion/item_conversion.h"

namespace {

using namespace automation;

// The loops rotate through this many operands, so successive moves see different digits and signs.
// The COBOL tables take their OCCURS from it, which keeps both sides on the same set.
constexpr int kValues = 16;

// One row drives both sides: `kind` and `digits` describe the item to the library, `picture`
// describes it to GnuCOBOL, so the two must name the same item or the ratio compares different
// moves. `into_integer` is tested before `from_text` on both sides, so `from_text` counts only
// when `into_integer` is false.
struct Case {
  const char* name;
  uint32_t kind;
  uint32_t digits;
  bool into_integer;       // item -> integer, else integer (or text) -> item
  bool from_text;
  const char* picture;     // the GnuCOBOL item
};
constexpr Case kCases[] = {
    {"zoned 9 -> int", kZonedSigned, 9, true, false, "S9(9)"},
    {"zoned 18 -> int", kZonedSigned, 18, true, false, "S9(18)"},
    {"packed 9 -> int", kPackedSigned, 9, true, false, "S9(9) COMP-3"},
    {"packed 18 -> int", kPackedSigned, 18, true, false, "S9(18) COMP-3"},
    {"binary 9 -> int", kBinarySigned, 9, true, false, "S9(9) COMP"},
    {"binary 18 -> int", kBinarySigned, 18, true, false, "S9(18) COMP"},
    {"int -> zoned 9", kZonedSigned, 9, false, false, "S9(9)"},
    {"int -> zoned 18", kZonedSigned, 18, false, false, "S9(18)"},
    {"int -> packed 9", kPackedSigned, 9, false, false, "S9(9) COMP-3"},
    {"int -> packed 18", kPackedSigned, 18, false, false, "S9(18) COMP-3"},
    {"int -> binary 9", kBinarySigned, 9, false, false, "S9(9) COMP"},
    {"int -> binary 18", kBinarySigned, 18, false, false, "S9(18) COMP"},
    {"text -> packed 9", kPackedSigned, 9, false, true, "S9(9) COMP-3"},
    {"text -> packed 18", kPackedSigned, 18, false, true, "S9(18) COMP-3"},
};

// Bytes an item occupies. Packed holds two digits a byte with the sign in the last half byte: 9
// digits take 9 / 2 + 1 = 5 bytes, 18 take 10. Binary 9 takes 4 bytes and binary 18 takes 8; zoned
// takes one byte a digit.
size_t storage(uint32_t kind, uint32_t digits) {
  if (kind == kPackedSigned) return digits / 2 + 1;
  if (kind == kBinarySigned) return digits <= 4 ? 2 : digits <= 9 ? 4 : 8;
  return digits;
}

// Alternates the sign and shrinks the magnitude: 0 gives 123456789, 1 gives -115802468, 15 gives
// -8641974. For indexes below kValues the results fit nine digits and an int32_t, and their text
// fits the PIC X(12) of the COBOL program.
int32_t value_at(int i) { return (i % 2 ? -1 : 1) * (123456789 - i * 7654321); }

template <class Body>
double nanoseconds_per_call(long iterations, Body body) {
  // The body is a template parameter, so the compiler can inline it and the loop adds little
  // beyond the call being timed.
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < iterations; ++i) body(static_cast<int>(i % kValues));
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / iterations;
}

double ours(const Case& c, long iterations) {
  std::vector<std::vector<uint8_t>> items(kValues, std::vector<uint8_t>(storage(c.kind, c.digits)));
  std::vector<int32_t> integers(kValues);
  std::vector<std::string> texts(kValues);
  for (int i = 0; i < kValues; ++i) {
    integers[i] = value_at(i);
    texts[i] = std::to_string(value_at(i));
    // Filling the items through the library itself gives the item-to-integer cases valid digits to
    // read.
    CONVERSION_OPERAND from{kInteger32, 0, 0, &integers[i]};
    CONVERSION_OPERAND to{c.kind, c.digits, 0, items[i].data()};
    convert_move(&from, &to);
  }
  // Being volatile, it forces a read of the integer on each pass, with or without the move, so
  // that cost cancels in the subtraction.
  volatile int32_t sink = 0;
  auto loop = [&](bool with_move) {
    return nanoseconds_per_call(iterations, [&](int i) {
      CONVERSION_OPERAND item{c.kind, c.digits, 0, items[i].data()};
      CONVERSION_OPERAND integer{kInteger32, 0, 0, &integers[i]};
      CONVERSION_OPERAND text{kText, static_cast<uint32_t>(texts[i].size()), 0, texts[i].data()};
      // The empty asm takes the operands' addresses and clobbers memory, so the compiler must
      // still build all three in the loop without the move. Otherwise it could drop them, and
      // their set-up would be charged to the move.
      if (!with_move) asm volatile("" : : "r"(&item), "r"(&integer), "r"(&text) : "memory");
      else if (c.into_integer) convert_move(&item, &integer);
      else convert_move(c.from_text ? &text : &integer, &item);
      sink = sink + integers[i];
    });
  };
  // As for GnuCOBOL, the loop without the move is taken off.
  return loop(true) - loop(false);
}

double ours_variant(uint16_t type, bool to_variant, long iterations) {
  std::vector<std::vector<uint8_t>> items(kValues, std::vector<uint8_t>(9));
  std::vector<ITEM_ATTRIBUTE> attributes(kValues);
  std::vector<platform::com::Variant> variants(kValues);
  for (int i = 0; i < kValues; ++i) {
    attributes[i] = ITEM_ATTRIBUTE{};
    attributes[i].code = ITEM_CODE_ZONED;
    attributes[i].sign_flags = ITEM_SIGNED;
    attributes[i].digits = 9;
    // Nine digits with scale 2 match the S9(7)V99 peer in main: the digits 123456789 stand for
    // 1234567.89.
    attributes[i].scale = 2;
    attributes[i].length = 9;
    int32_t value = value_at(i);
    CONVERSION_OPERAND from{kInteger32, 0, 0, &value};
    CONVERSION_OPERAND to{kZonedSigned, 9, 0, items[i].data()};
    convert_move(&from, &to);
    platform::com::variant_init(variants[i]);
    // The type is set before the conversion below, which leaves the variant holding a value for
    // the variant-to-item direction to read.
    variants[i].type = type;
    OLE_ITEM_REF ref{&attributes[i], items[i].data(), 0};
    item_to_variant(&ref, &variants[i]);
  }
  return nanoseconds_per_call(iterations, [&](int i) {
    OLE_ITEM_REF ref{&attributes[i], items[i].data(), 0};
    if (to_variant) item_to_variant(&ref, &variants[i]);
    else variant_to_item(&variants[i], &ref);
  });
}

// Writes the source in free format, as the -free option in gnucobol() expects. The programs with
// and without the move differ in the innermost statement alone, which is what makes their times
// subtractable.
std::string cobol_program(const Case& c, long iterations, bool with_move) {
  std::string s = "IDENTIFICATION DIVISION.\nPROGRAM-ID. BENCH.\nDATA DIVISION.\nWORKING-STORAGE SECTION.\n";
  s += "01 ITEMS.\n   05 ITEM PIC " + std::string(c.picture) + " OCCURS " + std::to_string(kValues) + ".\n";
  s += "01 INTEGERS.\n   05 INT PIC S9(9) COMP-5 OCCURS " + std::to_string(kValues) + ".\n";
  s += "01 TEXTS.\n   05 TXT PIC X(12) OCCURS " + std::to_string(kValues) + ".\n";
  s += "01 N PIC 9(9) COMP-5.\n01 J PIC 9(4) COMP-5.\nPROCEDURE DIVISION.\n";
  for (int i = 0; i < kValues; ++i) {
    // COBOL subscripts start at 1, hence i + 1.
    s += "MOVE " + std::to_string(value_at(i)) + " TO INT(" + std::to_string(i + 1) + ") ITEM(" +
         std::to_string(i + 1) + ")\nMOVE \"" + std::to_string(value_at(i)) + "\" TO TXT(" + std::to_string(i + 1) +
         ")\n";
  }
  // The text case goes through NUMVAL, so its time includes that function as well as the MOVE.
  std::string move = c.into_integer ? "MOVE ITEM(J) TO INT(J)"
                     : c.from_text  ? "MOVE FUNCTION NUMVAL(TXT(J)) TO ITEM(J)"
                                    : "MOVE INT(J) TO ITEM(J)";
  // The default 10,000,000 iterations become 625,000 outer rounds of 16 moves. CONTINUE does
  // nothing but keeps the inner loop in place.
  s += "PERFORM VARYING N FROM 1 BY 1 UNTIL N > " + std::to_string(iterations / kValues) +
       "\n PERFORM VARYING J FROM 1 BY 1 UNTIL J > " + std::to_string(kValues) + "\n  " +
       (with_move ? move : "CONTINUE") + "\n END-PERFORM\nEND-PERFORM\nSTOP RUN.\n";
  return s;
}

double run_seconds(const std::string& program) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system(program.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Returns -1 when compiling or running fails. As an example, 0.35 s with the move and 0.10 s
// without, over 10,000,000 iterations, give 25 ns a move.
double gnucobol(const Case& c, long iterations) {
  double seconds[2];
  for (int with_move = 0; with_move < 2; ++with_move) {
    const std::string base = "/tmp/conversion_moves_bench_" + std::to_string(with_move);
    // The temporary stream closes at the end of this statement, so the source is fully written
    // before cobc reads it.
    std::ofstream(base + ".cob") << cobol_program(c, iterations, with_move);
    if (std::system(("cobc -x -free -O2 -o " + base + " " + base + ".cob").c_str()) != 0) return -1;
    seconds[with_move] = run_seconds(base);
    if (seconds[with_move] < 0) return -1;
  }
  return (seconds[1] - seconds[0]) * 1e9 / iterations;
}

}  // namespace

int main(int argc, char** argv) {
  const long iterations = argc > 1 ? std::atol(argv[1]) : 10000000;
  const bool have_cobc = std::system("cobc --version >/dev/null 2>&1") == 0;
  std::printf("%-20s %10s %12s %7s\n", "move", "ours ns", "GnuCOBOL ns", "ratio");
  for (const Case& c : kCases) {
    double mine = ours(c, iterations);
    double theirs = have_cobc ? gnucobol(c, iterations) : -1;
    // A missing compiler, a failed run and a difference lost in timing noise (zero or below) all
    // end in the dashes.
    if (theirs > 0) std::printf("%-20s %10.1f %12.1f %6.2fx\n", c.name, mine, theirs, mine / theirs);
    else std::printf("%-20s %10.1f %12s %7s\n", c.name, mine, "-", "-");
  }
  // The item conversions beside GnuCOBOL moving the same item (S9(7)V99)
  // to and from a binary item.
  struct VariantCase {
    const char* name;
    uint16_t type;
    bool to_variant;
  };
  const VariantCase variant_cases[] = {{"zoned 9 -> VT_I4", platform::com::kVtI4, true},
                                       {"VT_I4 -> zoned 9", platform::com::kVtI4, false},
                                       {"zoned 9 -> VT_DECIMAL", platform::com::kVtDecimal, true},
                                       {"VT_DECIMAL -> zoned 9", platform::com::kVtDecimal, false}};
  for (const VariantCase& v : variant_cases) {
    double mine = ours_variant(v.type, v.to_variant, iterations);
    // gnucobol() reads just the two flags and the picture from this row. Both variant types are
    // therefore set beside a MOVE between the item and the S9(9) COMP-5 integer.
    Case peer{v.name, kZonedSigned, 9, v.to_variant, false, "S9(7)V99"};
    double theirs = have_cobc ? gnucobol(peer, iterations) : -1;
    if (theirs > 0) std::printf("%-20s %10.1f %12.1f %6.2fx\n", v.name, mine, theirs, mine / theirs);
    else std::printf("%-20s %10.1f %12s %7s\n", v.name, mine, "-", "-");
  }
  return 0;
}
