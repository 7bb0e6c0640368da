// Character, mixed and link values. A mixed or link field's data starts
// with its length in two bytes of the platform's order unless the form
// leaves the prefix out; the length must leave the prefix inside the field.
#include "forms/engine/editing/text_values.h"

#include <cstring>

#include "forms/engine/conversion/byte_preparation.h"
#include "forms/engine/editing/date_pictures.h"

namespace formengine {
namespace {

// The length of the character at `at` of a byte text in the session's code.
size_t character_at(const FieldDescription& field, std::string_view text, size_t at) {
  const uint8_t byte = static_cast<uint8_t>(text[at]);
  size_t length = 1;
  if (field.session_kind == 1 && shift_jis_lead(byte)) length = 2;
  if ((field.session_kind == 2 || field.session_kind == 7) && byte >= 0x80) length = byte == 0x8F ? 3 : 2;
  return std::min(length, text.size() - at);
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The text of a mixed or link field without its length prefix; false for
// a prefix beyond the field.
bool prefixed_text(const FieldDescription& field, std::string_view* text) {
  if (!field.length_prefix || field.char_layout == 4 || field.char_layout == 5) {
    *text = field.data;
    return true;
  }
  if (field.data.size() < 2) return false;
  uint16_t length;
  std::memcpy(&length, field.data.data(), 2);
  if (length > field.data.size() - 2) return false;
  *text = field.data.substr(2, length);
  return true;
}

}  // namespace

std::string converted(const FieldDescription& field, std::string_view text) {
  return field.to_output ? field.to_output(text) : std::string(text);
}

std::string without_trailing_blanks(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

bool all_zero_bytes(std::string_view data) { return data.find_first_not_of('\0') == std::string_view::npos; }

std::string postal_code(std::string_view value, std::string_view separator) {
  if (value.size() < 4 || value.find_first_not_of(std::string_view("0123456789 \0", 12)) != std::string_view::npos)
    return std::string(value);
  return std::string(value.substr(0, 3)) + std::string(separator) + std::string(value.substr(3));
}

std::string month_name_date(std::string_view value, uint8_t format, char separator, bool day_without_zero) {
  if (value.size() < 8 || value.find_first_not_of("0123456789 ") != std::string_view::npos) return std::string(value);
  const std::string year(value.substr(0, 4)), month(value.substr(4, 2));
  std::string day(value.substr(6, 2));
  if (day_without_zero && day[0] == '0' && day[1] >= '1' && day[1] <= '9') day[0] = ' ';
  const int m = (month[0] >= '0' && month[1] >= '0') ? (month[0] - '0') * 10 + (month[1] - '0') : 0;
  const bool named = m >= 1 && m <= 12;
  const std::string full = named ? std::string(month_name(m)) : month;
  const std::string abbreviated = named ? std::string(month_abbreviation(m)) : month;
  const std::string sep(1, separator);
  switch (format) {
    case 1: return day + sep + full + sep + year;
    case 2: return day + sep + abbreviated + sep + year.substr(2);
    case 3: return full + sep + year;
    case 4: return abbreviated + sep + year.substr(2);
    default: return std::string(value);
  }
}

PreparedValue character_value(const FieldDescription& field, ValueState& state) {
  PreparedValue value;
  std::string text;
  if (field.constant) {
    text = converted(field, field.item_text);
  } else {
    const bool initial = all_zero_bytes(field.data) && field.initial_mode;
    text = converted(field, initial ? field.initial_value : field.data);
  }
  const std::string trimmed = without_trailing_blanks(text);
  if (trimmed.empty()) {
    if (!state.all_blank_control || text.empty()) return routine_result(kValueNothing);
    state.printed_blanks = true;
    value.text = text;
  } else {
    value.text = trimmed;
  }
  if (field.kind == kFieldCharacter && field.postal_layout) {
    value.text = postal_code(value.text, converted(field, field.postal_separator));
  } else if (field.kind == kFieldCharacter && field.month_name_date) {
    value.text = month_name_date(value.text, field.date_format, field.date_separator, field.day_without_zero);
  }
  return value;
}

PreparedValue mixed_value(const FieldDescription& field, ValueState&) {
  PreparedValue value;
  std::string_view text;
  if (field.constant && field.table_texts != nullptr) {
    if (field.table_index >= kTableTexts || field.table_texts[field.table_index].empty())
      return routine_result(kValueNothing);
    const std::string_view entry = field.table_texts[field.table_index];
    value.text = field.table_to_output ? field.table_to_output(entry) : std::string(entry);
  } else if (field.constant) {
    value.text = converted(field, field.item_text);
  } else if (!prefixed_text(field, &text)) {
    return routine_result(kValueFailed, {}, "zqcwredt_mixfld");
  } else {
    value.text = converted(field, text);
  }
  if (!(field.right_aligned_device && field.trim_mode == kTrimRight)) value.text = without_trailing_blanks(value.text);
  if (field.postal_layout) value.text = postal_code(value.text, converted(field, field.postal_separator));
  return value;
}

// The data's whole UCS-2 units, converted; all zero or empty: nothing.
PreparedValue unicode_link_value(const FieldDescription& field) {
  const std::string_view units = field.data.substr(0, field.data.size() & ~size_t{1});
  if (units.empty() || all_zero_bytes(units)) return routine_result(kValueNothing);
  PreparedValue value = routine_result(0, converted(field, units));
  if (value.text.empty()) return routine_result(kValueNothing);
  return value;
}

PreparedValue link_value(const FieldDescription& field, ValueState& state) {
  std::string_view data;
  if (!prefixed_text(field, &data)) return routine_result(kValueFailed, {}, "zqcwredt_hyperlinkfld");
  PreparedValue value;
  value.text = converted(field, data);
  const std::string& text = value.text;
  constexpr std::string_view kMarker = "[link=";
  if (text.size() <= kMarker.size()) return value;
  for (size_t at = 0; at < text.size(); at += character_at(field, text, at)) {
    if (text[at] != '@' || at + 1 + kMarker.size() > text.size() ||
        !equal_ignoring_case(std::string_view(text).substr(at + 1, kMarker.size()), kMarker))
      continue;
    const std::string display = text.substr(0, at);
    const size_t start = at + 1 + kMarker.size();
    size_t end = text.size();
    for (size_t i = start; i < text.size(); i += character_at(field, text, i)) {
      if (text[i] == '@' && i + 1 < text.size() && text[i + 1] == ']') {
        end = i;
        break;
      }
    }
    std::string target = without_trailing_blanks(std::string_view(text).substr(start, end - start));
    if (display.empty() || target.empty()) {
      if (target.empty()) value.failure = "zqcwredt_hyperlinkfld";
      return value;
    }
    // The target and its zero stay inside the link buffer, cut after a
    // whole character.
    size_t kept = 0;
    while (kept < target.size()) {
      const size_t next = kept + character_at(field, target, kept);
      if (next > kLinkBuffer - 1) break;
      kept = next;
    }
    target.resize(kept);
    state.link_target = target;
    state.link_target.push_back('\0');
    value.text = display;
    value.link = true;
    return value;
  }
  return value;
}

}  // namespace formengine
