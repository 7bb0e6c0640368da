/*
 * Turns a descriptor's type code, length bytes and storage size into the binding that the ODBC
 * calls and the item moves work from. Text and numeric codes are looked up in two tables, while
 * binary and floating codes are tested directly. A descriptor whose sizes don't suit its type is
 * refused, and the binding may then be partly filled, so it is usable only after true.
 */
#include "sql/host/host_binding.h"

#include <sql.h>
#include <sqlext.h>

#include "sql/host/driver_text.h"

namespace embsql {
namespace {

// The top bit of the scale byte is not part of the scale: 0x82 gives 2.
constexpr uint8_t kScaleMask = 0x7F;
constexpr uint8_t kSinglePrecisionDigits = 21;

struct TextType {
  uint8_t code;
  size_t prefix;
  bool big_endian;
  bool national;
};
constexpr TextType kTextTypes[] = {
    {129, 0, false, false}, {131, 2, false, false}, {132, 2, true, false}, {133, 4, false, false},
    {134, 4, true, false},  {145, 0, false, true},  {147, 2, false, true}, {148, 2, true, true},
    {149, 4, false, true},  {150, 4, true, true},
};

struct NumericType {
  uint8_t code;
  NumericKind kind;
  int16_t sql_type;
};
constexpr NumericType kNumericTypes[] = {
    {49, NumericKind::kSignLast, SQL_NUMERIC},      {50, NumericKind::kSignFirst, SQL_NUMERIC},
    {51, NumericKind::kSeparateLast, SQL_NUMERIC},  {52, NumericKind::kSeparateFirst, SQL_NUMERIC},
    {65, NumericKind::kPacked, SQL_DECIMAL},
};

bool text_binding(const SqlHostVariable& variable, const TextType& type, bool unicode, HostBinding& b) {
  // Low byte first: 0x2C, 0x01 give 300. The length includes the prefix.
  const size_t length = variable.length_or_scale[0] | static_cast<size_t>(variable.length_or_scale[1]) << 8;
  // The sizes are unsigned, so a length below the prefix would wrap to a huge capacity.
  if (length < type.prefix) return false;
  b.form = HostForm::kText;
  b.prefix = type.prefix;
  b.prefix_big_endian = type.big_endian;
  b.capacity = length - type.prefix;
  b.national = type.national;
  b.wide = type.national && unicode;
  b.element = length;
  const bool varying = type.prefix != 0;
  if (b.wide) {
    b.value_type = SQL_C_WCHAR;
    b.sql_type = varying ? SQL_WVARCHAR : SQL_WCHAR;
    // The column size counts UTF-16 units, the slot bytes: a capacity of 20 gives 10 units and 22
    // bytes, the last two for the terminator.
    b.column_size = b.capacity / 2;
    b.slot = b.capacity + 2;
  } else {
    b.value_type = SQL_C_CHAR;
    b.sql_type = varying ? SQL_VARCHAR : SQL_CHAR;
    b.column_size = b.capacity;
    b.ansi = !unicode;
    // A capacity of 10 needs 31 bytes for ANSI text and 11 otherwise, terminator included.
    b.slot = (b.ansi ? b.capacity * kUtf8BytesPerAnsiByte : b.capacity) + 1;
  }
  return true;
}

}  // namespace

bool host_binding(const SqlHostVariable& variable, bool unicode, HostBinding& b) {
  // Fields foreign to the form must hold their defaults, since comparing two bindings looks at
  // them too.
  b = HostBinding{};
  for (const TextType& type : kTextTypes) {
    if (type.code == variable.type) return text_binding(variable, type, unicode, b);
  }
  for (const NumericType& type : kNumericTypes) {
    if (type.code != variable.type) continue;
    b.form = HostForm::kNumeric;
    b.kind = type.kind;
    b.digits = variable.length_or_scale[1];
    b.scale = variable.length_or_scale[0] & kScaleMask;
    const size_t item = numeric_item_size(type.kind, b.digits);
    // The storage must hold the digits with their sign: five packed digits need 3 bytes.
    if (b.digits == 0 || b.scale > b.digits || variable.storage < item) return false;
    b.value_type = SQL_C_CHAR;
    b.sql_type = type.sql_type;
    b.column_size = static_cast<uint64_t>(b.digits);
    b.decimal_digits = static_cast<int16_t>(b.scale);
    // Numbers cross as text, so the slot has room for a sign, a point and a terminator beside the
    // digits.
    b.slot = static_cast<size_t>(b.digits) + 4;
    b.element = variable.storage;
    return true;
  }
  if (variable.type == 35 || variable.type == 37) {
    // Only 2 and 4 bytes have an ODBC binary of their size.
    if (variable.storage != 2 && variable.storage != 4) return false;
    const bool small = variable.storage == 2;
    b.form = HostForm::kBinary;
    b.reversed = variable.type == 37;
    b.size = b.slot = b.element = variable.storage;
    b.value_type = small ? SQL_C_SHORT : SQL_C_LONG;
    b.sql_type = small ? SQL_SMALLINT : SQL_INTEGER;
    // The digits of the largest values, 32767 and 2147483647.
    b.column_size = small ? 5 : 10;
    return true;
  }
  if (variable.type == 83) {
    const bool single = variable.length_or_scale[1] == kSinglePrecisionDigits;
    b.form = HostForm::kFloat;
    b.size = b.slot = single ? 4 : 8;
    if (variable.storage < b.size) return false;
    // Storage may exceed the value's size; array elements then lie that far apart.
    b.element = variable.storage;
    b.value_type = single ? SQL_C_FLOAT : SQL_C_DOUBLE;
    b.sql_type = single ? SQL_REAL : SQL_DOUBLE;
    b.column_size = single ? 7 : 15;
    return true;
  }
  return false;
}

}  // namespace embsql
