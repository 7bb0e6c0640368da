#include "debugger/worker/worker_command_line.h"

#include <cstddef>
#include <cstdint>

namespace dbgworker {

namespace {

constexpr size_t kMostTokens = 256;
constexpr const char* kSocketOption = "-!T";

// Leading blanks, a sign, then digits up to the first non-digit (none: 0).
// A value past INT32_MAX, or a negative one, names no descriptor.
std::optional<int> handle_number(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > INT32_MAX) return std::nullopt;
  }
  if (negative && value != 0) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

std::vector<std::string> command_tokens(int argc, const char* const* argv) {
  std::vector<std::string> tokens;
  for (int i = 0; i < argc && argv[i] && tokens.size() < kMostTokens; ++i) {
    std::string token;
    bool in_token = false;
    for (const char* c = argv[i];; ++c) {
      if (*c == ' ' || *c == '\0') {
        if (in_token && tokens.size() < kMostTokens) tokens.push_back(token);
        token.clear();
        in_token = false;
        if (*c == '\0') break;
      } else {
        token += *c;
        in_token = true;
      }
    }
  }
  return tokens;
}

std::optional<int> socket_handle(const std::vector<std::string>& tokens) {
  const std::string* last = nullptr;
  for (const std::string& token : tokens)
    if (token.compare(0, 3, kSocketOption) == 0) last = &token;
  return last ? handle_number(last->substr(3)) : std::optional<int>(0);
}

}  // namespace dbgworker
