#include "forms/preview/window/toolbar_entries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace printpreview {

namespace {

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string_view trimmed(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::u16string decimal_u16(int64_t value) {
  std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

std::optional<int32_t> page_from_entry(std::u16string_view text, int32_t first, int32_t last) {
  // Digits, and signs only in a text longer than one character.
  if (text.empty()) return std::nullopt;
  for (char16_t c : text) {
    bool sign = c == u'-' || c == u'+';
    if (!is_digit(c) && !(sign && text.size() > 1)) return std::nullopt;
  }
  // Read as a decimal number with a leading sign; reading stops at the
  // first character that is no digit. Large numbers stay large.
  size_t at = 0;
  bool negative = false;
  if (text[0] == u'-' || text[0] == u'+') {
    negative = text[0] == u'-';
    at = 1;
  }
  int64_t value = 0;
  for (; at < text.size() && is_digit(text[at]); ++at) value = std::min<int64_t>(value * 10 + (text[at] - u'0'), 1LL << 40);
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, first, last));
}

std::u16string zoom_text(double zoom) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10g%%", zoom);
  std::string s = buffer;
  return std::u16string(s.begin(), s.end());
}

ZoomEntry zoom_from_entry(std::u16string_view text, const PageState& state) {
  std::u16string_view value_text = trimmed(text);
  if (!value_text.empty() && value_text.back() == u'%') value_text.remove_suffix(1);
  bool number = !value_text.empty() && std::all_of(value_text.begin(), value_text.end(),
                                                   [](char16_t c) { return is_digit(c) || c == u'.'; });
  ZoomEntry entry;
  if (number) {
    std::string ascii(value_text.begin(), value_text.end());
    entry.zoom = std::strtod(ascii.c_str(), nullptr);
  } else {
    // Other text keeps the zoom; the box shows its whole-number part.
    entry.zoom = state.zoom;
    entry.shown = decimal_u16(static_cast<int64_t>(state.zoom)) + u"%";
    entry.item = zoom_item_of(state.zoom, state);
    return entry;
  }
  int item = zoom_item_of(entry.zoom, state);
  if ((entry.zoom >= state.min_zoom && entry.zoom <= state.max_zoom) || item >= 0) {
    entry.item = item;
  } else if (entry.zoom < state.min_zoom) {
    entry.zoom = kZoomSteps.front();
    entry.item = 0;
  } else {
    entry.zoom = kZoomSteps.back();
    entry.item = static_cast<int>(kZoomSteps.size()) - 1;
  }
  entry.shown = zoom_text(entry.zoom);
  return entry;
}

}  // namespace printpreview
