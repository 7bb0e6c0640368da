// Unsigned decimal digit strings and schoolbook arithmetic on them: a
// reference for decimal results that shares nothing with the binary and
// limb work forms the runtime computes in.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace testing_digits {

// Without leading zeros; "0" for zero.
inline std::string strip_zeros(const std::string& s) {
  const size_t first = s.find_first_not_of('0');
  return first == std::string::npos ? "0" : s.substr(first);
}

inline std::string times(const std::string& a, const std::string& b) {
  std::vector<int> column(a.size() + b.size(), 0);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < b.size(); ++j) column[i + j + 1] += (a[i] - '0') * (b[j] - '0');
  for (size_t k = column.size() - 1; k > 0; --k) {
    column[k - 1] += column[k] / 10;
    column[k] %= 10;
  }
  std::string out;
  for (int d : column) out += static_cast<char>('0' + d);
  return strip_zeros(out);
}

inline std::string plus(const std::string& a, const std::string& b) {
  std::string out;
  int carry = 0;
  for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
    const int x = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
    const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
    out.insert(out.begin(), static_cast<char>('0' + (x + y + carry) % 10));
    carry = (x + y + carry) / 10;
  }
  return strip_zeros(out);
}

// a < b for numbers without leading zeros.
inline bool less(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace testing_digits
