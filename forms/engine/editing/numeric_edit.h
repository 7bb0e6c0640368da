// Numeric editing of a field value: zoned digits with an overpunched sign
// in the last byte, zero suppression, separators, signs, currency, check
// protection, the grouped and the fixed digit layouts, the minus marks,
// and the edit picture a numeric field stands for.
//
// Editing works in the session's code, one byte per position; a position
// left empty prints as a blank. The caller converts the result to the
// output code. A result never passes max_edit_length() of its attributes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace formengine {

// Edit flags.
inline constexpr uint16_t kEditGroup = 0x0001;
inline constexpr uint16_t kEditLayout224 = 0x0002;
inline constexpr uint16_t kEditLayout422 = 0x0004;
inline constexpr uint16_t kEditDebit = 0x0008;
inline constexpr uint16_t kEditSuppressAll = 0x0010;
inline constexpr uint16_t kEditTrailingSign = 0x0020;
inline constexpr uint16_t kEditCredit = 0x0040;
inline constexpr uint16_t kEditCheckProtect = 0x0080;
inline constexpr uint16_t kEditZeroBlank = 0x0100;
inline constexpr uint16_t kEditLeadingSign = 0x0200;
inline constexpr uint16_t kEditLayout222 = 0x0400;
inline constexpr uint16_t kEditPlus = 0x0800;
inline constexpr uint16_t kEditSign = 0x1000;
inline constexpr uint16_t kEditCurrency = 0x2000;
inline constexpr uint16_t kEditThousands = 0x4000;
inline constexpr uint16_t kEditSuppress = 0x8000;

// Bits of the floating-sign byte.
inline constexpr uint8_t kFloatSignFirst = 0x08;    // a fixed currency text after the sign
inline constexpr uint8_t kFloatTrimFraction = 0x10;
inline constexpr uint8_t kFloatKeepPoint = 0x20;    // the point stays when the whole fraction is trimmed
inline constexpr uint8_t kFloatFixedCurrency = 0x40;

inline constexpr size_t kCurrencyLimit = 64;

// The edit attributes of a numeric field, with the form's decimal and
// thousands characters, all in the session's code.
struct NumericEdit {
  uint8_t decimals = 0;
  uint16_t flags = 0;
  uint8_t grouping = 0;          // low 3 bits: group size (0: 3); bit 3: only the first separator
  uint8_t floating = 0;
  uint8_t minus_option = 0;      // 1, 2 the built-in marks, 255 minus_text
  std::string minus_text;
  // The built-in marks of options 1 and 2 (white and black up-pointing
  // triangles) in the session's code: Shift JIS unless the caller gives
  // them converted, so that the result converts to the output code whole.
  std::string minus_marks[2] = {"\x81\xA2", "\x81\xA3"};
  char layout_separator = '/';
  std::string currency;          // its first 64 bytes count
  char decimal_char = '.';
  char thousands_char = ',';
  uint8_t attribute_count = 0;
  uint8_t attribute_bits = 0;    // bit 2: printed gap-free without one decimal character
};

struct EditedValue {
  int32_t status = 0;            // 0, or -1: unusable, the raw bytes
  std::string text;
  bool negative = false;
};

// The sign and digits of zoned data; false when a byte is no digit or the
// last byte no sign digit of the convention.
bool decode_zoned(std::string_view data, bool ebcdic, std::string* digits, bool* negative);

// The length of the edited value of `digits` digits.
size_t edit_output_length(const NumericEdit& edit, size_t digits);

// The longest value the attributes can give for `digits` digits: the
// output length, with room for a minus mark in place of the sign.
size_t max_edit_length(const NumericEdit& edit, size_t digits);

// Edits zoned data by the attributes.
EditedValue edit_numeric(const NumericEdit& edit, std::string_view data, bool ebcdic);

// The picture a numeric field of `digits` digits stands for.
std::string edit_picture(const NumericEdit& edit, size_t digits);

}  // namespace formengine
