// A cursor over one option value, shared by both argument syntaxes: it eats
// literals and numbers and says whether anything is left.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/tools/filetools.h"

namespace filetools {

// The kinds of FU0XCONV used for numbers in arguments.
inline constexpr int32_t kSignedDecimal = 3;
inline constexpr int32_t kUnsignedDecimal = 4;

class TextCursor {
 public:
  explicit TextCursor(std::string_view text) : rest_(text) {}

  bool at_end() const { return rest_.empty(); }
  std::string_view rest() const { return rest_; }
  char peek() const { return rest_.empty() ? '\0' : rest_.front(); }
  const char* position() const { return rest_.data(); }

  bool eat(std::string_view literal) {
    if (rest_.substr(0, literal.size()) != literal) return false;
    rest_.remove_prefix(literal.size());
    return true;
  }
  char take() {
    char c = peek();
    if (!rest_.empty()) rest_.remove_prefix(1);
    return c;
  }
  // The text up to (not including) the first of `stops`, or to the end.
  std::string_view take_until(std::string_view stops) {
    size_t end = rest_.find_first_of(stops);
    if (end == std::string_view::npos) end = rest_.size();
    std::string_view taken = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return taken;
  }
  // A number of FU0XCONV's `kind` that ends at one of `stops` or the end.
  template <typename Number>
  bool number(int32_t kind, std::string_view stops, Number& value) {
    std::string digits(take_until(stops));
    return FU0XCONV(nullptr, kind, digits.c_str(), static_cast<int32_t>(digits.size()), &value) == 0;
  }

 private:
  std::string_view rest_;
};

}  // namespace filetools
