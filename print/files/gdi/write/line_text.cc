// draw_print_line: one record drawn on the current page at x, y. A plain
// record is one run of single-byte (ANK) characters; a described record is
// cut into runs by the described-record walk, each drawn with the font,
// size, pitch and print column of its character attributes. The text of a
// run is prepared for drawing (EBCDIC-type programs through the conversion
// service, Unicode programs as UTF-16, others in the ANSI code page), each
// character gets its advance, and x moves to the end of the run; y stays.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "print/files/gdi/write/ansi_units.h"
#include "print/files/gdi/described_record/described_record.h"
#include "print/files/gdi/gdi_driver.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/gdi/write/gdi_write.h"
#include "print/files/gdi/fonts/print_fonts.h"
#include "print/files/hub/name_conversion.h"

namespace printfiles {
namespace {

// Turns one record into spaced text on the printer's device context. draw_print_line makes a
// LineDrawing per record and gives it a plain record directly, or lets the described-record walk
// feed it run by run. A run is converted if needed, a page is started if none is, a font is found,
// one advance per unit is worked out, and the text is drawn before x moves past it. Unicode text
// is counted in UTF-16 units and other text in bytes, which ansi_units turns into UTF-16 just
// before drawing. Runs of a line share x, the next column in the page state and the column grid
// kept in the object.
constexpr uint8_t kNational = 1;
constexpr uint8_t kAnk = 2;

// Size and pitch of runs whose attributes ask for the default (size -1).
struct DefaultMetrics {
  // In hundredths of a character per inch: at 600 dpi a pitch of 600 makes a character 600 * 100 /
  // 600 = 100 dots wide.
  int32_t pitch;
  int32_t size;
};
DefaultMetrics national_default(const GdiSharedState* shared) {
  uint8_t mode = shared->head.settings[SHARED_NATIONAL_MODE];
  // The high bit switches the other mode bits on; without it they are ignored. Among them the
  // first match wins, so 0xE0 gives pitch 500 and size 120.
  if (!(mode & 0x80)) return {1000, 70};
  if (mode & 0x40) return {500, 120};
  if (mode & 0x20) return {800, 90};
  if (mode & 0x10) return {500, 105};
  return {600, 120};
}
bool national_mode(const GdiSharedState* shared) { return (shared->head.settings[SHARED_NATIONAL_MODE] & 0x80) != 0; }

// The highest of the three bits decides: 0x60 gives 96, not 105.
int32_t ank_size(const GdiSharedState* shared) {
  uint8_t type = shared->head.settings[SHARED_ANK_SIZE];
  if (type & 0x40) return 96;
  if (type & 0x20) return 105;
  if (type & 0x10) return 108;
  return 70;
}

class LineDrawing : public RunSink {
 public:
  LineDrawing(PROGRAM_CONTROL_AREA* area, FileControlBlock* file)
      : area_(area), file_(file), state_(gdi_state_of(file)), shared_(shared_state(area->pcb)) {
    uint8_t code_set = program_code_set(area);
    unicode_ = code_set == CODE_SET_UNICODE;
    // Without a ready conversion service such a program's bytes are drawn unconverted, as ANSI
    // text.
    ebcdic_ = (code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN) && ebcdic_service_ready(area->pcb);
    fcb_ = fcb_lines(state_);
    eight_ = (state_->write_flags & WRITE_EIGHT_LPI) != 0;
    rh_ = state_->dpi_x;
    // Runs and units are cut to this number, since the state's advance area holds only the
    // record's maximum. It is at least 1.
    capacity_ = file->description->maximum_record > 0 ? file->description->maximum_record : 1;
  }

  int32_t plain_run(const uint8_t* bytes, uint32_t length) override {
    length = std::min(length, capacity_);
    if (length == 0) return 0;
    std::string text;
    // Conversion comes before the page start, so text that cannot be converted starts no page.
    if (int32_t code = prepare(bytes, length, kAnk, text); code != 0) return code;
    if (int32_t code = start_page_if_needed(); code != 0) return code;
    FontHandle font = nullptr;
    bool owns = false;
    int32_t size = ank_size(shared_);
    // The typeface of set 3 is preferred to that of set 1 when both are present.
    if (state_->font_sets & font_set_bit(3)) {
      if (int32_t code = ank_font(3, 2, size, &font, &owns); code != 0) return code;
    } else if (state_->font_sets & font_set_bit(1)) {
      if (int32_t code = ank_font(1, 0, size, &font, &owns); code != 0) return code;
    } else {
      return kPrintNoFont;
    }
    uint32_t units = 0;
    std::u16string wide;
    std::vector<int32_t> advances;
    // The font is already held here, so this failure goes through release.
    if (int32_t code = to_units(text, kAnk, &wide, &units); code != 0) return release(font, owns, code);
    uint32_t pitch = eight_ ? 1333 : 1000;
    if (fcb_) {
      // The widths land in an area of the state that later runs write again, so they are copied
      // out at once.
      char_advance_widths(state_, units, pitch, 2);
      advances.assign(state_->advance_widths, state_->advance_widths + units);
    } else {
      // At 600 dpi this is 45 dots for eight lines per inch, else 60.
      advances.assign(units, eight_ ? rh_ * 3 / 40 : rh_ / 10);
    }
    int32_t code = draw(text, wide, advances, font);
    release(font, owns, 0);
    if (code != 0) return code;
    if (fcb_) {
      // The width goes through units of 1/7200 inch: 132 characters make 95040 of them, which at
      // 600 dpi is 7920 dots. The product is taken in 64 bits before the division.
      state_->x += static_cast<int32_t>(static_cast<int64_t>(static_cast<int64_t>(units) * 720000 / 1000) * rh_ / 7200);
    } else {
      // The whole run is multiplied before dividing, so the fraction lost per character does not
      // add up: ten characters at 203 dpi move x by 203, not 200.
      state_->x += static_cast<int32_t>(static_cast<int64_t>(rh_) * units / 10);
    }
    return 0;
  }

  int32_t item_run(const uint8_t* bytes, uint32_t length, const CHARACTER_ATTRIBUTE_ENTRY& e,
                   const PrintColumn* column) override {
    length = std::min(length, capacity_);
    if (length == 0) return 0;
    bool national = e.kind == kNational;
    std::string text;
    if (int32_t code = prepare(bytes, length, e.kind, text); code != 0) return code;
    // Size and pitch.
    int32_t size = e.size;
    int32_t pitch = e.pitch;
    // A size or pitch given alone yields the other, their product being 72000: size 120 gives
    // pitch 600, pitch 800 gives size 90. When both are given they stand; size -1 takes the shared
    // defaults.
    if (size > 0 && pitch == 0) {
      pitch = static_cast<uint16_t>(72000 / size);
    } else if (size == 0 && pitch != 0) {
      size = 72000 / pitch;
    } else if (size == -1) {
      DefaultMetrics d = national_default(shared_);
      pitch = d.pitch;
      size = d.size;
    }
    // From here p serves the spacing only; the font is still chosen by size.
    int32_t p = pitch;
    if (p == 0) p = national ? 600 : 1000;
    // Half width doubles the pitch, so 600 becomes 1200 and the cell half as wide. An explicit
    // pitch is left alone unless the run is rotated by 90.
    if (e.half_width == 1 && (e.pitch == 0 || e.rotation == 90)) p *= 2;
    // Double magnitude without an explicit pitch halves it: 1000 becomes 500.
    if (e.pitch == 0 && (e.magnification == 2 || e.magnification == 3)) p /= 2;
    // The halving can reach 0, and p is a divisor below.
    if (p == 0) p = 1;
    // Eight lines per inch in FCB mode overrides whatever the attributes asked for.
    if (eight_ && fcb_) p = 1333;
    if (int32_t code = start_page_if_needed(); code != 0) return code;
    FontHandle font = nullptr;
    bool owns = false;
    if (int32_t code = attribute_font(e, size, &font, &owns); code != 0) return code;
    uint32_t units = 0;
    std::u16string wide;
    if (int32_t code = to_units(text, e.kind, &wide, &units); code != 0) return release(font, owns, code);
    bool default_size = e.size == -1;
    bool national_clear = !national_mode(shared_);
    // Advances.
    std::vector<int32_t> advances;
    int64_t w = eight_ ? static_cast<int64_t>(rh_) * 3 / 40 : static_cast<int64_t>(rh_) * 100 / p;
    // Read before char_advance_widths runs: the grid needs the column at which this run starts.
    int64_t start_column = state_->page_state->next_column;
    if (!fcb_) {
      for (uint32_t i = 0; i < units; ++i) {
        int64_t a = w;
        // A national character takes two bytes in ANSI text but one unit in Unicode. Each byte
        // therefore gets half a cell where w is the whole character: w of 100 gives 50 and 50.
        // With the default size outside national mode w is half the character, so a byte gets w
        // and a Unicode unit 2 * w.
        if (unicode_) {
          if (default_size && national_clear) a = 2 * w;
        } else if (default_size) {
          a = national_clear ? w : w / 2;
        } else if (national) {
          a = w / 2;
        }
        advances.push_back(static_cast<int32_t>(a));
      }
    } else {
      uint32_t fcb_pitch = static_cast<uint32_t>(p);
      if (unicode_ && default_size && national_clear) fcb_pitch = std::max<uint32_t>(fcb_pitch / 2, 1);
      int form = 2;
      // Form 1 is used in just those cases where the branch without FCB halves w.
      if (!unicode_) form = default_size ? (national_clear ? 2 : 1) : (national ? 1 : 2);
      char_advance_widths(state_, units, fcb_pitch, form);
      advances.assign(state_->advance_widths, state_->advance_widths + units);
    }
    // Has to come before the drawing, which starts at the state's x.
    if (column != nullptr) apply_column(*column, start_column);
    int32_t code = draw(text, wide, advances, font);
    release(font, owns, 0);
    if (code != 0) return code;
    // x moves only after a successful drawing.
    advance_x(units, national, p, w);
    return 0;
  }

  // No print column is passed, so the tail continues at the present x and on the present grid.
  int32_t national_tail(const uint8_t* bytes, uint32_t length) override {
    return item_run(bytes, length, kNationalTailAttributes, nullptr);
  }

 private:
  // The run's bytes as drawn: converted for EBCDIC-type programs.
  int32_t prepare(const uint8_t* bytes, uint32_t length, uint8_t kind, std::string& text) {
    text.assign(reinterpret_cast<const char*>(bytes), length);
    if (!ebcdic_) return 0;
    (void)kind;
    // Converted text may be longer than its source, so room is given for twice the length and two
    // bytes more. What exceeds the capacity is cut later.
    ConvertedName converted = convert_ebcdic_text(area_, text, text.size() * 2 + 2);
    if (converted.outcome != ConvertedName::Outcome::kConverted) {
      report_conversion_error(area_, file_, converted.error);
      return kPrintConversion;
    }
    text = std::move(converted.text);
    return 0;
  }

  // The run as UTF-16 (Unicode programs) or as bytes of the ANSI code
  // page: the number of units the advances count.
  int32_t to_units(const std::string& text, uint8_t kind, std::u16string* wide, uint32_t* units) {
    // Units are bytes here and wide stays empty; the conversion to UTF-16 waits until draw.
    if (!unicode_) {
      *units = static_cast<uint32_t>(std::min<size_t>(text.size(), capacity_));
      return 0;
    }
    if (kind == kNational) {
      bool big_endian = (area_->national_flags & 0x20) != 0;
      // Two bytes make one unit: 0x30 0x42 is U+3042 in big-endian order, while little-endian data
      // holds 0x42 0x30. An odd last byte is dropped.
      for (size_t i = 0; i + 1 < text.size(); i += 2) {
        auto hi = static_cast<unsigned char>(text[i + (big_endian ? 0 : 1)]);
        auto lo = static_cast<unsigned char>(text[i + (big_endian ? 1 : 0)]);
        wide->push_back(static_cast<char16_t>((hi << 8) | lo));
      }
    } else {
      std::vector<char16_t> buffer(text.size() + 1);
      int32_t count = static_cast<int32_t>(buffer.size());
      int32_t error = area_->pcb->vector.QTR0MBWC(area_->pcb, text.data(), static_cast<int32_t>(text.size()),
                                                   buffer.data(), &count);
      if (error != 0) {
        report_conversion_error(area_, file_, static_cast<uint32_t>(error));
        return kPrintConversion;
      }
      // The count comes back from the service and is held within the buffer before it is used as a
      // length.
      wide->assign(buffer.data(), static_cast<size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(buffer.size()))));
    }
    if (wide->size() > capacity_) wide->resize(capacity_);
    *units = static_cast<uint32_t>(wide->size());
    return 0;
  }

  // Pages start only when a run has something to draw; runs of length 0 return before they get
  // here.
  int32_t start_page_if_needed() {
    if (state_->page_flags & PAGE_FLAG_STARTED) return 0;
    return start_print_page(state_);
  }

  // typeface counts from 1 and selects the state's bits and sizes, while style is the same choice
  // counted from 0.
  int32_t ank_font(int typeface, int style, int32_t size, FontHandle* font, bool* owns) {
    int32_t code = kFontDone;
    if (state_->face_flags & typeface_bit(typeface)) {
      code = font_scalable_cached(kAnk, area_->rcb, state_->face_sizes[typeface - 1], size, 0, 0, state_, style,
                                  file_, font, owns);
    } else {
      code = font_from_set(typeface, size, font, kAnk, state_);
    }
    // Success with a null handle is treated as no font, so callers can select the handle without a
    // check.
    if (code == kFontDone && *font == nullptr) code = kPrintNoFont;
    return code;
  }

  // The typeface class (0 to 3) of an attribute run.
  int style_class(const CHARACTER_ATTRIBUTE_ENTRY& e) const {
    // The class is a sum: 1 for rotated text, 2 for the second set. Font number 3 on a rotated run
    // with the second set present gives 3, which is typeface 4.
    bool vertical = e.rotation != 0;
    bool second_set = (state_->font_sets & font_set_bit(3)) != 0;
    int32_t number = e.font_number;
    bool unknown_mode = shared_->head.settings[SHARED_FONT_FALLBACK] != 0x40;
    bool by_default = number == -1 || (number > 4 && unknown_mode);
    bool styled = e.half_width == 1 || (e.magnification >= 1 && e.magnification <= 3);
    if (by_default) {
      // An unstyled run of default size ignores rotation: it takes class 0 in national mode, else
      // the upright face of the second set if there is one.
      if (e.size == -1 && !styled) return national_mode(shared_) ? 0 : (second_set ? 2 : 0);
      // National runs that fall back stay in the first set even when the second is present.
      if (e.kind == kNational) return vertical ? 1 : 0;
      return (second_set ? 2 : 0) + (vertical ? 1 : 0);
    }
    if (number == 3 || number == 4 || number == 19) return (second_set ? 2 : 0) + (vertical ? 1 : 0);
    return vertical ? 1 : 0;
  }

  int32_t attribute_font(const CHARACTER_ATTRIBUTE_ENTRY& e, int32_t size, FontHandle* font, bool* owns) {
    *owns = false;
    int32_t code = kFontDone;
    if (e.flags & 0x80) {
      code = select_print_font(file_, font, area_, state_, e, owns);
    } else {
      int cls = style_class(e);
      int typeface = cls + 1;
      bool styled = e.half_width == 1 || (e.magnification >= 1 && e.magnification <= 3);
      if (state_->face_flags & typeface_bit(typeface)) {
        code = font_scalable_cached(e.kind, area_->rcb, state_->face_sizes[typeface - 1], size, e.half_width,
                                    e.magnification, state_, cls, file_, font, owns);
      } else if (styled) {
        // A font from the size list belongs to this run and must be deleted after drawing. One
        // from font_from_set is not owned and is left alone.
        code = font_from_size_list(state_, typeface, e.kind, size, e.half_width, e.magnification, font);
        *owns = code == kFontDone;
      } else {
        code = font_from_set(typeface, size, font, e.kind, state_);
      }
    }
    if (code == kFontDone && *font == nullptr) code = kPrintNoFont;
    return code;
  }

  // Hands the code back unchanged so that a failing step can free the font and return in one
  // statement.
  int32_t release(FontHandle font, bool owns, int32_t code) {
    if (owns && font != nullptr) platform::gdi::delete_object(font);
    return code;
  }

  int32_t draw(const std::string& text, const std::u16string& wide, const std::vector<int32_t>& advances,
               FontHandle font) {
    platform::gdi::DeviceContext* dc = state_->printer_dc;
    platform::gdi::Object* previous = dc->select(font);
    if (previous == nullptr) {
      platform::os::set_last_error(platform::os::kErrorInvalidHandle);
      return kPrintSystemFailure;
    }
    // A line the page puts at or below the sheet's bottom edge (a form
    // longer than the sheet) cannot be printed: it is reported, not lost
    // unseen.
    int32_t y = state_->y - sheet_shift(state_);
    // The offset turns y, measured from the printable area, into a distance from the paper's edge.
    // With a height of 6600 and an offset of 150, y of 6449 is drawn and 6450 refused. The sum is
    // made in 64 bits so it cannot overflow.
    if (int64_t{y} + state_->physical_offset_y >= dc->device_cap(platform::gdi::DeviceCap::kPhysicalHeight)) {
      // The caller may delete the font right after this return, so it must not stay selected.
      dc->select(previous);
      platform::os::set_last_error(platform::os::kErrorInvalidParameter);
      return kPrintSystemFailure;
    }
    bool drawn = false;
    if (unicode_) {
      drawn = dc->text_out_spaced({state_->x, y}, wide, advances.data());
    } else {
      // Converted text can be longer than the capacity; cutting it to the number of advances keeps
      // ansi_units from reading past them.
      ansi_units(std::string_view(text).substr(0, advances.size()), advances.data(), units_, unit_advances_);
      drawn = dc->text_out_spaced({state_->x, y}, units_, unit_advances_.data());
    }
    dc->select(previous);
    if (!drawn) {
      platform::os::set_last_error(platform::os::kErrorInvalidHandle);
      return kPrintSystemFailure;
    }
    return 0;
  }

  void shift_for_origin(int64_t& x) const {
    if (state_->write_flags & WRITE_ORIGIN_AT_CORNER) x -= state_->physical_offset_x;
    if (binding_shift_applies(state_)) x -= state_->binding_shift_x;
  }

  void apply_column(const PrintColumn& column, int64_t next_column) {
    int64_t x0 = state_->origin_x;
    if (!fcb_) {
      // Columns count from 1: column 11 at pitch 1000 and 600 dpi lies 10 * 600 * 100 / 1000 = 600
      // dots from the origin. The pitch divides, so it must not be 0.
      int64_t x = x0 + (static_cast<int64_t>(column.column) - 1) * rh_ * 100 / column.pitch;
      // Column 1 lies on the origin itself and is not moved by the physical offset.
      if ((state_->write_flags & WRITE_ORIGIN_AT_CORNER) && x > x0) x -= state_->physical_offset_x;
      if (binding_shift_applies(state_)) x -= state_->binding_shift_x;
      state_->x = static_cast<int32_t>(x);
      return;
    }
    // The column's place and the next column at that moment are kept as the base from which
    // advance_x measures the rest of the line.
    column_k_ = (static_cast<int64_t>(column.column) * 720000 - 720000) / column.pitch * rh_ / 7200;
    column_b_ = next_column - 1;
    int64_t x = x0 + column_k_;
    shift_for_origin(x);
    state_->x = static_cast<int32_t>(x);
  }

  void advance_x(uint32_t units, bool national, int32_t p, int64_t w) {
    int64_t n = units;
    if (!fcb_) {
      // A national character in ANSI text is two bytes of half a cell each, so n bytes move x by n
      // / 2 cells.
      state_->x += static_cast<int32_t>(!unicode_ && national ? w * (n / 2) : w * n);
      return;
    }
    // Once the pitch has changed within the line, one grid no longer fits it, and x moves on from
    // where it stands.
    if (state_->page_state->text_flags & PAGE_PITCH_CHANGED) {
      int64_t characters = !unicode_ && national ? n / 2 : n;
      state_->x += static_cast<int32_t>(characters * 720000 / p * rh_ / 7200);
      return;
    }
    int64_t m = state_->page_state->next_column;
    // x is worked out afresh from the last print column, so rounding does not build up from run to
    // run. With column_k_ 600, column_b_ 10 and the next column at 16, five characters at pitch
    // 1000 and 600 dpi add 300 dots: x is the origin plus 900, less the shifts.
    int64_t x = state_->origin_x + column_k_ + (m - column_b_ - 1) * 720000 / p * rh_ / 7200;
    shift_for_origin(x);
    state_->x = static_cast<int32_t>(x);
  }

  PROGRAM_CONTROL_AREA* area_;
  FileControlBlock* file_;
  GdiFileState* state_;
  const GdiSharedState* shared_;
  bool unicode_ = false;
  bool ebcdic_ = false;
  bool fcb_ = false;
  bool eight_ = false;
  int32_t rh_ = 0;
  uint32_t capacity_ = 1;
  // The last print column of the line: the FCB grid counts from it.
  int64_t column_k_ = 0;
  // While no print column has been met both values are 0, and the grid counts from column 1 at the
  // origin.
  int64_t column_b_ = 0;
  // The drawn units of ANSI text, kept for the next run.
  std::u16string units_;
  std::vector<int32_t> unit_advances_;
};

}  // namespace

// A new object for each record starts the column grid afresh.
int32_t draw_print_line(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  LineDrawing drawing(area, file);
  if (print_file_extension(file)->layout_flags & PRINT_DESCRIBED_RECORD) {
    return walk_described_record(described_record_of(area, file), drawing);
  }
  // An empty plain record counts as drawn and starts no page.
  if (file->record_length <= 0 || file->record_area == nullptr) return 0;
  return drawing.plain_run(static_cast<const uint8_t*>(file->record_area), static_cast<uint32_t>(file->record_length));
}

}  // namespace printfiles
