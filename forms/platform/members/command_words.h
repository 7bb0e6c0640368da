// A command line cut into its words by the rules of the callers' system:
// blanks and tabs part words, double quotes group them, and backslashes
// count only before a double quote (2n of them give n and the quote
// groups, 2n + 1 give n and a literal quote).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace printplatform {

std::vector<std::string> command_words(std::string_view line);

}  // namespace printplatform
