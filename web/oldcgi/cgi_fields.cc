/*
 * Formats numbers as four digits and stores module names in the status block.
 */
#include "web/oldcgi/cgi_fields.h"

namespace oldcgi {

std::string four_digits(int64_t value) {
  uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
  std::string digits(4, '0');
  // Filling from the right keeps the low digits: 12345 gives "2345", -7 gives "0007".
  for (int i = 3; i >= 0; --i, magnitude /= 10) digits[static_cast<size_t>(i)] = static_cast<char>('0' + magnitude % 10);
  return digits;
}

void set_module(WBSUB_CGI_INTERNAL_AREA* area, std::string_view name) {
  move_padded(area->status.CGI_MODULE_NAME, name);
}

}  // namespace oldcgi
