// Text rules shared by the readers of settings files (the setup tools, the
// profile document, the communication definition editor): blanks
// are spaces and tabs, and names compare without regard to the letter case
// of A-Z, as the runtime's own readers of those files compare them.
#pragma once

#include <string_view>

namespace platform::os {

template <typename Char>
constexpr bool is_blank(Char c) {
  return c == Char(' ') || c == Char('\t');
}

template <typename Char>
constexpr Char ascii_upper(Char c) {
  return (c >= Char('a') && c <= Char('z')) ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}

// Without blanks at either end.
template <typename Char>
constexpr std::basic_string_view<Char> trim_blanks(std::basic_string_view<Char> text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

inline std::u16string_view trim_blanks(std::u16string_view text) { return trim_blanks<char16_t>(text); }

// Equal without regard to the letter case of A-Z.
inline bool same_name(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

}  // namespace platform::os
