// Times the work-format multiply and divide (QTR8MULX, QTR8DIVX) and the
// entry sequences compiled code runs for MEDIAN, VARIANCE, PRESENT-VALUE and
// ANNUITY, and the same computations compiled by GnuCOBOL (COMPUTE with
// * and /, and FUNCTION calls on COMP-3 items), and prints nanoseconds per
// operation and the ratio.
//
//   intrinsic_functions_bench [iterations [name]]   (default 1,000,000)
//
// A name times only the operations whose names start with it (for a
// profiler run of one operation).
// GnuCOBOL is timed as whole runs of a compiled program: a run that loops
// over the statement less a run of the same loop without it, so start-up and
// loop costs cancel. Without cobc on the PATH only intrinsics is timed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/intrinsic_functions/run_unit.h"
#include "runtime/nucleus/datamanip/tests/nucleus_fixture.h"
#include "runtime/nucleus/intrinsics/intrinsics.h"

namespace {

constexpr int kOperandSets = 16;
constexpr int kListValues = 9;

std::string random_digits(std::mt19937_64& rng, int digits) {
  std::string s(1, static_cast<char>('1' + rng() % 9));
  while (static_cast<int>(s.size()) < digits) s += static_cast<char>('0' + rng() % 10);
  return (rng() & 1 ? "-" : "") + s;
}

WorkNumber work_of(const std::string& digits, int bytes) {
  const std::vector<uint8_t> item = nucleus_test::packed(digits, bytes);
  WorkNumber x;
  QTR8PTOX(nullptr, item.data(), bytes, 0, &x);
  return x;
}

double nanoseconds_per_call(long iterations, const std::function<void(int)>& body) {
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < iterations; ++i) body(static_cast<int>(i % kOperandSets));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::nano>(elapsed).count() / iterations;
}

// One benchmark: our body, and the COBOL items and statement that do the same.
struct Case {
  const char* name;
  std::function<void(int)> ours;
  std::string cobol_items;      // level-01 items of the program (tables of kOperandSets)
  std::string cobol_statement;  // uses J as the operand set's subscript
};

std::string cobol_table(const char* name, const std::vector<std::string>& values, const char* picture, int scale) {
  std::string s = std::string("01 ") + name + "-VALUES.\n";
  for (const std::string& v : values) {
    std::string text = v;
    if (scale > 0) {
      const bool negative = text[0] == '-';
      std::string digits = text.substr(negative ? 1 : 0);
      while (static_cast<int>(digits.size()) <= scale) digits.insert(digits.begin(), '0');
      text = (negative ? "-" : "") + digits.substr(0, digits.size() - scale) + "." + digits.substr(digits.size() - scale);
    }
    s += std::string("   05 PIC ") + picture + " COMP-3 VALUE " + text + ".\n";
  }
  s += std::string("01 ") + name + "-TABLE REDEFINES " + name + "-VALUES.\n";
  s += std::string("   05 ") + name + " PIC " + picture + " COMP-3 OCCURS " + std::to_string(kOperandSets) + ".\n";
  return s;
}

std::string cobol_program(const Case& c, long iterations, bool with_statement) {
  std::string s = "IDENTIFICATION DIVISION.\nPROGRAM-ID. BENCH.\nDATA DIVISION.\nWORKING-STORAGE SECTION.\n";
  s += c.cobol_items;
  s += "01 R PIC S9(19)V9(19) COMP-3.\n01 N PIC 9(9) COMP-5.\n01 J PIC 9(4) COMP-5.\n";
  s += "PROCEDURE DIVISION.\nPERFORM VARYING N FROM 1 BY 1 UNTIL N > " + std::to_string(iterations / kOperandSets) +
       "\n PERFORM VARYING J FROM 1 BY 1 UNTIL J > " + std::to_string(kOperandSets) + "\n  " +
       (with_statement ? c.cobol_statement : std::string("CONTINUE")) + "\n END-PERFORM\nEND-PERFORM\nSTOP RUN.\n";
  return s;
}

double gnucobol(const Case& c, long iterations) {
  double seconds[2];
  for (int with_statement = 0; with_statement < 2; ++with_statement) {
    const std::string base = "/tmp/intrinsic_bench_" + std::to_string(with_statement);
    std::ofstream(base + ".cob") << cobol_program(c, iterations, with_statement);
    if (std::system(("cobc -x -free -O2 -o " + base + " " + base + ".cob").c_str()) != 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    if (std::system(base.c_str()) != 0) return -1;
    seconds[with_statement] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return (seconds[1] - seconds[0]) * 1e9 / iterations;
}

}  // namespace

int main(int argc, char** argv) {
  const long iterations = argc > 1 ? std::atol(argv[1]) : 1000000;
  const char* only = argc > 2 ? argv[2] : "";
  const bool have_cobc = std::system("cobc --version >/dev/null 2>&1") == 0;
  std::mt19937_64 rng(20261218);
  bench::RunUnit unit;

  // Operands: 19-digit factors, 38-digit dividends over 19-digit divisors.
  std::vector<std::string> a19, b19, a38;
  std::vector<WorkNumber> wa19, wb19, wa38;
  for (int i = 0; i < kOperandSets; ++i) {
    a19.push_back(random_digits(rng, 19));
    b19.push_back(random_digits(rng, 19));
    a38.push_back(random_digits(rng, 37));
    wa19.push_back(work_of(a19.back(), 10));
    wb19.push_back(work_of(b19.back(), 10));
    wa38.push_back(work_of(a38.back(), 19));
  }
  WorkNumber r;
  volatile int32_t sink = 0;

  // List arguments: nine 10.6-digit values per set, in COMP-3 tables.
  std::vector<std::vector<std::string>> list(kListValues);
  std::vector<std::vector<std::vector<uint8_t>>> list_items(kListValues);
  for (int k = 0; k < kListValues; ++k)
    for (int i = 0; i < kOperandSets; ++i) {
      list[k].push_back(random_digits(rng, 12));
      list_items[k].push_back(nucleus_test::packed(list[k].back(), 9));
    }
  std::string list_tables;
  std::string list_arguments;
  for (int k = 0; k < kListValues; ++k) {
    const std::string name = "L" + std::to_string(k);
    list_tables += cobol_table(name.c_str(), list[k], "S9(10)V9(6)", 6);
    list_arguments += " " + name + "(J)";
  }
  // The first `values` list arguments of set i passed, and the result taken.
  auto pass_and_take_result = [&](int values, int i) {
    for (int k = 0; k < values; ++k) {
      const ListPackedArgument arg{list_items[k][i].data(), 9, 6, 9, 1};
      QTR8PASP(&unit.program, &arg);
    }
    uint8_t result[16];
    const ListBinaryResult out{result, 16, 19};
    QTR8RSLB(&unit.program, &out);
    sink = sink + result[0];
  };
  auto list_function = [&](void (*start)(PROGRAM_CONTROL_AREA*, const uint8_t*), int values) {
    return [&, start, values](int i) {
      const uint8_t work_class = LIST_CLASS_WORK;
      start(&unit.program, &work_class);
      pass_and_take_result(values, i);
    };
  };
  std::vector<std::string> rates;
  std::vector<std::vector<uint8_t>> rate_items;
  for (int i = 0; i < kOperandSets; ++i) {
    rates.push_back(std::to_string(1 + rng() % 999));  // 0.001 .. 0.999 with three places
    const int64_t value = std::stoll(rates.back());
    rate_items.emplace_back(reinterpret_cast<const uint8_t*>(&value), reinterpret_cast<const uint8_t*>(&value) + 8);
  }
  const std::string rate_table = cobol_table("RT", rates, "S9(1)V9(3)", 3);
  auto present_value = [&](int i) {
    const PresentValueBinaryRate start{LIST_CLASS_WORK, rate_items[i].data(), 8, 3};
    QTR8PVIB(&unit.program, &start);
    pass_and_take_result(5, i);
  };
  auto annuity = [&](int periods) {
    return [&, periods](int i) {
      const int32_t n = periods;
      uint8_t result[16];
      const AnnuityBinaryArguments a{rate_items[i].data(), 8, 3, reinterpret_cast<const uint8_t*>(&n), 4,
                                     result, 16, 19};
      QTR8ANNB(&unit.program, &a);
      sink = sink + result[0];
    };
  };

  const std::string pair_tables = cobol_table("A", a19, "S9(19)", 0) + cobol_table("B", b19, "S9(19)", 0) +
                                  cobol_table("C", a38, "S9(37)", 0);
  const Case cases[] = {
      {"multiply 19x19", [&](int i) { QTR8MULX(nullptr, &wa19[i], &wb19[i], &r); sink = sink + r.limbs[0]; },
       pair_tables, "COMPUTE R = A(J) * B(J) ON SIZE ERROR CONTINUE END-COMPUTE"},
      {"divide 37/19", [&](int i) { QTR8DIVX(nullptr, &wa38[i], &wb19[i], &r); sink = sink + r.limbs[0]; },
       pair_tables, "COMPUTE R = C(J) / B(J) ON SIZE ERROR CONTINUE END-COMPUTE"},
      {"MEDIAN of 9", list_function(QTR8MEDI, kListValues), list_tables,
       "COMPUTE R = FUNCTION MEDIAN(" + list_arguments + ")"},
      {"VARIANCE of 9", list_function(QTR8VARI, kListValues), list_tables,
       "COMPUTE R = FUNCTION VARIANCE(" + list_arguments + ")"},
      {"MEAN of 9", list_function(QTR8MENI, kListValues), list_tables,
       "COMPUTE R = FUNCTION MEAN(" + list_arguments + ")"},
      {"PV of 5", present_value, list_tables + rate_table,
       "COMPUTE R = FUNCTION PRESENT-VALUE(RT(J) L0(J) L1(J) L2(J) L3(J) L4(J))"},
      {"ANNUITY 12", annuity(12), rate_table, "COMPUTE R = FUNCTION ANNUITY(RT(J) 12)"},
      {"ANNUITY 360", annuity(360), rate_table, "COMPUTE R = FUNCTION ANNUITY(RT(J) 360)"},
  };

  std::printf("%-15s %14s %14s %8s\n", "operation", "intrinsics ns", "GnuCOBOL ns", "ratio");
  for (const Case& c : cases) {
    if (std::strncmp(c.name, only, std::strlen(only)) != 0) continue;
    const long n = std::strncmp(c.name, "ANNUITY 360", 11) == 0 ? iterations / 20 : iterations;
    const double ours = nanoseconds_per_call(n, c.ours);
    const double theirs = have_cobc ? gnucobol(c, n) : -1;
    if (theirs > 0)
      std::printf("%-15s %14.1f %14.1f %7.1fx\n", c.name, ours, theirs, theirs / ours);
    else
      std::printf("%-15s %14.1f %14s %8s\n", c.name, ours, "-", "-");
  }
  return 0;
}
