// The write of a placed run: cut into pieces of one width class, escape
// kind and reduction, each placed in the field's cell, turned with the
// field and handed to the device (a user-defined character as its image);
// and the rotation reference of a field.
#include <vector>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/layout/char_device.h"
#include "forms/engine/layout/char_field.h"
#include "forms/engine/layout/glyph_images.h"
#include "forms/engine/layout/short_room.h"
#include "forms/engine/positions.h"

namespace formengine {
namespace {

// Writes a run of table entries to the output device and moves the field on to the place reached.
// zqfchr300_write splits the run into pieces, narrows run_start and run_count to one piece at a
// time and passes it to zqfchr310_detawrite or, for a glyph image, to zqfchr400_GaijiBitMap.
// Between pieces the place travels through table->cur_x in unturned coordinates; device_call and
// write_placed turn it just for the device call. On success zqfchr300_write puts the run and cur_x
// back and leaves the start and the end in last_start_x and fld_x.
uint32_t step_of(const CharCtlEntry& e) {
  // Only characters that advance by their glyphs are drawn closer.
  if (e.advance != 0) return e.advance;
  return e.glyph_w > e.dot_corr ? e.glyph_w - e.dot_corr : 0;
}

}  // namespace

bool piece_centred(const Ditbl* ditbl, const CharField& field) {
  const uint32_t size = field.fld_kind == 1 ? field.kanji_size : field.ank_size;
  // The cell must be strictly higher than ten times the character size: size 10 centres in a
  // height of 101 but not in one of 100.
  return ditbl->layout.centre_chars != 0 && static_cast<int64_t>(size) * 10 < field.fld_height;
}

// Works from the cell's top t, its height h and the character height c, which mode picks by width
// class. Centring is decided first and overrides the orientation. The result is unturned.
int32_t char_piece_top(const Ditbl* ditbl, const CharField& field, const CharCtlTbl& table, int mode) {
  const int32_t t = field.fld_y;
  const int32_t h = field.fld_height;
  const int32_t c = static_cast<int32_t>(mode == 1 ? table.kanji_height : table.ank_height);
  const bool national = field.fld_kind == 1;
  const bool exact = (ditbl->prinf->output_flags & 1) != 0;
  const bool centre = piece_centred(ditbl, field);
  const uint8_t style = exact || national ? field.kanji_style : field.ank_style;
  const bool super = (style & 0x04) != 0;
  const bool sub = (style & 0x02) != 0;
  // With t 1000, h 200 and c 100 the top is 1000 for superscript, 1100 for subscript and 1050 for
  // neither.
  if (centre) return super ? t + h / 2 - c : sub ? t + h / 2 : t + h / 2 - c / 2;
  switch (table.orient) {
    case kOrientHorizontal:
      if (!exact && national && super) return t + h - static_cast<int32_t>(field.kanji_size) * 10 - 1;
      // Rests the piece on the cell's bottom: t 1000, h 200 and c 100 give 1100 when bit 0 of the
      // output flags is set and 1099 when it is not.
      return exact ? t + h - c : t + h - c - 1;
    case kOrientHorizontal1:
      if (!exact && national && sub) return t + static_cast<int32_t>(field.kanji_size) * 10 / 2;
      return t;
    case kOrientVerticalSub: return t + h / 2;
    default: return t + h / 2 - c / 2;
  }
}

uint32_t two_byte_code(const CharField& field, const CharCtlEntry& e) {
  // The bytes 12 and 34 hex give 0x3412 in a little-endian session and 0x1234 in any other.
  return field.code_set == printplatform::kCodeUcs2Little ? e.code[1] << 8 | e.code[0] : e.code[0] << 8 | e.code[1];
}

// Looks at the entry at run_start alone, so a caller that walks a run must move run_start to each
// character before asking.
int32_t char_cell_offset(const CharCtlTbl& table) {
  const CharCtlEntry& e = table.entries[table.run_start];
  const int32_t a = static_cast<int32_t>(e.advance);
  const int32_t g = static_cast<int32_t>(e.glyph_w);
  if (a == 0) return 0;
  // Advance 100 and glyph 60 give 20. A glyph at least as wide as its cell is not centred: it
  // starts at the cell's left or, with from_right, ends at the cell's right, so advance 60 and
  // glyph 100 give -40.
  if (table.cell_left == 0) return g < a ? (a - g) / 2 : table.from_right != 0 ? a - g : 0;
  // Here the shift is never negative: 100 and 60 give 40 from the right, while a wider glyph stays
  // at 0.
  return table.from_right != 0 && g < a ? a - g : 0;
}

namespace {

// The lines of a rectangle field turn around the rectangle's reference,
// every other field around the bottom left of its cell.
void turn(const CharField& field, const CharCtlTbl& table, int32_t* x, int32_t* y) {
  // The sums run in 64 bits and are clamped only at the end, so that places near the limits do not
  // overflow on the way.
  const int64_t bx = field.rect_line != 0 ? table.rot_x : field.fld_x;
  const int64_t by =
      field.rect_line != 0 ? int64_t{table.rot_y} + table.rot_height : int64_t{field.fld_y} + field.fld_height;
  const int64_t ox = *x;
  const int64_t oy = *y;
  switch (field.rotation & 3) {
    // Around (100, 500) the point (150, 480) goes to (80, 450) for rotation 1, (50, 520) for 2 and
    // (120, 550) for 3.
    case 1: *x = clamped_position(bx + oy - by); *y = clamped_position(by + bx - ox); break;
    case 2: *x = clamped_position(2 * bx - ox); *y = clamped_position(2 * by - oy); break;
    case 3: *x = clamped_position(bx + by - oy); *y = clamped_position(by + ox - bx); break;
    default: break;
  }
}

// One device call of the table's current run at (x, y), turned.
int32_t device_call(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& field, CharCtlTbl* table, int32_t x, int32_t y) {
  // The turned place is lent to cur_x and cur_y for the call. The old values come back on success
  // and failure alike, because callers go on counting along the unturned line.
  const int32_t kept_x = table->cur_x;
  const int32_t kept_y = table->cur_y;
  turn(field, *table, &x, &y);
  table->cur_x = x;
  table->cur_y = y;
  const int32_t result = device_char_write(ctx, ditbl, field, table);
  table->cur_x = kept_x;
  table->cur_y = kept_y;
  if (result != 0) layout_trace(ctx, __LINE__, "zqfchr310_detawrite", "zqfwr_stmwrt");
  return result;
}

// A device draws a string at its glyph widths: a piece whose advances
// differ from them goes character by character.
bool drawn_as_placed(const CharCtlTbl& table) {
  for (uint32_t i = table.run_start; i < run_end(table); ++i) {
    const CharCtlEntry& e = table.entries[i];
    // An advance of 0 already stands for the glyph width, so only dot_corr can rule such a
    // character out.
    if ((e.advance != 0 && e.advance != e.glyph_w) || e.dot_corr != 0) return false;
  }
  return true;
}

// The PDF device draws each character of a write at the place the table
// gives it.
bool device_places_characters(const Ditbl* ditbl) {
  return stream_device(ditbl) && ditbl->prinf->device_type == kTypePdf;
}

// The piece in one device write with each character's place, turned: the
// places and the x reached are those of writing it character by character.
int32_t write_placed(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& field, CharCtlTbl* table, int32_t start_x,
                     int32_t y) {
  // Needs at least one character, since places[0] is read below; zqfchr310_detawrite returns
  // earlier for an empty run.
  const uint32_t first = table->run_start;
  const uint32_t end = run_end(*table);
  // A piece of up to 64 characters keeps its places on the stack.
  ShortRoom<CharPlace, 64> room(end - first);
  CharPlace* places = room.data();
  int32_t x = start_x;
  for (uint32_t i = first; i < end; ++i) {
    const CharCtlEntry& e = table->entries[i];
    // The correction pulls a character back before it is placed: from x 100, with glyph width 50
    // and correction 5, it stands at 95 and the next one starts from 145.
    if (e.advance == 0) x = position_plus(x, -int64_t{e.dot_corr});
    table->run_start = i;
    CharPlace& place = places[i - first];
    place = {position_plus(x, char_cell_offset(*table)), y};
    turn(field, *table, &place.x, &place.y);
    x = position_plus(x, e.advance != 0 ? e.advance : e.glyph_w);
  }
  // run_start was moved for char_cell_offset and must point at the piece again before the write,
  // as places[0] belongs to its first character.
  table->run_start = first;
  const int32_t kept_x = table->cur_x;
  const int32_t kept_y = table->cur_y;
  table->cur_x = places[0].x;
  table->cur_y = places[0].y;
  table->places = places;
  const int32_t result = device_char_write(ctx, ditbl, field, table);
  // The places live in this call's room, so the table must not keep the pointer after the return.
  table->places = nullptr;
  table->cur_x = kept_x;
  table->cur_y = kept_y;
  if (result != 0) {
    layout_trace(ctx, __LINE__, "zqfchr310_detawrite", "zqfwr_stmwrt");
    layout_trace(ctx, __LINE__, "zqfchr310_detawrite", "zqfchr310_detawrite");
    return -1;
  }
  table->cur_x = x;
  return 0;
}

bool same_piece(const CharCtlEntry& a, const CharCtlEntry& b) {
  // Half-width entries join whatever their other fields hold; escape kind and bit 0 of the
  // reduction separate only full-width ones.
  return a.wide == b.wide && (a.wide == 0 || (a.ext_kind == b.ext_kind && (a.size_red & 1) == (b.size_red & 1)));
}

// The two-byte code of a full-width entry in the session's byte order.
uint32_t unit_of(const CharField& field, const CharCtlEntry& e) { return e.len != 2 ? 0x10000 : two_byte_code(field, e); }

// A web external character, or a user-defined character of the session's
// glyph folder: written alone, as its image.
bool own_glyph(const Ditbl* ditbl, const CharField& field, const CharCtlEntry& e) {
  if ((e.img & kCharWebGaiji) != 0) return true;
  if (e.wide == 0 || ditbl->device.glyph_folder[0] == '\0') return false;
  const uint32_t code = unit_of(field, e);
  if (code > 0xFFFF) return false;
  const uint8_t* bitmap = field.kanji_rotation == 90 ? ditbl->device.glyph_vertical : ditbl->device.glyph_normal;
  // One bit per code, highest bit first: code 0xE009 is tested in byte 0x1C01 with mask 0x40. The
  // check above keeps the code within 16 bits.
  return (bitmap[code / 8] & (0x80u >> (code % 8))) != 0;
}

// A code of the user-defined range of a Unicode session that has no glyph.
bool undefined_glyph(const Ditbl* ditbl, const CharField& field, const CharCtlEntry& e) {
  if (e.wide == 0 || !ucs2_code_set(field.code_set) || ditbl->layout.gaiji_error_off != 0) return false;
  const uint32_t code = unit_of(field, e);
  return code >= 0xE000 && code <= 0xF1F0 && !own_glyph(ditbl, field, e);
}

}  // namespace

int32_t zqfchr310_detawrite(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table, int mode) {
  if (run_end(*table) <= table->run_start) return 0;
  const int32_t y = char_piece_top(ditbl, *field, *table, mode);
  ditbl->layout.last_centred = piece_centred(ditbl, *field) ? 1 : 0;
  const int32_t start_x = table->cur_x;
  const int32_t offset = char_cell_offset(*table);
  const bool each = mode == 1 ? table->kanji_each != 0 : table->ank_each != 0;
  // One write serves the whole run if the field or the XLSX output demands it, or if glyph widths
  // alone put each character in its place. Otherwise a PDF stream gets one write with a place per
  // character, and what remains goes one character at a time.
  const bool at_once = field->run_at_once != 0 || ditbl->prinf->device_type == kTypeXlsx ||
                       (table->has_surrogates == 0 && !each && drawn_as_placed(*table));
  if (at_once) {
    if (device_call(ctx, ditbl, *field, table, position_plus(start_x, offset), y) != 0) {
      layout_trace(ctx, __LINE__, "zqfchr310_detawrite", "zqfchr310_detawrite");
      return -1;
    }
    uint64_t moved = 0;
    for (uint32_t i = table->run_start; i < run_end(*table); ++i) moved += step_of(table->entries[i]);
    // Counts from start_x without the cell offset, which shifts only the drawing; adding it would
    // push the next piece along.
    table->cur_x = position_plus(start_x, static_cast<int64_t>(moved));
    return 0;
  }
  if (table->has_surrogates == 0 && !each && device_places_characters(ditbl))
    return write_placed(ctx, ditbl, *field, table, start_x, y);
  const uint32_t first = table->run_start;
  const uint32_t end = run_end(*table);
  int32_t x = start_x;
  for (uint32_t i = first; i < end; ++i) {
    // A run of one makes both char_cell_offset and the device see just this character; the full
    // run is put back after the loop.
    table->run_start = i;
    table->run_count = 1;
    if (table->entries[i].advance == 0) x = position_plus(x, -int64_t{table->entries[i].dot_corr});
    if (device_call(ctx, ditbl, *field, table, position_plus(x, char_cell_offset(*table)), y) != 0) {
      layout_trace(ctx, __LINE__, "zqfchr310_detawrite", "zqfchr310_detawrite");
      return -1;
    }
    x = position_plus(x, table->entries[i].advance != 0 ? table->entries[i].advance : table->entries[i].glyph_w);
  }
  table->run_start = first;
  table->run_count = end - first;
  table->cur_x = x;
  return 0;
}

int32_t zqfchr300_write(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table) {
  const uint8_t scale_h = field->scale_h;
  const uint8_t scale_v = field->scale_v;
  const int32_t old_x = field->fld_x;
  const uint32_t run_start = table->run_start;
  const uint32_t run_count = table->run_count;
  const int32_t cur_x = table->cur_x;
  const int32_t end_x = table->end_x;
  int32_t result = 0;
  // These cases skip the split, and with it the glyph images, the undefined-character check and
  // the reduction.
  if (ditbl->prinf->device_type == kTypeSia || field->run_at_once != 0) {
    if (table->run_count > 0)
      result = zqfchr310_detawrite(ctx, ditbl, field, table,
                                   ditbl->prinf->device_type == kTypeSia ? 0 : table->entries[run_start].wide);
  } else {
    const uint32_t end = run_end(*table);
    // Half, half, full, full and an own glyph make three pieces: entries 0 to 1, 2 to 3, and 4
    // alone.
    for (uint32_t first = run_start; first < end && result == 0;) {
      uint32_t last = first + 1;
      if (!own_glyph(ditbl, *field, table->entries[first]))
        while (last < end && same_piece(table->entries[first], table->entries[last]) &&
               !own_glyph(ditbl, *field, table->entries[last]))
          ++last;
      for (uint32_t i = first; i < last; ++i) {
        if (!undefined_glyph(ditbl, *field, table->entries[i])) continue;
        // Nothing from it on is written.
        set_error(ctx, result_code("9T", 0x00B0), "zqfchr300_write", unit_of(*field, table->entries[i]));
        layout_trace(ctx, __LINE__, "zqfchr300_write", "zqfchr300_write", unit_of(*field, table->entries[i]));
        // The good characters before the undefined one still go out. The result of that write is
        // not looked at, since the call fails in any case.
        if (i > first) {
          table->run_start = first;
          table->run_count = i - first;
          zqfchr310_detawrite(ctx, ditbl, field, table, table->entries[first].wide);
        }
        field->scale_h = scale_h;
        field->scale_v = scale_v;
        return -1;
      }
      table->run_start = first;
      table->run_count = last - first;
      // A run that makes a single piece carries both flags.
      field->run_flags = static_cast<uint8_t>((first == run_start ? kRunFirst : 0) | (last == end ? kRunLast : 0));
      const CharCtlEntry& lead = table->entries[first];
      // A reduced piece is drawn at the reduction's width.
      if (lead.wide != 0 && (lead.size_red & 1) != 0 && table->reduce_pct != 0) {
        // Width 105 at 80 percent becomes 84. The entries keep the reduced width after the call,
        // so later measurements of the run see it.
        for (uint32_t i = first; i < last; ++i)
          table->entries[i].glyph_w = table->entries[i].glyph_w * table->reduce_pct / 100;
        field->scale_h = table->reduce_pct;
        // A vertical scale of 0 means none was set; it becomes 100 so that only the width shrinks.
        if (field->scale_v == 0) field->scale_v = 100;
      }
      result = own_glyph(ditbl, *field, lead) ? zqfchr400_GaijiBitMap(ctx, ditbl, field, table, unit_of(*field, lead))
                                              : zqfchr310_detawrite(ctx, ditbl, field, table, lead.wide);
      // Put back after each piece, or the reduction would carry over to the next one.
      field->scale_h = scale_h;
      field->scale_v = scale_v;
      first = last;
    }
  }
  field->scale_h = scale_h;
  field->scale_v = scale_v;
  if (result != 0) {
    layout_trace(ctx, __LINE__, "zqfchr301_devwrite", "zqfchr310_detawrite");
    return -1;
  }
  // fld_x moves on below, so the start is kept here for the lines and links that field_lines.cc
  // turns around it.
  field->last_start_x = field->align == kAlignRectangle ? table->rot_x : old_x;
  field->fld_x = table->cur_x;
  table->cur_x = cur_x;
  table->run_count = run_count;
  table->run_start = run_start;
  table->end_x = end_x;
  return 0;
}

void rotation_reference(const CharField& field, CharCtlTbl* table) {
  if ((field.align & kAlignRectangle) != 0) {
    table->rot_height = field.rect_height;
    // Takes the current place as the rectangle's corner, so it has to run before cur_x moves along
    // the line.
    table->rot_x = table->cur_x;
    table->rot_y = table->cur_y;
    return;
  }
  const int32_t top = field.fld_y;
  const int32_t left = field.fld_x;
  const uint8_t r = field.rotation & 3;
  const int32_t a = r <= 1 ? top + 10 : top;
  const int32_t b = r == 1 || r == 2 ? left + 10 : left;
  const int32_t avail = static_cast<int32_t>(table->avail);
  table->rot_height = static_cast<int32_t>(field.fld_kind == 1 ? table->kanji_height : table->ank_height);
  // With top 1000, left 500, character height 100 and avail 800 the reference is (500, 910) for
  // rotation 0, (410, 210) for 1, (-290, 1000) for 2 and (500, 1000) for 3.
  table->rot_x = r == 1 ? b - table->rot_height : r == 2 ? b - avail : b;
  table->rot_y = r == 1 ? a - avail : r == 0 ? a - table->rot_height : a;
}

}  // namespace formengine
