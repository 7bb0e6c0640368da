// The print-control characters a field may carry at the end of its data:
// an area of 8, 5 or 3 characters giving the field's mark, fill
// character, line kind and print style, and the suppression mark.
#pragma once

#include <cstdint>
#include <string_view>

namespace formengine {

// Field flags that choose the area.
inline constexpr uint8_t kAreaEightFlag = 0x02;
inline constexpr uint8_t kAreaTableFlag = 0x04;
inline constexpr uint8_t kAreaShortFlag = 0x10;
inline constexpr uint8_t kAreaThreeFlag = 0x20;
inline constexpr uint8_t kAreaFiveFlag = 0x40;

struct FieldMarks {
  uint16_t mark = 0;       // 1: the field is not printed
  uint8_t fill = 0;
  uint8_t line = 0;
  uint8_t line_ext = 0;
  uint8_t style = 0;
};

// 8, 5, 3 or 0 (no area) by the field's flags (the form's print code): 8
// for 0x02 without 0x10 and without 0x04 (with it the marks come from the
// record's attribute table), 5 for 0x10 with 0x40, 3 for 0x10 with 0x20.
int area_size(uint8_t field_flags);
// The marks of an area (`area` holds its characters, already in the
// session's code). `form_style` is the style of the field's attributes,
// taken when the style character names none (not in read mode);
// `attribute_record`: the session has a character attribute record.
FieldMarks read_control_chars(std::string_view area, int size, bool read_mode, uint8_t form_style,
                              bool attribute_record);
// The style of the form's attribute value.
uint8_t attribute_style(uint32_t value);
// The suppression mark of an area: 1 when its character is "X", else 0
// (also for an area without one).
uint16_t suppression_mark(std::string_view area, int size);

}  // namespace formengine
