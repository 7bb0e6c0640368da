// A program that evaluates list functions as compiled code does: a start
// entry, one pass per argument, a result entry, all against one fake run
// unit. Arguments are given as decimal text.
#pragma once

#include <string>
#include <vector>

#include "runtime/nucleus/datamanip/tests/nucleus_fixture.h"
#include "runtime/nucleus/intrinsics/tests/intrinsics_fixture.h"

namespace intrinsics_test {

using StartEntry = void (*)(PROGRAM_CONTROL_AREA*, const uint8_t*);

constexpr int kPackedBytes = 9;  // PIC S9(10)V9(6) COMP-3
constexpr int kPackedPlaces = 6;
constexpr int kResultPlaces = 8;

// "12.5" as the integer text of value x 10^places ("12500000" for 6).
inline std::string scaled(const std::string& text, int places) {
  const size_t point = text.find('.');
  std::string whole = point == std::string::npos ? text : text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  fraction.resize(places, '0');
  return whole + fraction;
}

inline std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find(' ', at);
    out.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

// A function evaluated by GnuCOBOL on decimal arguments, its result stored
// ROUNDED with 8 decimal places (tests/golden/cobc_functions.py).
struct CobcCase {
  const char* function;
  const char* arguments;
  long long result;  // x 10^8
};

inline const std::vector<CobcCase>& cobc_cases() {
  static const std::vector<CobcCase> cases = {
#include "runtime/nucleus/intrinsics/list_and_financial/tests/cobc_functions.inc"
  };
  return cases;
}

class ListProgram : public FakeRunUnit {
 public:
  void start(StartEntry entry, uint8_t value_class) {
    value_class_ = value_class;
    entry(&program, &value_class_);
  }

  // Each value an argument of its own (one occurrence), as packed decimal.
  void pass_packed(const std::vector<std::string>& values) {
    for (const std::string& v : values) pass_packed_table({v});
  }
  // One table argument whose occurrences are the values.
  void pass_packed_table(const std::vector<std::string>& values) {
    std::vector<uint8_t> table;
    for (const std::string& v : values) {
      const std::vector<uint8_t> item = nucleus_test::packed(scaled(v, kPackedPlaces), kPackedBytes);
      table.insert(table.end(), item.begin(), item.end());
    }
    const ListPackedArgument arg{table.data(), kPackedBytes, kPackedPlaces, kPackedBytes,
                                 static_cast<int32_t>(values.size())};
    QTR8PASP(&program, &arg);
  }
  // One table argument of 4-byte binary items with `places` decimal places.
  void pass_binary(const std::vector<int32_t>& values, int32_t places) {
    const ListBinaryArgument arg{reinterpret_cast<const uint8_t*>(values.data()), 4, places, 4,
                                 static_cast<int32_t>(values.size()), 0};
    QTR8PASB(&program, &arg);
  }
  void pass_doubles(const std::vector<double>& values) {
    const ListFloatingArgument arg{reinterpret_cast<const uint8_t*>(values.data()), sizeof(double),
                                   static_cast<int32_t>(values.size()), 0};
    QTR8PASF(&program, &arg);
  }

  // The result stored into a signed 8-byte binary item with 8 decimal places.
  int64_t binary_result(void (*entry)(PROGRAM_CONTROL_AREA*, const ListBinaryResult*) = QTR8RSLB) {
    uint8_t item[8];
    const ListBinaryResult r{item, 8, kResultPlaces};
    entry(&program, &r);
    return binary_value(item, 8);
  }
  double double_result() {
    double d = -12345;
    const ListDoubleResult r{&d};
    QTR8RSLF(&program, &r);
    return d;
  }

  // Blocks still handed out besides the list work area itself.
  size_t blocks_left() const { return live.size() - (live.count(rcb.list_work_area) ? 1 : 0); }

 private:
  uint8_t value_class_ = 0;
};

}  // namespace intrinsics_test
