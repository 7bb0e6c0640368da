// Times NUMVAL and NUMVAL-C through QTR8NVCB, the entry compiled code calls,
// on texts of 1 to 18 digits and with signs, CR / DB, the currency string and
// grouping separators, and the same FUNCTION calls compiled by GnuCOBOL
// (MOVE FUNCTION NUMVAL(...) TO a COMP-5 item), and prints nanoseconds per
// call and the ratio.
//
//   numval_bench [calls [name]]   (default 400,000 calls a text shape)
//
// A name times only the shapes whose names start with it. Each shape is a
// table of 16 texts of one length (the item is exactly the text, no
// padding), cycled through. GnuCOBOL is timed inside one compiled program by
// the monotonic clock (clock_gettime), every shape's loop less the same loop
// over CONTINUE; without cobc on the PATH only this library is timed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/intrinsic_functions/run_unit.h"
#include "runtime/nucleus/intrinsics/intrinsics.h"

namespace {

constexpr int kTexts = 16;

// One kind of text: the function, the decimal places of the result item,
// and 16 texts of one length.
struct Shape {
  std::string name;
  bool currency_form;  // NUMVAL-C
  int places;          // 0: S9(18) COMP-5, 2: S9(16)V99 COMP-5
  std::vector<std::string> texts;
};

class Texts {
 public:
  explicit Texts(uint64_t seed) : rng_(seed) {}
  // n digits, the first not zero.
  std::string digits(int n) {
    std::string s(1, static_cast<char>('1' + rng_() % 9));
    while (static_cast<int>(s.size()) < n) s += static_cast<char>('0' + rng_() % 10);
    return s;
  }
  // n digits with a comma before each group of three from the right.
  std::string grouped(int n) {
    const std::string d = digits(n);
    std::string s;
    for (int i = 0; i < n; ++i) {
      if (i > 0 && (n - i) % 3 == 0) s += ',';
      s += d[i];
    }
    return s;
  }

 private:
  std::mt19937_64 rng_;
};

std::vector<Shape> shapes() {
  Texts t(20261228);
  std::vector<Shape> all;
  auto add = [&](const std::string& name, bool currency_form, int places, auto make) {
    Shape s{name, currency_form, places, {}};
    for (int i = 0; i < kTexts; ++i) s.texts.push_back(make());
    all.push_back(s);
  };
  for (int n = 1; n <= 18; ++n)
    add("NUMVAL " + std::to_string(n), false, 0, [&] { return t.digits(n); });
  for (int n = 1; n <= 18; ++n)
    add("NUMVAL-C " + std::to_string(n), true, 0, [&] { return "$" + t.grouped(n); });
  // Signs, CR and DB, spaces: ten and sixteen integer digits with two places.
  for (int n : {10, 16}) {
    const std::string size = " " + std::to_string(n + 2);
    auto number = [&t, n] { return t.digits(n) + "." + t.digits(2); };
    auto money = [&t, n] { return t.grouped(n) + "." + t.digits(2); };
    add("NUMVAL -x" + size, false, 2, [&] { return " -" + number() + " "; });
    add("NUMVAL x-" + size, false, 2, [&] { return number() + "-"; });
    add("NUMVAL xCR" + size, false, 2, [&] { return number() + "CR"; });
    add("NUMVAL x DB" + size, false, 2, [&] { return "  " + number() + " DB "; });
    add("NUMVAL-C -$x" + size, true, 2, [&] { return "-$" + money(); });
    add("NUMVAL-C + $ x" + size, true, 2, [&] { return " + $ " + money() + " "; });
    add("NUMVAL-C $xCR" + size, true, 2, [&] { return "$" + money() + "CR"; });
    add("NUMVAL-C x DB" + size, true, 2, [&] { return money() + " DB"; });
  }
  return all;
}

double ours(bench::RunUnit& unit, const Shape& s, long calls) {
  std::vector<NumericTextArguments> args;
  uint8_t result[8];
  for (const std::string& text : s.texts)
    args.push_back(NumericTextArguments{reinterpret_cast<const uint8_t*>(text.data()),
                                        static_cast<int32_t>(text.size()), reinterpret_cast<const uint8_t*>("$"), 1,
                                        '.', static_cast<uint8_t>(s.currency_form ? ',' : 0), result, 8, s.places});
  volatile uint8_t sink = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < calls; ++i) {
    QTR8NVCB(&unit.program, &args[i % kTexts]);
    sink = sink + result[0];
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::nano>(elapsed).count() / calls;
}

// One program: the empty loop first (printed as shape 0), then each shape's
// loop, each printing its elapsed nanoseconds.
std::string cobol_program(const std::vector<const Shape*>& selected, long calls) {
  std::ostringstream s;
  s << "IDENTIFICATION DIVISION.\nPROGRAM-ID. NVBENCH.\nDATA DIVISION.\nWORKING-STORAGE SECTION.\n";
  for (size_t k = 0; k < selected.size(); ++k) {
    const Shape& shape = *selected[k];
    const size_t length = shape.texts[0].size();
    s << "01 T" << k << "-VALUES.\n";
    for (const std::string& text : shape.texts) s << "   05 PIC X(" << length << ") VALUE \"" << text << "\".\n";
    s << "01 T" << k << "-TABLE REDEFINES T" << k << "-VALUES.\n   05 T" << k << " PIC X(" << length
      << ") OCCURS " << kTexts << ".\n";
  }
  s << "01 R0 PIC S9(18) COMP-5.\n01 R2 PIC S9(16)V99 COMP-5.\n01 N PIC 9(9) COMP-5.\n01 J PIC 9(4) COMP-5.\n"
       "01 CLOCK.\n   05 CLOCK-SEC PIC S9(18) COMP-5.\n   05 CLOCK-NSEC PIC S9(18) COMP-5.\n"
       "01 CLOCK-RC PIC S9(9) COMP-5.\n01 NS PIC S9(18) COMP-5.\n01 T-START PIC S9(18) COMP-5.\n"
       "01 ELAPSED PIC S9(18) COMP-5.\nPROCEDURE DIVISION.\n";
  auto loop = [&](int number, const std::string& statement) {
    s << "PERFORM TICK\nMOVE NS TO T-START\nPERFORM VARYING N FROM 1 BY 1 UNTIL N > " << calls / kTexts
      << "\n PERFORM VARYING J FROM 1 BY 1 UNTIL J > " << kTexts << "\n  " << statement
      << "\n END-PERFORM\nEND-PERFORM\nPERFORM TICK\nCOMPUTE ELAPSED = NS - T-START\nDISPLAY \"" << number
      << " \" ELAPSED\n";
  };
  loop(0, "CONTINUE");
  for (size_t k = 0; k < selected.size(); ++k) {
    const Shape& shape = *selected[k];
    loop(static_cast<int>(k) + 1, std::string("MOVE FUNCTION ") + (shape.currency_form ? "NUMVAL-C" : "NUMVAL") +
                                      "(T" + std::to_string(k) + "(J)) TO R" + std::to_string(shape.places));
  }
  s << "STOP RUN.\nTICK.\n CALL \"clock_gettime\" USING BY VALUE 1 BY REFERENCE CLOCK RETURNING CLOCK-RC\n"
       " COMPUTE NS = CLOCK-SEC * 1000000000 + CLOCK-NSEC.\n";
  return s.str();
}

// GnuCOBOL's nanoseconds a call for each selected shape; empty without cobc.
std::vector<double> gnucobol(const std::vector<const Shape*>& selected, long calls) {
  const std::string base = "/tmp/numval_bench_" + std::to_string(getpid());
  std::ofstream(base + ".cob") << cobol_program(selected, calls);
  std::vector<double> per_call;
  const bool built = std::system(("cobc -x -free -O2 -o " + base + " " + base + ".cob").c_str()) == 0;
  FILE* out = built ? popen(base.c_str(), "r") : nullptr;
  if (out != nullptr) {
    std::map<int, double> elapsed;
    int number;
    long long ns;
    while (std::fscanf(out, "%d %lld", &number, &ns) == 2) elapsed[number] = static_cast<double>(ns);
    pclose(out);
    for (size_t k = 1; k <= selected.size() && elapsed.count(static_cast<int>(k)); ++k)
      per_call.push_back((elapsed[static_cast<int>(k)] - elapsed[0]) / (calls / kTexts * kTexts));
  }
  std::remove((base + ".cob").c_str());
  std::remove(base.c_str());
  return per_call;
}

}  // namespace

int main(int argc, char** argv) {
  const long calls = argc > 1 ? std::atol(argv[1]) : 400000;
  const char* only = argc > 2 ? argv[2] : "";
  const bool have_cobc = std::system("cobc --version >/dev/null 2>&1") == 0;
  bench::RunUnit unit;
  const std::vector<Shape> all = shapes();
  std::vector<const Shape*> selected;
  for (const Shape& s : all)
    if (s.name.compare(0, std::strlen(only), only) == 0) selected.push_back(&s);

  std::vector<double> mine;
  for (const Shape* s : selected) mine.push_back(ours(unit, *s, calls));
  const std::vector<double> theirs = have_cobc ? gnucobol(selected, calls) : std::vector<double>{};

  std::printf("%-22s %6s %12s %12s %8s\n", "shape", "chars", "intrinsics", "GnuCOBOL", "ratio");
  for (size_t k = 0; k < selected.size(); ++k) {
    const Shape& s = *selected[k];
    if (k < theirs.size())
      std::printf("%-22s %6zu %12.1f %12.1f %7.2fx\n", s.name.c_str(), s.texts[0].size(), mine[k], theirs[k],
                  theirs[k] / mine[k]);
    else
      std::printf("%-22s %6zu %12.1f %12s %8s\n", s.name.c_str(), s.texts[0].size(), mine[k], "-", "-");
  }
  return 0;
}
