// The print-control area at the end of a text field's data: its length
// by the current form's print code, its characters read into the
// session's field marks, the field's data without it.
#include "forms/engine/conversion/record_conversion.h"
#include "forms/engine/records/control_chars.h"
#include "forms/engine/records/control_records.h"
#include "forms/engine/records/records.h"

namespace formengine {
namespace {

// The area's characters as single bytes of the system code: a UCS-2
// session's units below 0x80 as they are, the others no mark; a data code
// other than the system code converted, when that keeps one byte a
// character.
std::string area_text(Zelct* s, std::string_view area, size_t unit) {
  std::string text;
  if (unit == 2) {
    const bool little = s->ucs2_little_endian == 1;
    for (size_t i = 0; i + 1 < area.size(); i += 2) {
      const auto b0 = static_cast<uint8_t>(area[i]), b1 = static_cast<uint8_t>(area[i + 1]);
      const uint16_t u = little ? static_cast<uint16_t>(b0 | b1 << 8) : static_cast<uint16_t>(b0 << 8 | b1);
      text.push_back(u < 0x80 ? static_cast<char>(u) : ' ');
    }
    return text;
  }
  text.assign(area);
  if (s->codes.record_out.from == s->codes.system_out.from) return text;
  uint8_t converted[32];
  size_t produced = 0;
  if (control_to_system(s, reinterpret_cast<const uint8_t*>(area.data()), area.size(), converted, sizeof converted,
                        &produced) &&
      produced == area.size())
    text.assign(reinterpret_cast<const char*>(converted), produced);
  return text;
}

}  // namespace

int control_area_size(const Zelct* s) {
  const auto* c = static_cast<const form_model::PMedConst*>(s->current_form);
  return c != nullptr ? area_size(c->print_code) : 0;
}

std::string_view take_control_area(Zelct* s, std::string_view data) {
  RecordState& r = s->records;
  r.fld_mark = 0;
  r.fld_fill = r.fld_line = r.fld_line_ext = r.fld_style = 0;
  const int size = control_area_size(s);
  const size_t unit = s->code_type == kKindUnicode ? 2 : 1;
  const size_t bytes = static_cast<size_t>(size) * unit;
  if (size == 0 || data.size() < bytes) return data;
  const std::string area = area_text(s, data.substr(data.size() - bytes), unit);
  // No attribute of the loaded item gives the style the form would choose
  // for a style position that names none: that style is 0.
  FieldMarks m = read_control_chars(area, size, false, 0, false);
  if (suppression_mark(area, size) == 1) m.mark = 1;
  r.fld_mark = m.mark;
  r.fld_fill = m.fill;
  r.fld_line = m.line;
  r.fld_line_ext = m.line_ext;
  r.fld_style = m.style;
  return data.substr(0, data.size() - bytes);
}

}  // namespace formengine
