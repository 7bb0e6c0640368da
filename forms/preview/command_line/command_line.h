// The command line of printpreview: split into arguments the way the
// engine writes it, and read into the program's options.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/preview/command_line/preview_options.h"

namespace printpreview {

// Arguments are separated by blanks and by "@" outside double quotes; the
// quotes switch quoting on and off and stay part of the argument; the second
// byte of a double-byte character never separates.
std::vector<std::string> split_arguments(std::string_view line);

// What a refused command line reports: the message id and its texts.
struct Refusal {
  int message;
  std::string first;   // the inserts of the message, when it takes them
  std::string second;
};

// Reads the arguments (the program's name not among them) into `options`.
// A refusal when one is wrong; the options read so far stay set, so that -m
// and -w govern how the refusal is shown.
std::optional<Refusal> parse_arguments(const std::vector<std::string>& arguments, PreviewCommandLine& options);

// The usage text printed when there are no arguments at all.
std::string usage_text();

}  // namespace printpreview
