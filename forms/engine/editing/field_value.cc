// The value of a field: the routine of its data kind, then the fixed-width
// alignment or the trimming of its trim mode.
#include "forms/engine/editing/field_value.h"

#include "forms/engine/editing/date_pictures.h"
#include "forms/engine/editing/text_values.h"

namespace formengine {
namespace {

bool all_of(std::string_view data, char c) { return !data.empty() && data.find_first_not_of(c) == std::string_view::npos; }

// The blanks a date picture field keeps when its value is no date: the
// width of the last day of 1999 edited by the same picture.
std::string date_blanks(const FieldDescription& field) {
  CalendarDate sample;
  parse_date("19991231", false, &sample);
  std::string edited;
  edit_date_picture(field.item_text, sample, field.session_kind, &edited);
  return std::string(edited.size(), ' ');
}

PreparedValue numeric_bytes(const FieldDescription& field, ValueState& state) {
  PreparedValue value;
  if (field.edit_picture_out) {
    value.text = field.date_picture ? std::string(field.item_text) : edit_picture(field.numeric, field.data.size());
    return value;
  }
  std::string data(field.data);
  if (all_zero_bytes(data) && field.initial_mode) data = converted(field, field.initial_value);
  if (data.empty() || all_of(data, ' ')) {
    if (state.all_blank_control) return routine_result(1, " ");
    if (state.fixed_width) return routine_result(0, std::string(field.data.size(), ' '));
    return routine_result(kValueNothing);
  }
  if (field.blank_when_zero && all_of(data, '0')) {
    if (!state.fixed_width) return routine_result(kValueNothing);
    return routine_result(0, std::string(data.size(), ' '));
  }
  if (field.xlsx_cell && !field.date_picture) {
    value.cell_text = !cell_number(data, field.numeric.decimals, field.ebcdic, &value.text);
    return value;
  }
  if (field.date_picture) {
    CalendarDate date;
    if (parse_date(data, true, &date) != DateData::kValid) {
      if (!state.fixed_width) return routine_result(kValueNothing);
      value.text = date_blanks(field);
      return value;
    }
    if (!edit_date_picture(field.item_text, date, field.session_kind, &value.text)) value.text = data;
    value.text = converted(field, value.text);
    return value;
  }
  const EditedValue edited = edit_numeric(field.numeric, data, field.ebcdic);
  value.text = converted(field, edited.text);
  value.negative = edited.negative;
  return value;
}

// UCS-2 units of the Latin-1 range as bytes; false for any other unit.
bool narrowed(std::string_view units, bool little, std::string* out) {
  out->clear();
  for (size_t at = 0; at + 1 < units.size(); at += 2) {
    const char low = units[little ? at : at + 1], high = units[little ? at + 1 : at];
    if (high != 0) return false;
    out->push_back(low);
  }
  return true;
}

std::string widened(std::string_view bytes, bool little) {
  std::string out;
  for (char c : bytes) {
    out.push_back(little ? c : '\0');
    out.push_back(little ? '\0' : c);
  }
  return out;
}

// Numeric data of a UCS-2 session is edited as bytes and widened again
// before its conversion; data that is no byte text prints as it is.
PreparedValue numeric_value(const FieldDescription& field, ValueState& state) {
  if (field.ucs2_data == 0) return numeric_bytes(field, state);
  const bool little = field.ucs2_data == 1;
  std::string bytes;
  if (!narrowed(field.data, little, &bytes)) return routine_result(0, converted(field, field.data));
  FieldDescription narrow = field;
  narrow.data = bytes;
  narrow.to_output = [&](std::string_view text) { return converted(field, widened(text, little)); };
  return numeric_bytes(narrow, state);
}

PreparedValue job_value(const FieldDescription& field, ValueState& state) {
  PreparedValue value;
  if (field.edit_picture_out) {
    value.text = std::string(field.item_text);
    return value;
  }
  std::string text;
  if (field.xlsx_cell && field.kind == kFieldJobDate) {
    edit_date_picture("YYYYMMDD", state.date, field.session_kind, &text);
  } else if (field.xlsx_cell && field.kind == kFieldJobTime) {
    text = edit_time_picture("HHMMSS", state.hour, state.minute, state.second);
  } else if (field.kind == kFieldJobDate) {
    if (!edit_date_picture(field.item_text, state.date, field.session_kind, &text)) return routine_result(kValueNothing);
  } else if (field.kind == kFieldJobTime) {
    text = edit_time_picture(field.item_text, state.hour, state.minute, state.second);
  } else {
    const uint32_t number = take_numbering(state);
    text = field.item_text.find('#') != std::string_view::npos ? edit_digit_picture(field.item_text, number)
                                                               : std::to_string(number);
  }
  value.text = converted(field, text);
  return value;
}

PreparedValue run_routine(const FieldDescription& field, ValueState& state) {
  if (field.link && field.unicode_link && !field.xlsx_cell) return unicode_link_value(field);
  if (field.link) return link_value(field, state);
  switch (field.kind) {
    case kFieldNumeric: return numeric_value(field, state);
    case kFieldMixed: return mixed_value(field, state);
    case kFieldJobDate: case kFieldJobTime: case kFieldNumbering: return job_value(field, state);
    default: return character_value(field, state);
  }
}

// Fixed width: a mixed field moves its trailing blanks to the front, a
// numeric one its leading blanks behind.
void align(const FieldDescription& field, std::string& text) {
  if (field.trim_mode != kTrimAlign) return;
  if (field.kind == kFieldMixed) {
    const std::string kept = without_trailing_blanks(text);
    text = std::string(text.size() - kept.size(), ' ') + kept;
  } else if (field.kind == kFieldNumeric && !field.picture_trim) {
    const size_t first = text.find_first_not_of(' ');
    const size_t blanks = first == std::string::npos ? text.size() : first;
    text = text.substr(blanks) + std::string(blanks, ' ');
  }
}

}  // namespace

uint32_t take_numbering(ValueState& state) {
  if (!state.numbering_used) {
    state.numbering_value = state.numbering++;
    state.numbering_used = true;
  }
  return state.numbering_value;
}

void end_of_write(ValueState& state) { state.numbering_used = false; }

PreparedValue prepare_value(const FieldDescription& field, ValueState& state) {
  PreparedValue value = run_routine(field, state);
  if (value.result < 0) return value;
  std::string& text = value.text;
  if (state.fixed_width) {
    align(field, text);
  } else if (field.trim_mode != kTrimNone && !field.untrimmed_output) {
    const bool keep_length = field.kind == kFieldMixed && field.trim_mode == kTrimRight && field.right_aligned_device;
    if (!keep_length) {
      text = without_trailing_blanks(text);
      if (field.trim_mode != kTrimRight && !field.keep_leading_blanks) {
        const size_t first = text.find_first_not_of(' ');
        text = first == std::string::npos ? std::string() : text.substr(first);
      }
    }
    if (text.empty()) return routine_result(kValueNothing, {}, value.failure);
  }
  value.result = static_cast<int32_t>(text.size());
  return value;
}

bool cell_number(std::string_view data, uint8_t decimals, bool ebcdic, std::string* out) {
  std::string digits;
  bool negative = false;
  if (!decode_zoned(data, ebcdic, &digits, &negative)) {
    *out = std::string(data);
    return false;
  }
  if (all_of(data, '0')) {
    *out = std::string(1, data[0]);
    return true;
  }
  const size_t fraction = std::min<size_t>(decimals, digits.size());
  std::string integer = digits.substr(0, digits.size() - fraction);
  const size_t first = integer.find_first_not_of('0');
  integer = first == std::string::npos ? "0" : integer.substr(first);
  *out = (negative ? "-" : "") + integer;
  if (fraction > 0) *out += "." + digits.substr(digits.size() - fraction);
  return true;
}

std::string without_backslash_bytes(std::string_view text, int32_t byte_order) {
  const std::string escape = byte_order == 6 ? std::string("\xFF\xA3\xFF\xA5") : std::string("\xFF\xA2\xA5\xFF");
  std::string out;
  for (char c : text) {
    if (c == '\x5C') out += escape;
    else out.push_back(c);
  }
  return out;
}

}  // namespace formengine
