/*
 * Cuts the command tail into tokens from left to right, then derives the parameter and the option
 * text from the finished list, so a bad quote leaves all three results empty. The search for the
 * initialization file's name reads the raw tail instead and can find a name even where the split
 * gives nothing. No state is kept between calls, and the results are copies that may outlive the
 * tail.
 */
#include "runtime/core/options/command_line_split.h"
#include "runtime/core/text/space_trim.h"

#include <optional>

namespace runcore {
namespace {

// A quoted token from `at` (a double quote): the token with its enclosing
// quotes and one quote for each doubled one; `at` ends after it. Nothing
// when it is not closed or its closing quote is followed by other text.
std::optional<std::string> quoted_token(std::string_view tail, size_t& at) {
  std::string token = "\"";
  for (size_t i = at + 1; i < tail.size(); ++i) {
    if (tail[i] != '"') {
      token += tail[i];
    } else if (i + 1 < tail.size() && tail[i + 1] == '"') {
      token += '"';
      ++i;
    } else {
      // The tail "a""b" c gives the token "a"b" and leaves the position on the blank; "a"b gives
      // nothing.
      if (i + 1 < tail.size() && tail[i + 1] != ' ') return std::nullopt;
      at = i + 1;
      return token + '"';
    }
  }
  return std::nullopt;
}

}  // namespace

SplitCommandLine split_command_line(std::string_view tail) {
  SplitCommandLine split;
  size_t at = 0;
  for (;;) {
    while (at < tail.size() && tail[at] == ' ') ++at;
    if (at >= tail.size()) break;
    if (tail[at] == '"') {
      auto token = quoted_token(tail, at);
      if (!token) return {};
      split.arguments.push_back(*token);
    } else {
      // A quote inside an unquoted token is an ordinary character: a"b c gives a"b and c.
      size_t end = std::min(tail.find(' ', at), tail.size());
      split.arguments.emplace_back(tail.substr(at, end - at));
      at = end;
    }
  }
  if (!split.arguments.empty() && split.arguments[0].starts_with('"')) split.mgprm = split.arguments[0];
  for (size_t i = 0; i < split.arguments.size(); ++i) {
    // Only the first marker counts, in capitals and as a whole token. It and the words after it
    // stay in the arguments as well: X /CBL a b /ZEV f gives the option text "a b" and all six
    // arguments.
    if (split.arguments[i] != "/CBL" && split.arguments[i] != "-CBL") continue;
    std::string options;
    for (size_t j = i + 1; j < split.arguments.size(); ++j) {
      if (j > i + 1) options += ' ';
      options += split.arguments[j];
    }
    // What follows "/ZEV" names the initialization file.
    options = options.substr(0, std::min(options.find("/ZEV"), options.find("-ZEV")));
    while (!options.empty() && options.back() == ' ') options.pop_back();
    split.gopt = options.substr(0, kGoptBytes);
    break;
  }
  return split;
}

std::optional<std::string> command_line_name(std::string_view tail) {
  // npos is the largest size_t, so min picks the earlier marker, or npos when neither occurs.
  size_t at = std::min(tail.find("/ZEV"), tail.find("-ZEV"));
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = without_leading_spaces(tail.substr(at + 4));
  std::string_view name;
  if (rest.starts_with('"')) {
    size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    name = rest.substr(1, close - 1);
  } else {
    name = rest.substr(0, rest.find(' '));
  }
  if (name.empty() || name.starts_with("/CBL") || name.starts_with("-CBL")) return std::nullopt;
  return std::string(name);
}

std::vector<std::string> option_words(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(text.find_first_of(" ,", at), text.size());
    // Neighbouring separators give no empty words: "a, b" yields a and b.
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

}  // namespace runcore
