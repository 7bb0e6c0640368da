// How a host variable crosses the ODBC interface: the value type, SQL type,
// column size and decimal digits of its type code, the size of its slot in
// the work buffers, and what moving data in and out of the item needs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sql/embsql.h"
#include "sql/host/numeric_text.h"

namespace embsql {

enum class HostForm { kText, kBinary, kFloat, kNumeric };

struct HostBinding {
  HostForm form = HostForm::kText;
  int16_t value_type = 0;
  int16_t sql_type = 0;
  uint64_t column_size = 0;
  int16_t decimal_digits = 0;
  size_t slot = 0;              // bytes of one row in the work buffer
  size_t element = 0;           // distance between array elements of the item
  // Text items.
  size_t prefix = 0;            // 0, 2 or 4 bytes of a varying item's length
  bool prefix_big_endian = false;
  size_t capacity = 0;          // data bytes after the prefix
  bool national = false;        // the prefix counts characters of two bytes
  bool wide = false;            // UTF-16 slot (national item of a Unicode program)
  bool ansi = false;            // ANSI text in the item, UTF-8 in the slot
  // Binary and floating items.
  size_t size = 0;              // 2 or 4, 4 or 8 bytes
  bool reversed = false;        // big-endian binary
  // Zoned and packed items.
  NumericKind kind = NumericKind::kSignLast;
  int digits = 0;
  int scale = 0;

  bool operator==(const HostBinding&) const = default;
};

// The binding of `variable` in a program whose national items are UTF-16
// when `unicode`; false for a type code outside the table, or a descriptor
// whose sizes contradict its type.
bool host_binding(const SqlHostVariable& variable, bool unicode, HostBinding& binding);

}  // namespace embsql
