// The decimal work number: up to 18 decimal digits with a fixed scale, kept
// as a zoned digit string whose last character's zone is the sign (4
// positive, 5 negative). The conversion move reads text into it, aligns
// values on the decimal point through it and turns it into integers.
#pragma once

#include <cstdint>
#include <string_view>

namespace automation {

inline constexpr int32_t kWorkNumberInvalid = -20;  // invalid text or arguments
inline constexpr int32_t kWorkNumberTooLong = -30;  // the text does not fit

class DecimalWorkNumber {
 public:
  // A number of `digits` digits, `scale` of them after the point, zero and
  // positive; then the text read into it when one is given.
  static DecimalWorkNumber parse_fixed(int32_t digits, int32_t scale, const char* text = nullptr);
  // A number whose digits and scale are those of the text.
  static DecimalWorkNumber parse_free(const char* text);

  // Takes the value of `other`, aligned on the decimal point: integer
  // digits that do not fit and fraction digits beyond the scale are
  // dropped; the sign is the other's, also on a value that became zero.
  DecimalWorkNumber& assign_aligned(const DecimalWorkNumber& other);
  // Takes the integer's value; a failed reading becomes the status and
  // leaves the value as it was.
  DecimalWorkNumber& from_integer(int64_t value);
  // The value truncated towards zero, saturating at the 32-bit limits.
  int32_t to_integer() const;
  // The digit string without its sign (every zone 3).
  const char* unsigned_digits();
  bool is_positive() const { return digits_ == 0 || (digit_string_[digits_ - 1] & 0xF0) == 0x40; }

  int32_t status() const { return status_; }
  int32_t digits() const { return digits_; }
  int32_t scale() const { return scale_; }
  std::string_view digit_string() const { return {digit_string_, static_cast<size_t>(digits_)}; }

 private:
  static constexpr int kPoint = 18;  // the point's place in an aligned field
  using AlignedField = char[2 * kPoint];

  DecimalWorkNumber() = default;
  // The digits of this number's window around the point of `field`.
  void take_window(const AlignedField& field);
  void set_sign(bool negative);

  int32_t status_ = 0;
  int32_t digits_ = 0;
  int32_t scale_ = 0;
  char digit_string_[19] = {};
  char output_copy_[19] = {};
};

}  // namespace automation
