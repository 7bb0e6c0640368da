// Times QTR3MUDD and QTR3DIDD on 18-digit and 31-digit operands, and the same
// statements compiled by GnuCOBOL (COMPUTE ... * ..., DIVIDE ... GIVING ...
// REMAINDER ...) on packed (COMP-3) and on DISPLAY operands, and prints
// nanoseconds per operation and the ratios. Compiled code hands the entries
// packed operands whatever the items' usage (a DISPLAY item is packed in
// line first), so both GnuCOBOL forms are set beside the same entry times.
//
//   decimal_arithmetic_bench [iterations]      (default 2,000,000)
//
// GnuCOBOL is timed as whole runs of a compiled program: a run that loops
// over the operation less a run of the same loop without it, so start-up
// and loop costs cancel. Without cobc on the PATH only datamanip is timed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "runtime/nucleus/datamanip/datamanip.h"

namespace {

// Draws signed digit strings from one random generator and gives the same strings to both sides:
// packed() turns them into bytes for the direct calls, and cobol_program() writes them as VALUE
// clauses. The direct calls are timed in process by nanoseconds_per_call(), while gnucobol()
// writes, compiles and runs two programs and subtracts their times. A result of -1 travels up from
// run_seconds() through gnucobol() to main(), which prints a dash for it. Both sides cycle through
// this many operand pairs, so the C++ index and the COBOL table size must stay equal.
constexpr int kOperandSets = 16;

struct Shape {
  const char* name;
  int multiplicand_digits, multiplier_digits;  // multiply
  int dividend_digits, divisor_digits;         // divide
};
// No operand may exceed 31 digits except the dividend, because the others are packed into 16
// bytes, which hold 31 digits and a sign.
constexpr Shape kShapes[] = {{"18-digit", 18, 18, 18, 9}, {"31-digit", 31, 30, 31, 16}};

std::string random_digits(std::mt19937_64& rng, int digits) {
  // The first digit is 1 to 9, so the number has exactly the digits asked for and a divisor is
  // never zero.
  std::string s(1, static_cast<char>('1' + rng() % 9));
  while (static_cast<int>(s.size()) < digits) s += static_cast<char>('0' + rng() % 10);
  return (rng() & 1 ? "-" : "") + s;
}

// Right-aligns the digits before a trailing sign nibble and leaves zeros on the left. The value
// needs at least one digit and at most 2 * size - 1, or the index runs below the buffer.
std::vector<uint8_t> packed(const std::string& value, int size) {
  std::vector<uint8_t> out(size, 0);
  const bool negative = value[0] == '-';
  const std::string digits = value.substr(negative ? 1 : 0);
  // n counts nibbles from the left, starting just before the sign. For "-123" in two bytes, 3 goes
  // to nibble 2, 2 to nibble 1 and 1 to nibble 0, giving 12 3D.
  int n = 2 * size - 2;
  for (int i = static_cast<int>(digits.size()) - 1; i >= 0; --i, --n) {
    const uint8_t d = static_cast<uint8_t>(digits[i] - '0');
    out[n / 2] |= static_cast<uint8_t>(n % 2 == 0 ? d << 4 : d);
  }
  out[size - 1] |= negative ? 0x0D : 0x0C;
  return out;
}

struct Operands {
  std::vector<std::string> a, b;
};

Operands operands(std::mt19937_64& rng, int a_digits, int b_digits) {
  Operands o;
  for (int i = 0; i < kOperandSets; ++i) {
    o.a.push_back(random_digits(rng, a_digits));
    o.b.push_back(random_digits(rng, b_digits));
  }
  return o;
}

// The body receives 0 to 15 in rotation. The figure includes the cost of the loop and the index,
// and iterations must be above zero because it is the divisor.
template <class Body>
double nanoseconds_per_call(long iterations, Body body) {
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < iterations; ++i) body(static_cast<int>(i % kOperandSets));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::nano>(elapsed).count() / iterations;
}

double datamanip_multiply(const Operands& o, long iterations) {
  std::vector<std::vector<uint8_t>> a, b;
  for (int i = 0; i < kOperandSets; ++i) {
    a.push_back(packed(o.a[i], 16));
    b.push_back(packed(o.b[i], 16));
  }
  uint8_t product[32];
  // The volatile sink makes a byte of each result observably used, so the compiler cannot drop the
  // work as dead.
  volatile uint8_t sink = 0;
  const double ns = nanoseconds_per_call(iterations, [&](int i) {
    DECIMAL_MULTIPLY block{a[i].data(), b[i].data(), product};
    QTR3MUDD(nullptr, &block);
    sink = sink + product[31];
  });
  return ns;
}

double datamanip_divide(const Operands& o, long iterations) {
  std::vector<std::vector<uint8_t>> a, b;
  for (int i = 0; i < kOperandSets; ++i) {
    // The dividend gets 32 bytes, twice the divisor's field, so even 31 digits leave its upper
    // half zero.
    a.push_back(packed(o.a[i], 32));
    b.push_back(packed(o.b[i], 16));
  }
  uint8_t quotient[32], remainder[16];
  volatile uint8_t sink = 0;
  return nanoseconds_per_call(iterations, [&](int i) {
    DECIMAL_DIVIDE block{a[i].data(), b[i].data(), quotient, remainder, DIVIDE_SIZE_ERROR_PHRASE, {}};
    QTR3DIDD(nullptr, &block);
    sink = sink + quotient[31] + remainder[15];
  });
}

// A GnuCOBOL program that runs `statement` over the operand table
// `iterations` times (or only the loop when `statement` is empty).
std::string cobol_program(const Operands& o, int a_digits, int b_digits, int result_digits, long iterations,
                          const std::string& statement, const std::string& usage) {
  // Lines start in column 1, which relies on the -free option given to cobc.
  std::string s = "IDENTIFICATION DIVISION.\nPROGRAM-ID. BENCH.\nDATA DIVISION.\nWORKING-STORAGE SECTION.\n";
  auto table = [&](const char* name, const std::vector<std::string>& values, int digits) {
    // The values are laid down as consecutive unnamed items, then redefined as a table so that the
    // statement can subscript them with J from 1.
    s += std::string("01 ") + name + "-VALUES.\n";
    for (const std::string& v : values)
      s += "   05 PIC S9(" + std::to_string(digits) + ") " + usage + " VALUE " + v + ".\n";
    s += std::string("01 ") + name + "-TABLE REDEFINES " + name + "-VALUES.\n";
    s += std::string("   05 ") + name + " PIC S9(" + std::to_string(digits) + ") " + usage + " OCCURS " +
         std::to_string(kOperandSets) + ".\n";
  };
  table("A", o.a, a_digits);
  table("B", o.b, b_digits);
  // An empty usage leaves the items as DISPLAY, the COBOL default; the counters N and J stay
  // COMP-5 in both forms, so loop cost does not vary with usage.
  s += "01 P PIC S9(" + std::to_string(result_digits) + ") " + usage + ".\n";
  s += "01 R PIC S9(31) " + usage + ".\n01 N PIC 9(9) COMP-5.\n01 J PIC 9(4) COMP-5.\n";
  // The outer count is divided by the table size: 2,000,000 iterations become 125,000 passes over
  // 16 pairs.
  s += "PROCEDURE DIVISION.\nPERFORM VARYING N FROM 1 BY 1 UNTIL N > " + std::to_string(iterations / kOperandSets) +
       "\n PERFORM VARYING J FROM 1 BY 1 UNTIL J > " + std::to_string(kOperandSets) + "\n  " +
       (statement.empty() ? "CONTINUE" : statement) + "\n END-PERFORM\nEND-PERFORM\nSTOP RUN.\n";
  return s;
}

// Wall time of the whole process, shell included; a nonzero exit status gives -1.
double run_seconds(const std::string& program) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system(program.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Nanoseconds per statement compiled by GnuCOBOL, or -1 when cobc fails.
double gnucobol(const Operands& o, int a_digits, int b_digits, int result_digits, long iterations,
                const std::string& statement, const std::string& usage) {
  // Index 0 holds the bare loop, index 1 the loop with the statement.
  double seconds[2];
  for (int with_statement = 0; with_statement < 2; ++with_statement) {
    const std::string base = "/tmp/decimal_bench_" + std::to_string(with_statement);
    // The temporary stream is destroyed at the end of this statement, so the source is flushed and
    // closed before cobc reads it.
    std::ofstream(base + ".cob") << cobol_program(o, a_digits, b_digits, result_digits, iterations,
                                                  with_statement ? statement : "", usage);
    const std::string compile = "cobc -x -free -O2 -o " + base + " " + base + ".cob";
    if (std::system(compile.c_str()) != 0) return -1;
    seconds[with_statement] = run_seconds(base);
    if (seconds[with_statement] < 0) return -1;
  }
  // With 0.25 s against 0.05 s over 2,000,000 iterations this gives 100 ns. Timing noise can make
  // it zero or negative for a very short run.
  return (seconds[1] - seconds[0]) * 1e9 / iterations;
}

}  // namespace

int main(int argc, char** argv) {
  const long iterations = argc > 1 ? std::atol(argv[1]) : 2000000;
  const bool have_cobc = std::system("cobc --version >/dev/null 2>&1") == 0;
  // A fixed seed repeats the same operands from run to run; changing the order of the draws below
  // changes them.
  std::mt19937_64 rng(20261217);
  std::printf("%-10s %-9s %13s %15s %7s %15s %7s\n", "operands", "operation", "datamanip ns", "GnuCOBOL packed",
              "ratio", "GnuCOBOL DISPLAY", "ratio");
  for (const Shape& shape : kShapes) {
    const Operands m = operands(rng, shape.multiplicand_digits, shape.multiplier_digits);
    const Operands d = operands(rng, shape.dividend_digits, shape.divisor_digits);
    const double ours[2] = {datamanip_multiply(m, iterations), datamanip_divide(d, iterations)};
    double theirs[2][2] = {{-1, -1}, {-1, -1}};  // [operation][usage]
    const char* usages[2] = {"COMP-3", ""};
    for (int u = 0; have_cobc && u < 2; ++u) {
      // 18 + 18 gives a 36-digit result item, while 31 + 30 is capped at 38.
      const int product_digits = std::min(38, shape.multiplicand_digits + shape.multiplier_digits);
      theirs[0][u] = gnucobol(m, shape.multiplicand_digits, shape.multiplier_digits, product_digits, iterations,
                              "COMPUTE P = A(J) * B(J) ON SIZE ERROR CONTINUE END-COMPUTE", usages[u]);
      // 31 digits suffice for the quotient, since dividing by a nonzero integer never makes the
      // dividend longer.
      theirs[1][u] = gnucobol(d, shape.dividend_digits, shape.divisor_digits, 31, iterations,
                              "DIVIDE B(J) INTO A(J) GIVING P REMAINDER R ON SIZE ERROR CONTINUE END-DIVIDE",
                              usages[u]);
    }
    const char* names[2] = {"multiply", "divide"};
    for (int k = 0; k < 2; ++k) {
      std::printf("%-10s %-9s %13.1f", shape.name, names[k], ours[k]);
      for (int u = 0; u < 2; ++u) {
        // Only positive times are printed, which filters out both -1 and a difference lost in
        // noise. A ratio above 1 means datamanip took less time.
        if (theirs[k][u] > 0) std::printf(" %15.1f %6.1fx", theirs[k][u], theirs[k][u] / ours[k]);
        else std::printf(" %15s %7s", "-", "-");
      }
      std::printf("\n");
    }
  }
  return 0;
}
