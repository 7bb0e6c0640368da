// The XLSX library's start file (the session's STREAMENV): key=value
// lines, '#' starting a comment line.
//   record=PATH         every call is appended to PATH as one line
//   fail=ENTRY:N:RESULT the Nth call of META2XLSX_ENTRY that the record
//                       file holds (from 1; needs record=) answers RESULT
//                       and does nothing else
//   column=UNITS        the width of a grid column, 1/1440 inch (720)
//   row=UNITS           the height of a grid row, 1/1440 inch (240)
//   cells=1             the book takes cell information
#pragma once

#include <string>
#include <vector>

namespace meta2xlsx {

struct Failure {
  std::string entry;  // "gogo", "bsht", ...
  int call = 0;
  int result = 0;
};

struct BookSettings {
  std::string record;
  std::vector<Failure> failures;
  double column = 720;
  double row = 240;
  bool takes_cells = false;
};

// False, with the damaged line in `problem`, when a line has no '=', an
// unknown key, a number that is not one (or a grid size not above 0), or a
// fail value not of the form ENTRY:N:RESULT.
bool parse_settings(const std::string& text, BookSettings* settings, std::string* problem);
// The same for a file; false also when it cannot be read.
bool read_settings(const char* path, BookSettings* settings, std::string* problem);

}  // namespace meta2xlsx
