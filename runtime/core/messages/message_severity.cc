// The severities of the numbered messages, read at compile time from the
// English message definitions (every language defines a message with the
// same identifier and severity), so that a message keeps its severity when
// the message library is missing, older, or has no text for it.

#include "runtime/core/messages/message_severity.h"

#include <algorithm>
#include <array>

namespace runcore {
namespace {

struct DefinedSeverity {
  uint32_t number;
  char letter;  // '%' when the caller's first insert gives it
};

// Four digits, five for the numbers from 10000 on.
template <size_t N>
constexpr uint32_t number_of(const char (&digits)[N]) {
  static_assert(N == 5 || N == 6, "a message number has four or five digits");
  uint32_t number = 0;
  for (size_t i = 0; i + 1 < N; ++i) number = number * 10 + static_cast<uint32_t>(digits[i] - '0');
  return number;
}

// "QTRnnnnI-X" (or "QTRnnnnnI-X"): the letter X follows the first hyphen.
template <size_t N>
constexpr char letter_of(const char (&text)[N]) {
  static_assert(N > 10, "a message text starts with its identifier");
  size_t at = 0;
  while (at + 1 < N && text[at] != '-') ++at;
  return text[at + 1];
}

constexpr DefinedSeverity kUnsorted[] = {
#define MESSAGE(digits, text) {number_of(digits), letter_of(text)},
#include "outside/language/messages/english/all.inc"
#undef MESSAGE
};

constexpr auto sorted_table() {
  std::array<DefinedSeverity, std::size(kUnsorted)> table{};
  std::copy(std::begin(kUnsorted), std::end(kUnsorted), table.begin());
  std::sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
  return table;
}

constexpr auto kSeverities = sorted_table();

}  // namespace

char16_t defined_severity(uint32_t number, const std::vector<std::u16string>& caller_inserts) {
  auto found = std::lower_bound(kSeverities.begin(), kSeverities.end(), number,
                                [](const DefinedSeverity& entry, uint32_t n) { return entry.number < n; });
  if (found == kSeverities.end() || found->number != number) return u'\0';
  if (found->letter != '%') return static_cast<char16_t>(found->letter);
  return !caller_inserts.empty() && !caller_inserts[0].empty() ? caller_inserts[0][0] : u'\0';
}

}  // namespace runcore
