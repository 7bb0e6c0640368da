// The scan of one template line: every keyword "//ZERIR//" name
// "//ZERIR//" within the line is replaced by the value registered under
// exactly that name in the conversion-data table, and the result is handed
// out in lines of at most 2,048 bytes. An unregistered name is copied as
// it stood; an opening marker without a closing one is copied as it is.
#pragma once

#include <cstddef>
#include <string_view>

#include "web/oldcgi/conversion_table.h"

namespace oldcgi {

inline constexpr size_t kTemplateOutputLine = 2048;
inline constexpr size_t kReplacementBuffer = 1024;

// What the scan reports as it goes.
class TemplateScanEvents {
 public:
  virtual ~TemplateScanEvents() = default;
  // An output line (without its line end).
  virtual void line(std::string_view text) = 0;
  virtual void unclosed_marker() {}
  virtual void keyword(std::string_view /*name*/) {}
  virtual void not_registered(std::string_view /*name*/) {}
  virtual void replaced(std::string_view /*replacement*/) {}
};

// Scans `line` against `table` (which must hold at least one byte in use;
// with an empty table the caller writes the line as it stands). A value
// longer than the replacement buffer is sent with its first 1,024 bytes.
void scan_template_line(std::string_view line, const ConversionTable& table, TemplateScanEvents& events);

}  // namespace oldcgi
