// The conversion move against what GnuCOBOL's MOVE (and NUMVAL, for texts)
// makes of the same values and PICTUREs (golden/cobc_moves.py). Values are
// compared once decoded: the two keep signs in bytes of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "objects/automation/conversion/conversion_move.h"
#include "objects/automation/conversion/decimal_forms.h"
#include "objects/automation/conversion/tests/decimal_items.h"

namespace automation {
namespace {

struct CobcMove {
  uint32_t source_kind, source_digits;
  int16_t source_scale;
  const char* source;  // a text, or the value as a scaled integer
  uint32_t target_kind, target_digits;
  int16_t target_scale;
  const char* expected;  // the value as S9(18)V9(18) shows it, or the edited text
};
#include "objects/automation/conversion/tests/cobc_moves.inc"

using test::Bytes;
using test::encoded;
using test::storage_size;

// The target's value as S9(18)V9(18) SIGN LEADING SEPARATE shows it: the
// integer read back, or the digits of the item's own text form.
std::string shown(uint32_t kind, uint32_t digits, int16_t scale, Bytes& bytes) {
  bool negative;
  std::string integers, fraction;
  if (kind == kInteger32) {
    int32_t value;
    std::memcpy(&value, bytes.data(), 4);
    negative = value < 0;
    integers = std::to_string(negative ? -static_cast<long long>(value) : value);
  } else {
    char text[64] = {};
    CONVERSION_OPERAND source{kind, digits, scale, bytes.data()};
    CONVERSION_OPERAND target{kText, sizeof text - 1, 0, text};
    EXPECT_EQ(convert_move(&source, &target), 0);
    std::string form = text;
    negative = form[0] == '-';
    if (form[0] == '+' || form[0] == '-') form.erase(0, 1);
    size_t point = form.find('.');
    integers = form.substr(0, point);
    if (point != std::string::npos) fraction = form.substr(point + 1);
  }
  bool zero = integers.find_first_not_of('0') == std::string::npos &&
              fraction.find_first_not_of('0') == std::string::npos;
  return std::string(1, negative && !zero ? '-' : '+') + std::string(18 - integers.size(), '0') + integers + "." +
         fraction + std::string(18 - fraction.size(), '0');
}

TEST(CobcCrossCheck, MovesGiveTheValuesCobolMoveRulesGive) {
  ASSERT_GT(std::size(kCobcMoves), 100u);
  for (const auto& c : kCobcMoves) {
    SCOPED_TRACE(testing::Message() << c.source << " (" << c.source_kind << " " << c.source_digits << ","
                                    << c.source_scale << ") into " << c.target_kind << " " << c.target_digits
                                    << "," << c.target_scale);
    Bytes source;
    if (c.source_kind == kText) {
      source.assign(c.source, c.source + std::strlen(c.source));
    } else if (c.source_kind == kInteger32) {
      int32_t value = std::atoi(c.source);
      source.resize(4);
      std::memcpy(source.data(), &value, 4);
    } else {
      source = encoded(c.source_kind, c.source_digits, std::atoll(c.source));
    }
    Bytes target(c.target_kind == kText ? 41 : storage_size(c.target_kind, c.target_digits), 0);
    CONVERSION_OPERAND from{c.source_kind, c.source_digits, c.source_scale, source.data()};
    CONVERSION_OPERAND to{c.target_kind, c.target_digits, c.target_scale, target.data()};
    ASSERT_EQ(convert_move(&from, &to), 0);
    if (c.target_kind == kText) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.data())), c.expected);
    } else {
      EXPECT_EQ(shown(c.target_kind, c.target_digits, c.target_scale, target), c.expected);
    }
  }
}

}  // namespace
}  // namespace automation
