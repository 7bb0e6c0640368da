// Command lines for faultreport: the first byte chooses whether the rest is
// UTF-8 text or UTF-16 units (little-endian), as a caller's wide command
// line may hold any units. The scan must end, and the values keep their
// ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "diagnostics/faultreport/options/option_scanner.h"
#include "diagnostics/faultreport/options/snap_options.h"
#include "diagnostics/faultreport/support/text_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::u16string line;
  if ((data[0] & 1) == 0) {
    line = faultreport::utf16_of(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  } else {
    for (size_t at = 1; at + 1 < size; at += 2) line += static_cast<char16_t>(data[at] | (data[at + 1] << 8));
  }
  faultreport::ReportState system;
  system.major_version = (data[0] & 2) != 0 ? 5 : 6;
  faultreport::SnapOptions options;
  if (!faultreport::parse_command_line(faultreport::skip_program_name(line), system, options)) std::abort();
  if (options.watch_size < 4 || options.watch_size > 16 || options.watch_size % 4 != 0) std::abort();
  if (options.detail_level > 2 || options.parameter_count == 0 || options.parameter_count > 16) std::abort();
  return 0;
}
