#include "forms/engine/editing/char_attributes.h"

#include "forms/engine/editing/field_value.h"

namespace formengine {
namespace {

uint8_t char_class(const CharAttributeSource& s) {
  if (s.xlsx_cell) return kClassBoth;
  if (s.kind == kFieldNumeric) return s.numeric_text ? kClassBoth : kClassHalfOnly;
  if (s.kind == kFieldNational) return s.session_kind >= 3 && s.session_kind <= 6 ? kClassBoth : kClassFullOnly;
  return kClassBoth;
}

uint16_t size_of(uint16_t item, uint16_t form) { return item != 0 ? item : form != 0 ? form : kDefaultCharSize; }

}  // namespace

CharAttributes char_attributes(const CharAttributeSource& s) {
  CharAttributes a;
  a.char_class = char_class(s);
  a.full_size = size_of(s.item_full_size, s.form_full_size);
  a.half_size = size_of(s.item_half_size, s.form_half_size);
  if (s.character_grid) {
    a.full_pitch = 1164;
    a.half_pitch = 582;
  } else if (s.item_full_pitch != 0 || s.item_half_pitch != 0) {
    a.full_pitch = 2u * s.item_full_pitch;
    a.half_pitch = s.item_half_pitch;
  } else if (s.item_full_size != 0 || s.item_half_size != 0) {
    a.full_pitch = 10u * s.item_full_size;
    a.half_pitch = 5u * s.item_half_size;
    a.derived_pitch = true;
  } else if (s.form_full_pitch != 0 || s.form_half_pitch != 0) {
    a.full_pitch = s.form_full_pitch;
    a.half_pitch = s.form_half_pitch;
  } else {
    a.full_pitch = s.line_printer_short ? 1200 : 1440;
    a.half_pitch = s.line_printer_short ? 600 : 720;
    if (s.col_pitch != 720 && s.col_pitch != 0) {
      // The column pitch of the form scales both; full width is two columns.
      a.half_pitch = a.half_pitch * s.col_pitch / 720;
      a.full_pitch = 2 * a.half_pitch;
    }
  }
  return a;
}

}  // namespace formengine
