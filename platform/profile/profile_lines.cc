/*
 * Sorts one line of a profile file into header, key line or verbatim, and strips quotation marks
 * from values. The results are views into the caller's line, so they hold only while that text
 * lives; a loader must copy what it keeps.
 */
#include "platform/profile/profile_lines.h"

namespace platform::profile {
namespace {

// "[" ... last "]" with blanks, then brackets, then blanks removed at both
// ends; what follows the last "]" is ignored.
std::u16string_view header_name(std::u16string_view line, size_t last_bracket) {
  std::u16string_view name = trim_blanks(line.substr(0, last_bracket + 1));
  while (!name.empty() && (name.front() == u'[' || name.front() == u']')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == u'[' || name.back() == u']')) name.remove_suffix(1);
  return trim_blanks(name);
}

}  // namespace

std::u16string_view without_quotes(std::u16string_view value) {
  // The size test comes first because front() needs a character, and it keeps a lone quotation
  // mark as a value of its own.
  if (value.size() >= 2 && value.front() == value.back() && (value.front() == u'"' || value.front() == u'\'')) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

ProfileLine classify_line(std::u16string_view line) {
  std::u16string_view start = trim_blanks(line);
  if (start.starts_with(u';')) return {};
  if (start.starts_with(u'[')) {
    // The header test runs before the search for "=", so "[x=y]" is a header named "x=y", while
    // "[x=y" without "]" falls through to a key "[x".
    size_t last = line.rfind(u']');
    if (last != std::u16string_view::npos && last > line.find(u'[')) {
      return {LineKind::kHeader, header_name(line, last), {}};
    }
  }
  size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) return {};
  return {LineKind::kKey, trim_blanks(line.substr(0, equals)), trim_blanks(line.substr(equals + 1))};
}

}  // namespace platform::profile
