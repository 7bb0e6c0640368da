// The worker's command line: the handle of the connection it takes over,
// named by the token "-!T<number>".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dbgworker {

// The tokens of the whole command line (the program name included): the
// arguments joined by blanks and split at every blank, quotes meaning
// nothing; at most the first 256 tokens.
std::vector<std::string> command_tokens(int argc, const char* const* argv);

// The handle number of the last "-!T" token, read as decimal after leading
// blanks and an optional sign up to the first non-digit; 0 without such a
// token. A number outside 0 to INT32_MAX names no descriptor: nullopt.
std::optional<int> socket_handle(const std::vector<std::string>& tokens);

}  // namespace dbgworker
