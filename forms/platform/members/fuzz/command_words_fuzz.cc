// libFuzzer target: command lines of arbitrary bytes cut into words. Each
// word quoted again by the callers' system's rules and the words joined
// must cut into the same words.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/platform/members/command_words.h"

namespace {

// One word as the callers' system's C library expects it: quoted when it is
// empty or holds a blank or tab, backslashes doubled before a quote.
std::string quoted(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> words = printplatform::command_words(line);
  std::string again;
  for (const std::string& word : words) again += (again.empty() ? "" : " ") + quoted(word);
  if (printplatform::command_words(again) != words) __builtin_trap();
  return 0;
}
