// The field character layout: a field's converted text becomes the
// character control table, its characters are placed by the field's
// alignment and the placed run is written to the device in pieces of one
// width class. All lengths are 1/7200 inch; sizes are 1/10 point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "forms/engine/characters/char_ctl_table.h"
#include "forms/engine/result/error_context.h"
#include "forms/engine/layout/layout_settings.h"
#include "forms/engine/session/session_block.h"
#include "forms/platform/text_services.h"

namespace formengine {

// Alignment bits of a field.
inline constexpr uint8_t kAlignRight = 0x01;
inline constexpr uint8_t kAlignAuto = 0x02;
inline constexpr uint8_t kAlignCentre = 0x04;
inline constexpr uint8_t kAlignEqual = 0x08;
inline constexpr uint8_t kAlignJustify = 0x10;
inline constexpr uint8_t kAlignRectangle = 0x20;

// Overflow actions.
inline constexpr uint8_t kOverflowNothing = 0;
inline constexpr uint8_t kOverflowShrink = 1;
inline constexpr uint8_t kOverflowSubstitute = 2;
inline constexpr uint8_t kOverflowAlwaysShrink = 129;

// The run flags of a device write.
inline constexpr uint8_t kRunLast = 0x01;
inline constexpr uint8_t kRunFirst = 0x02;

// The attributes of the field being written that the layout reads and
// updates.
struct CharField {
  int32_t fld_x;
  int32_t fld_y;
  int32_t fld_width;
  int32_t fld_height;
  uint8_t fld_kind;          // 1 national, 2 alphanumeric
  uint8_t code_set;          // the text's code set (printplatform kCode*)
  uint32_t kanji_size;
  uint32_t kanji_pitch;
  int32_t kanji_rotation;
  uint8_t kanji_style;
  uint32_t ank_size;
  uint32_t ank_pitch;
  int32_t ank_rotation;
  uint8_t ank_style;
  uint8_t kanji_factor_on;
  uint16_t kanji_factor_w;
  uint16_t kanji_factor_h;
  uint8_t ank_factor_on;
  uint16_t ank_factor_w;
  uint16_t ank_factor_h;
  uint8_t scale_h;           // percent, 0 = 100
  uint8_t scale_v;
  uint8_t proportional;
  uint8_t align;             // kAlign*
  uint8_t overflow_action;   // kOverflow*
  uint8_t run_at_once;
  uint8_t web_gaiji;         // 1: web external characters, printed as their glyph images
  uint8_t rotation;          // quarter turns
  uint8_t rewriting;         // written again with its substitute characters
  int32_t last_start_x;
  uint8_t run_flags;         // kRun*
  // Emphasis and face choice of each class, passed on to the device.
  uint8_t kanji_emphasis;
  uint8_t ank_emphasis;
  uint8_t kanji_font_kind;
  uint8_t ank_font_kind;
  uint8_t colour;
  // Rectangle fields.
  int32_t rect_height;
  int32_t rect_width;
  int32_t line_pitch;
  int32_t margin_top;
  int32_t margin_bottom;
  int32_t margin_left;
  int32_t margin_right;
  int32_t ext_height_1;      // the heights an extending field may grow to
  int32_t ext_height_2;
  int32_t ext_used;          // out: the height used beyond the rectangle
  uint8_t rect_opts;         // 0x01 second height; 0x0C overflow mode
  uint8_t rect_break;        // kBreak*
  uint8_t line_valign;       // 2: characters at the top of their line
  uint8_t keep_breaks_opt;   // line-break characters are laid out
  uint8_t line_break[2];     // the line-break character (two bytes in UCS-2)
  uint8_t no_reduce_warn;    // a reduction that fits is no overflow
  uint8_t rect_line;         // a line of a rectangle field: turned with the rectangle
  // The lines and the hyperlink drawn after the characters.
  uint8_t line_flags;        // kLine*
  uint8_t line_colour;
  int32_t ox;                // the page origin, taken off every line position
  int32_t oy;
  const uint8_t* link_text;  // in the session's text code; null or empty for none
  uint32_t link_length;
};

// Bits of `line_flags`.
inline constexpr uint8_t kLineUnder = 0x01;
inline constexpr uint8_t kLineThickUnder = 0x02;
inline constexpr uint8_t kLineStrike = 0x04;
inline constexpr uint8_t kLineDoubleStrike = 0x08;
inline constexpr uint8_t kLineStrikeColour = 0x10;
inline constexpr uint8_t kLineStrikeField = 0x40;
inline constexpr uint8_t kLineDoubleStrikeField = 0x80;

// Line-breaking options of a rectangle field.
inline constexpr uint8_t kBreakWordWrap = 0x80;
inline constexpr uint8_t kBreakHanging = 0x20;
inline constexpr uint8_t kBreakLineHead = 0x10;
inline constexpr uint8_t kBreakLineEnd = 0x08;
inline constexpr uint8_t kBreakJustify = 0x04;
inline constexpr uint8_t kRectSecondHeight = 0x01;
inline constexpr uint8_t kRectReduce = 0x04;
inline constexpr uint8_t kRectExtend = 0x08;
inline constexpr uint8_t kRectModes = 0x0C;

inline constexpr uint32_t kOverflowWarning = result_code("6D", 0x30B0);

// Allocates the session's character control table for `count` characters.
int32_t zqfchr000_getcharctltbl(ZqErrCtx* ctx, Ditbl* ditbl, uint32_t count);
// Fills the character control table with the field's text and its character classes.
CharCtlTbl* zqfchr001_setcharctltbl(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, const uint8_t* text,
                                    uint32_t length);
// 0, -1, or 1: the field must be written again with its substitutes.
int32_t zqfchr100_devwrtmain(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table);
// A field's text built and written, and written again in its substitute
// characters when it asks for them: as many as the field's length in the
// record gives (`field_length`; 0: the text's length).
int32_t write_field_text(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, const uint8_t* text, uint32_t length,
                         uint32_t field_length = 0);
// Writes the table's current run at its place, with its lines and link.
int32_t zqfchr300_write(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table);
// Writes the run's characters as pieces of the mode's height (0 by class, 1 each glyph).
int32_t zqfchr310_detawrite(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table, int mode);
// Takes the characters' metrics from the device (web external characters: from their images).
int32_t zqfchr003_charinfo(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table);
// Narrows the pitches of a run wider than the field until it fits (automatic pitch).
int32_t zqfchr103_auto(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table);

// The lines and hyperlink of a written run (`field_lines.cc`): the run's
// extent without the blanks and cell parts that show no ink (-1 for a run
// of blanks only that begins a line), its strike-out lines, its underline
// and its link area. The line writers' results do not decide the write's.
int32_t zqfchr201_strendpos(const Ditbl* ditbl, const CharField& field, const CharCtlTbl& table, int32_t* start,
                            int32_t* end);
// Draws the run's strike-out lines (single or double, over the run or the field).
int32_t zqfchr200_strikeout(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& field, const CharCtlTbl& table);
// Draws the run's underline (thin or thick).
int32_t zqfchr202_underline(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& field, CharCtlTbl* table);
// Gives the run's area as a link to its address (PDF and XLSX only).
int32_t zqfchr220_hyperlink(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& field, const CharCtlTbl& table);
// All three after a run was written.
void draw_field_lines(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& field, CharCtlTbl* table);
// The length of the UTF-8 text cut to at most `limit` bytes after its
// last whole character.
size_t utf8_cut(const std::string& text, size_t limit);
// Whether a piece of the field is centred in its cell.
bool piece_centred(const Ditbl* ditbl, const CharField& field);

// The end of the table's current run, within its entries.
inline uint32_t run_end(const CharCtlTbl& table) {
  const uint64_t end = static_cast<uint64_t>(table.run_start) + table.run_count;
  return end > table.char_count ? table.char_count : static_cast<uint32_t>(end);
}
// The class bits of entry i, 0 past the table.
inline uint8_t class_at(const CharCtlTbl& table, uint32_t i) { return i < table.char_count ? table.entries[i].cls : 0; }
// Whether the code set is UCS-2 (either byte order).
inline bool ucs2_code_set(uint8_t code_set) {
  return code_set == printplatform::kCodeUcs2Big || code_set == printplatform::kCodeUcs2Little;
}

// The session's work table: a copy of `table`, the work table grown to
// its characters first. Freed with the session.
int32_t copy_to_work_table(ZqErrCtx* ctx, Ditbl* ditbl, const CharCtlTbl& table);
// Frees the session's work table.
void free_work_table(Ditbl* ditbl);

// The pieces the placement is made of.
// Sets the table's pitches and sizes from the field and the device.
void set_metrics(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table);
// The dot correction of full-width characters at the device's resolution (0: none).
uint32_t dot_correction(const Ditbl* ditbl, const CharField& field, const CharCtlTbl& table);
// Spreads the dot correction `d` over the run's full-width entries.
void apply_dot_correction(CharCtlTbl* table, uint32_t d);
// Fill mode 0: widths by class; mode 1: each glyph's width.
void left_fill(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table, int mode);
// Places the run from the field's right end (fill modes as the left fill's).
void right_fill(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table, int mode);
// The width of the table's current run: by advances, or by glyph widths.
uint32_t run_width(const CharCtlTbl& table, bool glyph_widths);
// Whether the current run is wider than the space the field gives it.
bool overflows(const Ditbl* ditbl, const CharField& field, const CharCtlTbl& table);
// Centres the run in the field.
void place_centre(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table);
// Spreads the characters at equal steps over the field.
void place_equal(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table);
// Justifies the run over the field by widening the gaps.
void place_justify(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table);
// Sets the point the run is turned about (the field's rectangle or its corner by rotation).
void rotation_reference(const CharField& field, CharCtlTbl* table);
// The top of a piece of the mode's character height in the field's cell.
int32_t char_piece_top(const Ditbl* ditbl, const CharField& field, const CharCtlTbl& table, int mode);
// The offset of the current entry's glyph in its cell.
int32_t char_cell_offset(const CharCtlTbl& table);
// The two bytes of an entry's code as one number, read in the field's byte
// order (low byte first in little-endian UCS-2).
uint32_t two_byte_code(const CharField& field, const CharCtlEntry& e);

// Word wrap of the table's current line: true when its end moved back
// to just after the blank before the word it would cut.
bool word_wrap(CharCtlTbl* table);
// Justifies the current line without its trailing blanks.
void justify_trimmed(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table);
// Line-end rules of a rectangle field's current line, the break just after it taken with it.
int32_t zqfchr113_rectHyphenation(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& field, CharCtlTbl* table, int mode);
// Lays out and writes a rectangle field: 0, -1, or 1 when a text beyond its
// lines is to be written again in the field's substitute characters.
int32_t zqfchr107_rectfld(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table);
// The line-breaking classes of a rectangle field's entries.
void mark_break_classes(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table);
// Builds a line-breaking table from a string of the output code (blanks
// left out).
void build_kinsoku_table(const Ditbl* ditbl, KinsokuTbl* table, uint32_t capacity, const uint8_t* text,
                         uint32_t length, uint8_t code_set);
// The same from a string of the system code, each character converted to
// the output code first when the table belongs to a session (one that the
// output code has no form for is left out).
void build_system_kinsoku_table(Ditbl* ditbl, KinsokuTbl* table, uint32_t capacity, const char* text,
                                uint32_t length, uint8_t code_set);
// The hanging and compressible punctuation tables.
void default_kinsoku_tables(Ditbl* ditbl, uint8_t code_set);
// The line-breaking tables of a session, in its output code: mode 0 the
// hanging and compressible tables, 1 the form's line-head and line-end
// tables, 2 those of the printer information (HYPHTOP, HYPHEND; built
// only when given). Always 0: a character without a form in the output
// code is left out of its table.
int32_t Zqccm_SetKinsokuTables(ZqErrCtx* ctx, Zelct* session, int32_t mode);
// The code set the session's text reaches the layout in (printplatform
// kCode*).
uint8_t layout_code_set(const Zelct* session);

// Reports a failure of the layout under its source.
void layout_trace(ZqErrCtx* ctx, int32_t line, const char* routine, const char* called, uint32_t value = 0);

}  // namespace formengine
