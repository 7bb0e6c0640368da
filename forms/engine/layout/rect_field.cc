// Rectangle fields: the text broken into lines by the line-head and
// line-end rules, hanging and compressed punctuation and word wrap, and
// reduced by pitch and size trials when it does not fit.
#include <algorithm>

#include "forms/engine/layout/char_field.h"
#include "forms/engine/layout/field_limits_calls.h"
#include "forms/engine/layout/rect_lines.h"

namespace formengine {
namespace {

bool extending(const CharField& f) { return (f.rect_opts & kRectExtend) != 0; }

// Either the field's own option or the session's setting selects the second height.
bool second_height(const Ditbl* ditbl, const CharField& f) {
  return (f.rect_opts & kRectSecondHeight) != 0 || ditbl->layout.ext_setting == 1;
}

// The height the lines are laid out in: an extending field's extension
// height.
int32_t layout_height(const Ditbl* ditbl, const CharField& f) {
  if (!extending(f)) return f.rect_height;
  return second_height(ditbl, f) ? f.ext_height_2 : f.ext_height_1;
}

void rect_overflow(ZqErrCtx* ctx, Ditbl* ditbl) {
  ++ditbl->layout.overflow_count;
  OverflowList& list = ditbl->field_limits.overflow;
  // list.current means something only while the list holds items; without one the warning is still
  // recorded for the record's end.
  overflow_flag(ditbl, list.count > 0 ? &list.items[list.current] : nullptr, true);
  if (ditbl->layout.overflow_error != 0) {
    set_error(ctx, result_code("6D", 0x30B1), "zqfchr107_rectfld");
    layout_trace(ctx, __LINE__, "zqfchr107_rectfld", "zqfchr107_rectfld");
  }
}

}  // namespace

// Gives the origin, usable width and number of whole lines inside the margins. A height of 100
// with margins of 5 and 5 and a pitch of 20 gives 90 / 20 = 4 lines. Without usable room or a
// positive pitch, lines stays 0, which callers must treat as no space.
RectLines rect_geometry(const Ditbl* ditbl, const CharField& f, const CharCtlTbl& table) {
  RectLines r{table.rot_x + f.margin_left, table.rot_y + f.margin_top, 0, 0};
  const int64_t height = static_cast<int64_t>(layout_height(ditbl, f)) - f.margin_top - f.margin_bottom;
  const int64_t width = static_cast<int64_t>(f.rect_width) - f.margin_left - f.margin_right;
  if (f.line_pitch <= 0 || height <= 0 || width <= 0) return r;
  r.avail = static_cast<uint32_t>(width);
  r.lines = static_cast<uint32_t>(height / f.line_pitch);
  return r;
}

// Trial layout that writes nothing: it returns how many characters the lines take and stores the
// number of lines in used. A result below char_count means the text does not fit.
uint32_t lay_lines(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& f, CharCtlTbl* t, const RectLines& r,
                   uint32_t* used) {
  uint32_t pos = 0;
  *used = 0;
  for (uint32_t line = 0; line < r.lines && pos < t->char_count; ++line) {
    t->run_start = pos;
    t->run_count = t->char_count - pos;
    t->avail = r.avail;
    t->cur_x = r.left;
    t->dot_corrected = 0;
    left_fill(ditbl, f, t, 0);
    // When a line needs the dot correction while it is still undecided, it is switched on and the
    // layout starts again from the first line, so that all lines are measured alike. The value 1
    // then keeps this branch from being taken again.
    if (t->dot_corrected != 0 && ditbl->device.dot_correction == 0) {
      ditbl->device.dot_correction = 1;
      return lay_lines(ctx, ditbl, f, t, r, used);
    }
    if (t->run_count == 0) break;   // not even one character fits
    // Mode 0 lets the line-end rules find the break without narrowing any advance. They include
    // word wrap themselves, so the plain word wrap runs only when there are no tables.
    if (t->kinsoku_tables != 0) zqfchr113_rectHyphenation(ctx, ditbl, f, t, 0);
    else if ((f.rect_break & kBreakWordWrap) != 0) word_wrap(t);
    pos += t->run_count;
    ++*used;
  }
  return pos;
}

// Tries the layout first, settles extension, substitutes or reduction, and only then writes line
// by line. A result of 1 asks the caller to write the field again in substitutes; nothing has been
// written by then.
int32_t zqfchr107_rectfld(ZqErrCtx* ctx, Ditbl* ditbl, CharField* f, CharCtlTbl* t) {
  RectLines r = rect_geometry(ditbl, *f, *t);
  if (r.lines == 0) {
    if (t->char_count > 0) rect_overflow(ctx, ditbl);
    return 0;
  }
  uint32_t used = 0;
  bool reduced = false;
  bool failed = false;
  // The field decides an undecided correction for itself.
  const uint8_t dot_mode = ditbl->device.dot_correction;
  // The destructor puts the session's correction mode back on every return, so one field's
  // decision does not reach the next.
  struct Restore {
    Ditbl* ditbl;
    uint8_t mode;
    ~Restore() { ditbl->device.dot_correction = mode; }
  } restore{ditbl, dot_mode};
  LayoutSettings& layout = ditbl->layout;
  const uint8_t mode = f->rect_opts & kRectModes;
  f->ext_used = 0;
  if (lay_lines(ctx, ditbl, *f, t, r, &used) >= t->char_count) {
    // The height used beyond the rectangle goes back to the caller.
    const int64_t height = static_cast<int64_t>(used) * f->line_pitch + f->margin_top + f->margin_bottom;
    // Six lines at a pitch of 240 without margins use 1440; in a rectangle 1200 high, ext_used
    // becomes 240.
    if (height > f->rect_height) f->ext_used = static_cast<int32_t>(height - f->rect_height);
    if (extending(*f) && height > f->ext_height_1)
      layout.ext_max = std::max(layout.ext_max, static_cast<int32_t>(height - f->ext_height_1));
  } else {
    if (extending(*f)) {
      // Text that does not fit uses the whole extension height, and a field with all mode bits set
      // counts on the second one.
      const int32_t grown = mode == kRectModes || second_height(ditbl, *f) ? f->ext_height_2 : f->ext_height_1;
      f->ext_used = std::max(grown - f->rect_height, 0);
    }
    // A field that can only extend either asks for the extension through the flag or, if the
    // session does not extend, raises the prepared error code.
    if (mode == kRectExtend) {
      if (layout.ext_setting == 1) {
        layout.ext_flag = 1;
      } else if (layout.ext_error_code != 0) {
        set_error(ctx, layout.ext_error_code, "zqfchr107_rectfld");
        layout_trace(ctx, __LINE__, "zqfchr107_rectfld", "zqfchr107_rectfld");
        failed = true;
      }
    }
    // A field that neither extends nor reduces and asks for substitutes is
    // written again in them, once.
    const bool may_go_on = layout.ext_pending == 0 && layout.page_skipped == 0;
    // The rewriting test stops the substitutes from asking for substitutes again when they do not
    // fit either.
    if (mode == 0 && f->overflow_action == kOverflowSubstitute && f->rewriting == 0 && may_go_on && !failed) {
      rect_overflow(ctx, ditbl);
      return 1;
    }
    if ((mode == kRectReduce || mode == kRectModes) && may_go_on) {
      if (zqfchr800_rectRdct(ctx, ditbl, f, t, dot_mode) != 0) {
        layout_trace(ctx, __LINE__, "zqfchr107_rectfld", "zqfchr800_rectRdct");
        failed = true;
      }
      reduced = true;
      // The reduction works on the field itself, so the number of lines and the width are worked
      // out again before writing.
      r = rect_geometry(ditbl, *f, *t);
    }
  }
  // A correction the trial did not need is fixed as off, so that the writing pass measures as the
  // trial did.
  if (ditbl->device.dot_correction == 0) ditbl->device.dot_correction = 2;
  // A pending extension or a skipped page ends the field here.
  if (layout.ext_pending != 0 || layout.page_skipped != 0) return failed ? -1 : 0;
  const uint8_t centre = ditbl->layout.centre_chars;
  uint32_t pos = 0;
  for (uint32_t line = 0; line < r.lines && pos < t->char_count; ++line) {
    t->run_start = pos;
    t->run_count = t->char_count - pos;
    t->avail = r.avail;
    t->cur_x = r.left;
    t->cur_y = r.top + static_cast<int32_t>(line) * f->line_pitch;
    left_fill(ditbl, *f, t, 0);
    if (t->run_count == 0) break;
    // These values are saved per line and put back after the write, so that changes made for one
    // line do not carry into the next.
    const uint8_t cell_left = t->cell_left;
    const uint32_t kanji_pitch = t->kanji_pitch;
    const uint32_t ank_pitch = t->ank_pitch;
    if (t->kinsoku_tables != 0) zqfchr113_rectHyphenation(ctx, ditbl, *f, t, 1);
    else if ((f->rect_break & kBreakWordWrap) != 0 && word_wrap(t) &&
             ((f->rect_break & kBreakJustify) != 0 || ditbl->layout.justify_wrapped != 0))
      justify_trimmed(ditbl, *f, t);
    // The position moves on by taken, while only written characters are output. With
    // justification, two letters, two blanks and a line break give taken 5 and written 2.
    const uint32_t taken = t->run_count;
    // A line break ends the line without being written.
    uint32_t written = taken;
    if (t->keep_breaks == 0 && (class_at(*t, pos + written - 1) & kCharLineBreak) != 0) --written;
    if ((f->rect_break & kBreakJustify) != 0 || ditbl->layout.justify_wrapped != 0)
      while (written > 0 && (class_at(*t, pos + written - 1) & kCharBlank) != 0) --written;
    ditbl->layout.centre_chars = 0;
    // The line is written through a copy of the field that is one line pitch high, without the
    // rectangle alignment, so the field's own position and height stay intact for the following
    // lines.
    CharField line_field = *f;
    line_field.align = static_cast<uint8_t>(f->align & ~kAlignRectangle);
    line_field.fld_x = r.left;
    line_field.fld_y = t->cur_y;
    line_field.fld_height = f->line_pitch;
    line_field.rect_line = 1;
    if (f->line_valign == 2) t->orient = kOrientHorizontal1;
    t->run_count = written;
    // A line holding only a line break writes nothing but still takes up its height, because cur_y
    // follows the line number.
    const int32_t result = written > 0 ? zqfchr300_write(ctx, ditbl, &line_field, t) : 0;
    // Each line of the rectangle carries the field's lines of its own.
    if (result == 0 && written > 0) draw_field_lines(ctx, ditbl, line_field, t);
    // Restored before the result is tested, so that a failed write also leaves the session's
    // centring as it was.
    ditbl->layout.centre_chars = centre;
    t->cell_left = cell_left;
    t->kanji_pitch = kanji_pitch;
    t->ank_pitch = ank_pitch;
    if (result != 0) {
      layout_trace(ctx, __LINE__, "zqfchr107_rectfld", "zqfchr300_write");
      return -1;
    }
    pos += taken;
  }
  // The substitutes' own overflow was reported with the text's.
  if (f->rewriting == 0 && (pos < t->char_count || (reduced && f->no_reduce_warn == 0))) rect_overflow(ctx, ditbl);
  // A scale of 0 means none is set, so the field does not carry a reduced scale into its next use.
  f->scale_h = f->scale_v = 0;
  return 0;
}

}  // namespace formengine
