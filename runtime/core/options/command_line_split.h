// Splitting the command tail into the program's arguments, the main
// program's parameter (@MGPRM) and the option letters (@GOPT), and cutting
// option letters into words. Pure text work, shared by the option load and
// the option-letter service.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runcore {

inline constexpr size_t kGoptBytes = 255;

struct SplitCommandLine {
  std::vector<std::string> arguments;  // in order, quoted ones with their quotes
  std::string mgprm;                   // the quoted first argument, quotes included
  std::string gopt;                    // the tokens after "/CBL", at most 255 bytes
};

// Blanks separate tokens; a token that begins with a double quote runs to
// the next one ("" inside it is one quote) and must be followed by a blank
// or the end. An unterminated quote, or a closing quote followed by another
// character, makes the whole tail void: nothing at all.
SplitCommandLine split_command_line(std::string_view tail);

// The initialization file named after "/ZEV" or "-ZEV" in the tail: in
// double quotes (a quote that never closes gives no name) or up to the next
// blank; a name that is the start of the options ("/CBL") is none.
std::optional<std::string> command_line_name(std::string_view tail);

// The @GOPT text cut into words at blanks and commas.
std::vector<std::string> option_words(std::string_view text);

}  // namespace runcore
