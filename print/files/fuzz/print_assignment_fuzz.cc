// libFuzzer target of the text print driver's walk over an assignment text
// (a runtime option's value, a literal or program data): every byte string
// is read without a fault, the printer name is a part of the text behind
// its first eight characters without trailing commas, and the print
// parameters keep to their 63 characters.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "print/files/text/print_assignment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  printfiles::AssignmentGroups groups = printfiles::parse_assignment(text);
  if (!groups.printer_name.empty()) {
    if (text.size() <= 8 || text.substr(8).find(groups.printer_name) != 0) __builtin_trap();
    if (groups.printer_name.back() == ',') __builtin_trap();
  }
  if (groups.print_parameters.size() > 63) __builtin_trap();
  if (groups.outcome == printfiles::AssignmentGroups::Outcome::kParsed && text.find(",,") == std::string_view::npos &&
      (!groups.print_information.empty() || !groups.font_table.empty() || !groups.print_parameters.empty())) {
    __builtin_trap();
  }
  return 0;
}
