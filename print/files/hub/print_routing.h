// Which print driver serves a file at OPEN, from its ASSIGN kind and the
// print method chosen for its assignment text.
#pragma once

#include <cstdint>
#include <string_view>

namespace printfiles {

enum class Route {
  kNone,                                // an ASSIGN kind no print driver serves
  kText,                                // the text print driver
  kGdi,                                 // the GDI print driver
  kNotAssigned,                         // a blank data-name that names no device
};

struct RoutingInput {
  uint8_t kind;                         // ASSIGN_KIND
  bool converting;                      // the program's names are converted (UTF-8, EBCDIC)
  int32_t method;                       // PRINT_METHOD
  std::string_view device_text;         // the text the device test looks at
};

Route route_file(const RoutingInput& input);

// A method the program cannot use: an LW stream once the EBCDIC conversion
// service is set up, a host stream in a program that is not EBCDIC-type.
bool method_refused(int32_t method, uint8_t code_set, bool ebcdic_ready);

}  // namespace printfiles
