// Texts without their leading or trailing spaces (U+0020 only; tabs and
// other blanks stay), as views into the same storage.
#pragma once

#include <string_view>

namespace runcore {
namespace space_trim_detail {

template <typename Char>
constexpr std::basic_string_view<Char> leading(std::basic_string_view<Char> text) {
  while (!text.empty() && text.front() == Char(' ')) text.remove_prefix(1);
  return text;
}

template <typename Char>
constexpr std::basic_string_view<Char> trailing(std::basic_string_view<Char> text) {
  while (!text.empty() && text.back() == Char(' ')) text.remove_suffix(1);
  return text;
}

}  // namespace space_trim_detail

// Plain overloads rather than templates, so that strings convert to views.
constexpr std::string_view without_leading_spaces(std::string_view text) { return space_trim_detail::leading(text); }
constexpr std::u16string_view without_leading_spaces(std::u16string_view text) {
  return space_trim_detail::leading(text);
}
constexpr std::string_view without_trailing_spaces(std::string_view text) { return space_trim_detail::trailing(text); }
constexpr std::u16string_view without_trailing_spaces(std::u16string_view text) {
  return space_trim_detail::trailing(text);
}
constexpr std::string_view without_outer_spaces(std::string_view text) {
  return without_trailing_spaces(without_leading_spaces(text));
}

}  // namespace runcore
