// The drawing commands of a form's figures and field emphasis: the line
// record (code 34) of a straight line, the box record (35) of a shape, the
// dash records (40, 41) a dashed line needs first, and the shade boxes of
// an emphasis code. Positions are 1/7200 inch of the page.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/engine/form_model/medium_model.h"
#include "forms/engine/pdf/pdf_drawing.h"
#include "forms/engine/session/session_block.h"
#include "forms/engine/positions.h"

namespace formengine {

inline constexpr uint8_t kCodeLine = 34;
inline constexpr uint8_t kCodeBox = 35;
inline constexpr uint8_t kCodeDash = 40;
inline constexpr uint8_t kCodeDashDot = 41;

// What of a figure the form model holds beside its line style and
// colours (the meaning of these bytes is the form model's own):
// - flags (152) bits 0 and 1: the line end kind plus 1, 0 the default;
// - style values (132 on): style 8 its pattern value at 132; style 15 the
//   number of its custom values at 132 and the six values from 134;
// - shape flags (130) bits 0 to 3: the corners taken from the figure,
//   bit 4: a custom fill by density, whose density code (232 to 247) is
//   the low byte of the first of the three values (160);
// - shape code (128): the box kind 1 to 16 of a shape.
inline constexpr uint8_t kShapeCustomFill = 0x10;

// The colour index of a colour word, the form's default word when the
// figure gives none.
uint8_t figure_colour(uint16_t word, uint16_t form_default);
// The drawing pattern of a box's fill byte, the form's default byte when
// the figure's names none; 10 (solid) when neither does.
uint8_t fill_of(uint8_t figure_fill, uint8_t form_default);
// The device's line kind of a form's line style.
uint8_t line_kind(uint8_t style);

// Where figures are drawn: the device's type and printer class, and the
// form whose defaults they take.
struct FigureTarget {
  uint8_t device_type;
  uint8_t prt_class;
  const form_model::PMedConst* form;
};
// The session's device type, printer class and current form.
FigureTarget figure_target(const Zelct* s);

// The line attributes of a figure on the target.
PdfLineStyle figure_line_style(const FigureTarget& to, const form_model::PMedFigure& f);
// The records of a figure: the dash record its style needs, then the line
// or the box (`outline` false: the box's fill alone, without its border;
// true: the border alone). `top` is added to the vertical positions, which
// the device then moves (`device_y`).
void figure_records(const FigureTarget& to, const form_model::PMedFigure& f, int32_t top, bool outline,
                    std::vector<uint8_t>* out);
// A vertical position as the device takes it: 5 units up except on the
// LW, PDF and XLSX stream devices; 0 stays 0.
int32_t device_y(uint8_t device_type, int32_t y);

// The shade boxes of an emphasis code over a field's area (x1, y1, x2,
// y2): none, one or two box records.
void emphasis_records(const char code[2], const int32_t area[4], std::vector<uint8_t>* out);
// The shade colour of the code's first character and the shading level of
// its second; -1 when the character gives none.
// The shade colour of a code's first character ('0', '1' to '9', letters).
int32_t emphasis_colour(char c);
// The shading level of a code's second character ('A' 247 down to 'Q'); -1 for another.
int32_t emphasis_level(char c);

}  // namespace formengine
