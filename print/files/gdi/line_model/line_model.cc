// The line model of a GDI print file: where the first line of a page lies,
// how each WRITE moves the line (by count, to a channel, one line) in the
// three models (FCB lines, lines per inch with an FCB, fixed 1/6-inch lines
// without one), page ejects with the top skip, and the binding shift.
//
// Units are printer device units; Rv is the vertical resolution. Line
// numbers never index the FCB tables beyond their line count: a move past
// the last line without an eject wraps the excess onto the page.

#include <algorithm>
#include <cerrno>

#include "platform/gdi/device_context.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "print/files/fcb/forms_control_buffer.h"
#include "print/files/gdi/write/gdi_write.h"
#include "print/files/gdi/fonts/print_fonts.h"
#include "platform/print/print_job.h"

namespace printfiles {
namespace {

// Keeps the line number and the vertical position of a print file in step. set_up_page_model first
// fixes the page length, the first line and its y, and in FCB-line mode the tables in use;
// move_line then hands each move to one of three movers. A mover that runs off the page calls
// eject, which ends the page and puts the position back to the origin. The next page is opened
// there only when an overlay must be drawn on it. All of this state lives in GdiFileState, and
// failures travel back as nonzero codes.
constexpr uint32_t kFixedPageLines = 66;
constexpr uint32_t kFixedFormTenths = 110;
// Lines of channels 0 to 12 without an FCB.
constexpr uint32_t kFixedChannelLine[13] = {0, 4, 10, 16, 22, 28, 34, 40, 46, 66, 52, 58, 64};

// Widened to 64 bits so that products are not cut before they are divided: 255 lines x 7200 x 1200
// dpi already passes the 32-bit signed range.
int64_t rv(const GdiFileState* s) { return s->dpi_y; }
bool eight_lpi(const GdiFileState* s) { return (s->write_flags & WRITE_EIGHT_LPI) != 0; }
bool fresh_page(const GdiFileState* s) { return (s->page_state->settings & PAGE_FRESH) != 0; }
bool page_started(const GdiFileState* s) { return (s->page_flags & PAGE_FLAG_STARTED) != 0; }
// Both conditions guard against an empty sheet: there must be a page to end, and it must not be
// one the form set-up has just prepared. When this is false, the movers stay on the same page.
bool eject_allowed(const GdiFileState* s) { return page_started(s) && !fresh_page(s); }

// Element 0 of an FCB table is its line count and line k has element k, so a count of 0 is an
// empty table.
uint32_t line_count(const uint8_t* table) { return table[0]; }
// Lines per inch of line k (1 <= k <= count); a zero spacing counts as 6.
uint32_t lpi_of(const uint8_t* table, uint32_t k) {
  uint32_t n = line_count(table);
  if (n == 0) return 6;
  // A line outside the table takes the spacing of the nearest line. set_up_page_model relies on
  // this when it leaves the line at count + 1.
  if (k < 1) k = 1;
  if (k > n) k = n;
  return table[k] != 0 ? table[k] : 6;
}
// The first line from `from` to the count that carries the channel, 0 when none.
uint32_t channel_line(const uint8_t* channels, uint32_t channel, uint32_t from) {
  for (uint32_t k = from < 1 ? 1 : from; k <= line_count(channels); ++k) {
    if (channels[k] == channel) return k;
  }
  return 0;
}
// A line beyond the count comes back onto the page.
uint32_t within_page(uint32_t line, uint32_t count) {
  if (count == 0) return 1;
  return line > count ? (line - 1) % count + 1 : line;
}
// Compares the raw entries, so a table mixing 0 and 6 is not uniform although lpi_of reads both as
// 6. A table of no lines or one line is uniform.
bool uniform(const uint8_t* lpi) {
  uint32_t n = line_count(lpi);
  for (uint32_t k = 2; k <= n; ++k) {
    if (lpi[k] != lpi[1]) return false;
  }
  return true;
}
// Height of FCB line k: (7200 / lpi) x Rv / 7200.
int64_t fcb_height(const GdiFileState* s, uint32_t k) {
  // 900 is 7200 / 8. At 600 dpi a line is 75 units high here, and 100 units at 6 lines per inch.
  if (eight_lpi(s)) return rv(s) * 900 / 7200;
  return static_cast<int64_t>(7200 / lpi_of(s->lpi_in_use, k)) * rv(s) / 7200;
}

void build_builtin_image(GdiFileState* s) {
  s->builtin_lpi[0] = kFixedPageLines;
  for (int k = 1; k < kBuiltInLpiSize; ++k) s->builtin_lpi[k] = 6;
  s->builtin_channels[0] = kFixedPageLines;
  for (int k = 1; k < kBuiltInChannelSize; ++k) s->builtin_channels[k] = 0;
  for (int c = 1; c <= 12; ++c) s->builtin_channels[kDefaultChannelLines[c - 1]] = static_cast<uint8_t>(c);
}

// y of the current line in FCB mode (the move's step 3.4).
void place_fcb_line(GdiFileState* s) {
  bool top = text_top_aligned(s);
  int64_t l = top ? static_cast<int64_t>(s->line) - 1 : s->line;
  int64_t a = top ? 0 : 1;
  // Equal spacing lets y be worked out from the line number alone, so rounding does not build up
  // from move to move.
  if (uniform(s->lpi_in_use)) {
    int64_t per_line = eight_lpi(s) ? 900 : 7200 / lpi_of(s->lpi_in_use, 1);
    int64_t y = l * per_line * rv(s) / 7200 - a;
    if (s->write_flags & WRITE_ORIGIN_AT_CORNER) {
      y += s->origin_y - s->physical_offset_y;
      if (binding_shift_applies(s)) y -= s->binding_shift_y;
    }
    s->y = static_cast<int32_t>(y);
    return;
  }
  int64_t start = static_cast<int64_t>(s->accumulation_start) - (fresh_page(s) ? 1 : 0);
  if (start < 1) start = 1;
  int64_t y = s->y;
  for (int64_t k = start; l >= 1 && k <= l; ++k) y += fcb_height(s, static_cast<uint32_t>(k)) - a;
  s->y = static_cast<int32_t>(y);
}

// The status EndPage gives as a failure code of the WRITE.
int32_t end_page_failure(int error) {
  // A status of zero or less is no errno and is recorded as EIO. The code returned is still chosen
  // from the status itself.
  platform::os::set_last_error(platform::os::windows_error_from_errno(error > 0 ? error : EIO));
  if (error == ENOSPC || error == EDQUOT) return kPrintNoSpace;
  if (error == ENOMEM) return kPrintNoMemory;
  if (error == platform::print::kJobCancelled || error == ECANCELED) return kPrintRunEnds;
  return kPrintSystemFailure;
}

int32_t eject(PROGRAM_CONTROL_AREA* area, GdiFileState* s) {
  if (int error = s->printer_dc->end_page_status(); error != 0) return end_page_failure(error);
  // A job the print system cancelled while the page was drawn shows here.
  auto* job = static_cast<platform::print::PrintJob*>(s->print_job);
  if (int error = job != nullptr ? job->page_ended() : 0; error != 0) return end_page_failure(error);
  // Must precede binding_shift_applies: with the flag off it judges the page to come, so after
  // page 1 the position gets the shift of even page 2. A failed page end returns above and leaves
  // the page marked as started.
  s->page_flags &= static_cast<uint8_t>(~PAGE_FLAG_STARTED);
  apply_text_settings(s);
  bool fcb = fcb_lines(s);
  bool corner = fcb && (s->write_flags & WRITE_ORIGIN_AT_CORNER);
  s->line = 1;
  s->x = s->origin_x - (corner ? s->physical_offset_x : 0);
  s->y = s->origin_y - (corner ? s->physical_offset_y : 0);
  if (binding_shift_applies(s)) {
    s->x -= s->binding_shift_x;
    s->y -= s->binding_shift_y;
  }
  // The top skip puts the first counted line at 2, or at 3 for spacings other than 6 and 8. The
  // LPI modes move y as well: at 600 dpi, 6 lines per inch adds 200 units and 12 lines per inch
  // adds 150.
  if (s->write_flags & WRITE_TOP_SKIP) {
    bool loaded = (s->write_flags & WRITE_FCB_LOADED) != 0;
    uint32_t first = lpi_of(s->lpi_in_use, 1);
    if (fcb) {
      s->line = (eight_lpi(s) || first == 6 || first == 8) ? 2 : 3;
    } else if (loaded) {
      if (eight_lpi(s)) {
        s->y += static_cast<int32_t>(2 * rv(s) / 8);
        s->line = 2;
      } else if (first == 6 || first == 8) {
        s->y += static_cast<int32_t>(2 * rv(s) / first);
        s->line = 2;
      } else {
        s->y += static_cast<int32_t>(3 * rv(s) / first);
        s->line = 3;
      }
    } else {
      s->y += static_cast<int32_t>(2 * rv(s) / (eight_lpi(s) ? 8 : 6));
      s->line = 2;
    }
  }
  // Derived from the line number, so it has to wait until the top skip has settled it.
  if (fcb) set_accumulation_start(s);
  bool overlay = std::string_view(s->overlay_in_force, 4) != "    " && (s->page_flags & PAGE_FLAG_OVERLAY_PRINTED) &&
                 s->plugin_letter == 'G';
  if (!overlay) return 0;
  // The overlay is drawn on the page itself, so the page has to be open before print_page_overlay
  // runs.
  if (int32_t code = start_print_page(s); code != 0) return code;
  return print_page_overlay(area, s, s->overlay_in_force, 8);
}

// FCB mode (the loaded FCB or the built-in image).
int32_t move_fcb(PROGRAM_CONTROL_AREA* area, GdiFileState* s, const LineMove& m) {
  uint32_t n = line_count(s->channel_in_use);
  auto one_line = [&]() -> int32_t {
    ++s->line;
    if (s->line > n) {
      // After an eject the line stays where eject put it, at 1 or past the top skip; only a move
      // without an eject wraps.
      if (eject_allowed(s)) return eject(area, s);
      s->line = within_page(s->line, n);
    }
    return 0;
  };
  int32_t code = 0;
  switch (m.kind) {
    case 0:
    case 6: {
      uint64_t line = static_cast<uint64_t>(s->line) + m.count;
      if (line > n) {
        uint32_t excess = static_cast<uint32_t>(line - n);
        if (eject_allowed(s)) code = eject(area, s);
        if (code != 0) return code;
        s->line = within_page(excess, n);
      } else {
        s->line = static_cast<uint32_t>(line);
      }
      break;
    }
    case 1:
    case 5: {
      uint32_t q = m.kind == 5 ? 1 : m.channel;
      // Searched from the top first: a channel found nowhere in the FCB would have no line to stop
      // at on a new page either, so the move becomes a single line.
      uint32_t f = channel_line(s->channel_in_use, q, 1);
      if (f == 0) {
        code = one_line();
        break;
      }
      // The search starts after the current line, so a file already standing on the channel goes
      // on to its next occurrence, or to the first one on the next page.
      uint32_t g = channel_line(s->channel_in_use, q, s->line + 1);
      if (g != 0) {
        s->line = g;
      } else {
        // With started_first_page set the move goes to the channel's first line without ending the
        // page.
        if (eject_allowed(s) && !m.started_first_page) code = eject(area, s);
        if (code != 0) return code;
        s->line = f;
      }
      break;
    }
    default: code = one_line();
  }
  if (code != 0) return code;
  place_fcb_line(s);
  return 0;
}

// LPI mode with a loaded FCB.
int32_t move_lpi_fcb(PROGRAM_CONTROL_AREA* area, GdiFileState* s, const LineMove& m) {
  const uint8_t* lpi = s->lpi_in_use;
  uint32_t lines = line_count(lpi);
  auto h = [&](uint32_t k) -> int64_t { return eight_lpi(s) ? rv(s) / 8 : rv(s) / lpi_of(lpi, k); };
  auto step = [&]() -> int32_t {
    ++s->line;
    if (s->line > lines) {
      if (eject_allowed(s)) {
        if (int32_t code = eject(area, s); code != 0) return code;
      } else {
        s->line = within_page(s->line, lines);
      }
    }
    s->y += static_cast<int32_t>(h(s->line));
    // The form length limits the page as well as the line count does. When the line's bottom
    // passes it and an eject follows, the height is added again from the new page's position.
    if (s->y > static_cast<int64_t>(s->page_length)) {
      if (eject_allowed(s)) {
        if (int32_t code = eject(area, s); code != 0) return code;
      }
      s->y += static_cast<int32_t>(h(s->line));
    }
    return 0;
  };
  switch (m.kind) {
    case 0:
    case 6:
      // Taken line by line because each line may have its own spacing and any of them may end the
      // page. A count of 0 changes nothing.
      for (uint32_t i = 0; i < m.count; ++i) {
        if (int32_t code = step(); code != 0) return code;
      }
      return 0;
    case 1:
    case 5: {
      uint32_t q = m.kind == 5 ? 1 : m.channel;
      uint32_t f = channel_line(s->channel_in_use, q, 1);
      if (f == 0) return step();
      uint32_t g = channel_line(s->channel_in_use, q, s->line + 1);
      int64_t y = s->y;
      if (g != 0) {
        if (s->line == 1) y += h(1);
        for (uint32_t k = s->line + 1; k <= g; ++k) y += h(k);
        s->y = static_cast<int32_t>(y);
        s->line = g;
        return 0;
      }
      if (eject_allowed(s) && !m.started_first_page) {
        if (int32_t code = eject(area, s); code != 0) return code;
      }
      y = s->y;
      if (y == 0) y = h(1);
      ++s->line;
      for (uint32_t k = s->line; k <= f; ++k) y += h(k);
      s->y = static_cast<int32_t>(y);
      s->line = f;
      return 0;
    }
    default: return step();
  }
}

// LPI mode without an FCB: fixed lines on an 11-inch page.
int32_t move_fixed(PROGRAM_CONTROL_AREA* area, GdiFileState* s, const LineMove& m) {
  int64_t per_inch = eight_lpi(s) ? 8 : 6;
  int64_t h = rv(s) / per_inch;
  auto one_line = [&]() -> int32_t {
    ++s->line;
    if (s->line > kFixedPageLines && eject_allowed(s)) {
      if (int32_t code = eject(area, s); code != 0) return code;
    }
    s->y += static_cast<int32_t>(h);
    if (s->y > static_cast<int64_t>(s->page_length)) {
      if (eject_allowed(s)) {
        if (int32_t code = eject(area, s); code != 0) return code;
      }
      s->y += static_cast<int32_t>(h);
    }
    return 0;
  };
  switch (m.kind) {
    case 0:
    case 6: {
      if (m.count == 0) return 0;
      // Multiplied before dividing, so the rounding happens once: at 400 dpi three lines move 200
      // units, while three single steps of h = 66 would move 198.
      int64_t y = s->y + rv(s) * m.count / per_inch;
      s->y = static_cast<int32_t>(y);
      if (y <= static_cast<int64_t>(s->page_length)) {
        s->line += m.count;
        return 0;
      }
      int64_t excess = y - s->page_length;
      if (eject_allowed(s)) {
        if (int32_t code = eject(area, s); code != 0) return code;
        // More than a page of excess comes back onto the new page.
        if (s->page_length > 0) excess %= s->page_length;
      }
      s->y = static_cast<int32_t>(s->y + excess);
      // The line follows from the distance carried over: 200 units at h = 100 add two lines to the
      // one eject set. The test keeps a resolution too low for one unit per line from dividing by
      // zero.
      s->line += static_cast<uint32_t>(h > 0 ? excess / h : 0);
      return 0;
    }
    case 1:
    case 5: {
      uint32_t q = m.kind == 5 ? 1 : m.channel;
      // A channel the fixed table does not know stops at no line.
      if (q > 12) return one_line();
      uint32_t t = kFixedChannelLine[q];
      if (t <= s->line && eject_allowed(s) && !m.started_first_page) {
        if (int32_t code = eject(area, s); code != 0) return code;
      }
      if (s->line == 1) s->line = 0;
      s->y = static_cast<int32_t>(s->y + (static_cast<int64_t>(t) - s->line) * rv(s) / per_inch);
      s->line = t;
      return 0;
    }
    default: return one_line();
  }
}

}  // namespace

bool fcb_lines(const GdiFileState* state) { return (state->page_state->settings & PAGE_FCB_LINES) != 0; }
bool text_top_aligned(const GdiFileState* state) { return (state->page_state->settings & PAGE_TEXT_TOP) != 0; }

void apply_text_settings(GdiFileState* state) {
  // y is the bottom or the top of a line according to the same page setting, so the device
  // context's alignment has to follow it or text lands one line off.
  state->printer_dc->set_background_opaque(false);
  state->printer_dc->set_text_align(platform::gdi::kTextAlignLeft | (text_top_aligned(state)
                                                                          ? platform::gdi::kTextAlignTop
                                                                          : platform::gdi::kTextAlignBottom));
}

int32_t start_print_page(GdiFileState* state) {
  GdiPageState* page = state->page_state;
  if (page->page_side_flags & PAGE_BLANK_FIRST) {
    if (emit_blank_page(state->printer_dc) != 0) return kPrintSystemFailure;
    // The blank page counts as a page, which keeps the odd and even sides right for the binding
    // shift. Its flag is cleared only once it has been emitted, so a failure leaves it owed.
    ++page->pages_started;
    page->page_side_flags &= static_cast<uint8_t>(~PAGE_BLANK_FIRST);
  }
  if (!state->printer_dc->start_page()) {
    platform::os::set_last_error(platform::os::kErrorInvalidHandle);
    return kPrintSystemFailure;
  }
  ++page->pages_started;
  state->page_flags |= PAGE_FLAG_STARTED;
  apply_text_settings(state);
  return 0;
}

void set_accumulation_start(GdiFileState* state) {
  state->accumulation_start = text_top_aligned(state) ? state->line : state->line + 1;
}

bool binding_shift_applies(const GdiFileState* state) {
  const GdiPageState* page = state->page_state;
  if (!(page->settings & PAGE_BINDING_SHIFT)) return false;
  int64_t number = page->pages_started;
  // With no page open the question is about the next one: after 3 pages that is page 4, or page 5
  // when a blank page goes first.
  if (!page_started(state)) number += (page->page_side_flags & PAGE_BLANK_FIRST) ? 2 : 1;
  return (number % 2 == 1) ? (page->page_side_flags & PAGE_SHIFT_ODD) != 0
                           : (page->page_side_flags & PAGE_SHIFT_EVEN) != 0;
}

int32_t sheet_shift(const GdiFileState* state) {
  if (fcb_lines(state) && (state->write_flags & WRITE_ORIGIN_AT_CORNER)) return 0;
  int64_t offset = std::max<int64_t>(state->physical_offset_y, 0);
  int64_t sheet = state->printer_dc->device_cap(platform::gdi::DeviceCap::kPhysicalHeight);
  // The page length the page model has, or (for the overlay of a first
  // page started before the model is set up) will have.
  int64_t length = state->page_length;
  if (length == 0) {
    bool loaded = (state->write_flags & WRITE_FCB_LOADED) != 0;
    length = rv(state) * (loaded ? state->fcb_form_length : kFixedFormTenths) / 10;
  }
  int64_t over = offset + length - sheet;
  // The result is how far the offset and the page length together pass the sheet, at most the
  // offset. An offset of 100 and a length of 6600 give 50 on a sheet of 6650 and 0 on one of 7016.
  // The offset was raised to at least 0 so that the clamp's bounds stay in order.
  return static_cast<int32_t>(std::clamp<int64_t>(over, 0, offset));
}

int32_t line_start_x(const GdiFileState* state) {
  // The same x that eject computes; the two must stay alike, or the first line of a page would
  // start elsewhere than the others.
  int32_t x = state->origin_x;
  if (fcb_lines(state) && (state->write_flags & WRITE_ORIGIN_AT_CORNER)) x -= state->physical_offset_x;
  if (binding_shift_applies(state)) x -= state->binding_shift_x;
  return x;
}

void set_up_page_model(GdiFileState* s) {
  bool loaded = (s->write_flags & WRITE_FCB_LOADED) != 0;
  if (fcb_lines(s)) {
    build_builtin_image(s);
    if (!loaded) {
      // These pointers lead into the state itself, so they hold only while the state stays at its
      // address.
      s->lpi_in_use = s->builtin_lpi;
      s->channel_in_use = s->builtin_channels;
    }
    int64_t tenths = loaded ? s->fcb_form_length : kFixedFormTenths;
    s->page_length = static_cast<uint32_t>(rv(s) * tenths / 10);
    uint32_t n = line_count(s->channel_in_use);
    uint32_t first = channel_line(s->channel_in_use, 1, 1);
    // Without a line for channel 1 the position is one past the last line, so the next move by
    // count leaves the form.
    s->line = n == 0 ? 1 : first != 0 ? first : n + 1;
    bool top = text_top_aligned(s);
    int64_t l = top ? static_cast<int64_t>(s->line) - 1 : s->line;
    int64_t a = top ? 0 : 1;
    if (uniform(s->lpi_in_use)) {
      s->y = static_cast<int32_t>(static_cast<int64_t>(7200 / lpi_of(s->lpi_in_use, s->line)) * rv(s) * l / 7200 - a);
    } else {
      int64_t y = 0;
      for (int64_t k = 1; k <= l; ++k) y += fcb_height(s, static_cast<uint32_t>(k)) - a;
      s->y = static_cast<int32_t>(y);
    }
    return;
  }
  if (loaded) {
    s->page_length = static_cast<uint32_t>(rv(s) * s->fcb_form_length / 10);
    uint32_t n = line_count(s->lpi_in_use);
    int64_t y = 0;
    uint32_t k = 1;
    for (; k <= n; ++k) {
      y += rv(s) / lpi_of(s->lpi_in_use, k);
      // The two tables carry their own counts, so the channel is looked up only where its table
      // has a line. If none matches, k ends at n + 1 and y is the height of the whole form.
      if (k <= line_count(s->channel_in_use) && s->channel_in_use[k] == 1) break;
    }
    s->line = n == 0 ? 1 : k;
    s->y = static_cast<int32_t>(y);
    return;
  }
  s->page_length = static_cast<uint32_t>(rv(s) * kFixedFormTenths / 10);
  s->y += static_cast<int32_t>(4 * rv(s) / 6);
  s->line = 4;
}

int32_t move_line(PROGRAM_CONTROL_AREA* area, GdiFileState* state, const LineMove& move) {
  // FCB lines are tested first because that mode also works without a loaded FCB, on the built-in
  // image. A move that fails in an eject is not undone: the line or y may already have changed.
  if (fcb_lines(state)) return move_fcb(area, state, move);
  if (state->write_flags & WRITE_FCB_LOADED) return move_lpi_fcb(area, state, move);
  return move_fixed(area, state, move);
}

}  // namespace printfiles
