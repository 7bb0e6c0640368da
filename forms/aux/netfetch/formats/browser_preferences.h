// The proxy preferences of a web browser's preference file ("prefs.js"),
// and the test whether a program is such a browser. Pure text handling, so
// that the fuzz targets can run it alone.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace netfetch {

struct BrowserProxy {
  std::string host;
  std::string port;
  std::string bypass;  // converted: "*localhost*,* .intra*"
  int32_t type = 0;    // 1: a manually configured proxy
};

// The preferences of a preference file, read line by line (lines of any
// length, LF or CRLF); a later line overrides an earlier one.
BrowserProxy read_preferences(std::istream& lines);

// "localhost, .intra" as "*localhost*,* .intra*": each piece between commas
// put between asterisks, an empty last piece left out.
std::string convert_bypass(std::string_view list);

// True for the program file of a web browser that loads the library as a
// plug-in: its path, in upper case and with ".EXE" added when it has no such
// ending, contains "NETSCAPE.EXE" or "BROWSERPLUGIN.EXE".
bool browser_program(std::string_view path);

}  // namespace netfetch
