// printpreview: shows the pages of one print job and prints it again from
// its trace. The forms engine starts it with one command line, which the
// program splits itself (quotes stay part of the arguments), so the
// arguments the system hands over are joined back into that line.
#include <string>

#include "forms/preview/program/preview_program.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return printpreview::run_preview(line);
}
