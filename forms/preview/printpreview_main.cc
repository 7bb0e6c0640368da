// printpreview: shows the pages of one print job and prints it again from
// its trace. The forms engine starts it with its arguments one by one, so
// each arrives whole (blanks and quotes inside a name included); a single
// argument holding several options (a command line typed as one text) is
// split the way the program splits its command line.
#include <string>
#include <vector>

#include "forms/preview/program/preview_program.h"

int main(int argc, char** argv) {
  if (argc == 2) return printpreview::run_preview(std::string_view(argv[1]));
  return printpreview::run_preview(std::vector<std::string>(argv + 1, argv + argc));
}
