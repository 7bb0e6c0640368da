// The value routines of character, mixed and link fields.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "forms/engine/editing/field_value.h"

namespace formengine {

// A value of a routine's result, with its text or the routine that failed.
inline PreparedValue routine_result(int32_t result, std::string text = {}, std::string failure = {}) {
  PreparedValue value;
  value.result = result;
  value.text = std::move(text);
  value.failure = std::move(failure);
  return value;
}

// The text of a field converted to the output code.
std::string converted(const FieldDescription& field, std::string_view text);
// `text` without its trailing blanks.
std::string without_trailing_blanks(std::string_view text);
// True when every byte of `data` is zero (also for none).
bool all_zero_bytes(std::string_view data);

// A character field's text (initial value for zero data): trimmed, postal or month-name laid out.
PreparedValue character_value(const FieldDescription& field, ValueState& state);
// A mixed field's text (a constant's table entry when it has table texts), postal laid out.
PreparedValue mixed_value(const FieldDescription& field, ValueState& state);
// A link field's text: the part before "@[link=" displayed, its target kept in the state.
PreparedValue link_value(const FieldDescription& field, ValueState& state);
// A Unicode link field's text, converted; nothing for empty or all-zero data.
PreparedValue unicode_link_value(const FieldDescription& field);

// The separator after the third character of a postal code of at least
// four digits, blanks and zero bytes; other values unchanged.
std::string postal_code(std::string_view value, std::string_view separator);
// A YYYYMMDD value of digits and blanks by the date format 1 to 4.
std::string month_name_date(std::string_view value, uint8_t format, char separator, bool day_without_zero);

}  // namespace formengine
