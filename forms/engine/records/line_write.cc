// The line write: the carriage control read, the print position moved
// before the line (or kept), the fixed reset of the field attributes and
// the caller's line flushed through the stream writer, the advance after
// the line, and the new position in the control record.
#include "forms/engine/records/line_write.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/records.h"
#include "forms/engine/session/decimal_digits.h"
#include "forms/engine/session/pending_parts.h"
#include "forms/engine/session/session_routines.h"

namespace formengine {
namespace {

constexpr const char* kSource = "Zqcdtseq";
constexpr const char* kRoutine = "zqcdt103_lndotwrt";
// Positions count in 1/7200 inch, so this pitch is 1/6 inch; with the 66 default lines the assumed
// page is 79200 units, or 11 inches.
constexpr uint16_t kDefaultPitch = 1200;
constexpr int32_t kFewestLines = 3;
constexpr int32_t kDefaultLines = 66;

// Returns what step_failed returns, so a caller can hand it straight on. The recorded line number
// is the same for every caller; the code and the step name are what tell failures apart.
int32_t fail(ZqErrCtx* ctx, uint32_t code, const char* step) {
  set_error(ctx, code, kRoutine);
  return step_failed(ctx, kSource, __LINE__, kRoutine, step);
}

// Three (or two) decimal digits at `at`; -1 when they are not digits.
int32_t count_at(const uint8_t* at, size_t width) {
  const char* text = reinterpret_cast<const char*>(at);
  return all_digits(text, width) ? static_cast<int32_t>(digits_value(text, width)) : -1;
}

// The SIA device's text area: its current medium name.
bool sia_text_blank(const Zelct* s) {
  // An empty name counts as blank too. The answer matters twice: with a blank name advance() skips
  // no pages and to_line() refuses the write.
  for (size_t i = 0; i < kNameBuffer && s->current_medium[i] != '\0'; ++i)
    if (s->current_medium[i] != ' ') return false;
  return true;
}

// The attributes every line starts from: character kind, sizes, pitches,
// styles, faces, colours and decorations back to their defaults.
std::vector<uint8_t> reset_sequence(uint8_t code_kind) {
  // A negative value is a marker and is not sent: it selects a counted record holding one zero
  // byte in place of a value record.
  struct Step { uint8_t code; int32_t value; };
  static constexpr Step kSteps[] = {
      {14, 0}, {24, 105}, {22, 1440}, {29, 0}, {26, 0}, {25, 0}, {91, -1}, {15, 0}, {12, 0}, {56, 105},
      {19, 720}, {28, 0}, {58, 0}, {57, 0}, {92, -1}, {13, 0}, {81, 0}, {82, 0}, {5, 0}, {76, 0}, {6, 0},
      {4, 0}, {3, -1}, {48, 0}, {32, 0}, {10, 0}, {102, 0}, {106, 0}, {108, -1}, {109, 0}};
  std::vector<uint8_t> out;
  put_value_record(out, 9, code_kind);
  const uint8_t zero = 0;
  for (const Step& step : kSteps) {
    // Code 3 goes out as the bare escape and code. It must be tested before the sign, because its
    // -1 would otherwise make it a counted record.
    if (step.code == 3) {
      out.push_back(kEsc);
      out.push_back(3);
    } else if (step.value < 0) {
      put_counted_record(out, step.code, &zero, 1);
    } else {
      put_value_record(out, step.code, step.value);
    }
  }
  return out;
}

// One object serves one call. lines_ and page_len_ are filled early in run(), and every move after
// that depends on them; the print position itself stays in the session's records and is read
// afresh after each move or page skip.
class LineWrite {
 public:
  LineWrite(ZqErrCtx* ctx, Zelct* s) : ctx_(ctx), s_(s), sia_(s->prinf->device_type == kTypeSia) {}

  int32_t run(forms::ZelpCtlRec* ctlrec, const uint8_t* data) {
    const uint8_t* word = forms::control_field(*ctlrec, 18);
    // The refusals down to line_bytes come before the session's data pointer, position or stream
    // is touched, so a rejected call moves and prints nothing.
    if ((s_->options & kOptionPageControl) == 0 || s_->page_control == nullptr)
      return fail(ctx_, kLineWriteNotOpen, "zqcdt103_lndotwrt");
    if (s_->block != 0 || partitioned_form(s_)) return fail(ctx_, kLineWriteLayout, "zqcdt103_lndotwrt");
    const uint8_t* line = nullptr;
    uint16_t length = 0;
    if (!line_bytes(data, s_->record_length, &line, &length))
      return fail(ctx_, kLineWriteLength, "zqcdt103_lndotwrt");
    s_->records.medium = current_access_table(s_);
    if (lines_for_writes() != 0) return -1;
    page_len_ = page_length(s_);
    // lines_for_writes() has already refused a table with an empty cycle, so page_len_ ends up
    // above zero and advance() can divide by it.
    if (page_len_ <= 0) page_len_ = lines_.cycle();
    s_->data = const_cast<uint8_t*>(data);
    if (Zqccm_MergeCtl(ctx_, s_, 0) != 0) return step_failed(ctx_, kSource, __LINE__, kRoutine, "Zqccm_MergeCtl");
    if (zqccm237_pgctl(ctx_, s_, 0) != 0) return step_failed(ctx_, kSource, __LINE__, kRoutine, "zqccm237_pgctl");
    if (pending_ruled_lines(ctx_, s_, kRoutine) != 0) return -1;
    // A channel line bypasses advance_before(), so adv_mode still holds an earlier write's mode;
    // advance_after() must be bypassed with it or that old mode would be acted on.
    bool channel = false;
    if (sia_ && sia_channel(word, &channel) != 0) return -1;
    if (!channel) {
      if (advance_before(word) != 0) return -1;
      if (!sia_ && top_guard() != 0) return -1;
    }
    // An empty line still makes its moves before and after; only the attribute reset and the text
    // are left out.
    if (length > 0 && write_data(line, length) != 0) return -1;
    if (!channel && advance_after() != 0) return -1;
    if (zqccm234_stmwt(ctx_, s_, 0) != 0) return step_failed(ctx_, kSource, __LINE__, kRoutine, "zqccm234_stmwt");
    // Comes last, when both advances are done and the stream is flushed, so the control record
    // receives the final position.
    store_position(ctlrec, s_, true, 0);
    return 0;
  }

 private:
  // The form's lines; without a form, the page's lines of the session's
  // line pitch (the guard lines count from them).
  int32_t lines_for_writes() {
    RecordState& r = s_->records;
    // Runs only while the records have no line table. The block is kept there through line_handle,
    // so a later write that finds line_tbl set does not allocate again.
    if (r.line_tbl == nullptr) {
      const int32_t pitch = s_->line_pitch != 0 ? s_->line_pitch : kDefaultPitch;
      const int32_t page = page_length(s_);
      // Rounded up so the lines cover the whole page: 80000 units at pitch 1200 give 67 lines,
      // reaching 80400.
      const int32_t count = std::max(kFewestLines, page > 0 ? (page + pitch - 1) / pitch : kDefaultLines);
      printplatform::ZqSpgetList list[] = {{&r.line_tbl, static_cast<uint32_t>((count + 1) * sizeof(int32_t))},
                                           {nullptr, printplatform::kSpgetListEnd}};
      uint32_t error = 0;
      r.line_handle = allocate_block(list, &error, "records_line_table");
      if (r.line_handle == nullptr) {
        r.line_tbl = nullptr;
        set_error(ctx_, result_code("21", 0x00B0), "ExZqMemSpget", error);
        return step_failed(ctx_, kSource, __LINE__, kRoutine, "ExZqMemSpget");
      }
      // Runs to count inclusive: the extra entry is the bottom of the last line and serves as the
      // cycle's length.
      for (int32_t i = 0; i <= count; ++i) r.line_tbl[i] = i * pitch;
      r.line_cnt = count;
    }
    lines_ = lines_of(s_);
    if (!lines_.usable()) return fail(ctx_, kLineWriteToLine, "lines_of");
    return 0;
  }

  int64_t line_pos() const { return s_->records.line_pos; }

  int32_t move(int64_t delta) {
    if (zqcdt130_lndotpos(ctx_, s_, static_cast<int32_t>(delta), 0) != 0)
      return step_failed(ctx_, kSource, __LINE__, kRoutine, "zqcdt130_lndotpos");
    return 0;
  }
  int32_t stay() { return move(lines_.height(line_pos())); }
  int32_t skip_page() { return next_page(ctx_, s_, kRoutine); }

  void mode(uint16_t adv_mode, char code, int32_t count) {
    // Only the high byte is replaced; 0x2041 with mode 0x0400 becomes 0x0441. advance_after()
    // later reads the mode back from the session.
    s_->adv_mode = static_cast<uint16_t>((s_->adv_mode & 0x00FF) | adv_mode);
    s_->ctl_code = static_cast<uint8_t>(code);
    s_->adv_count = static_cast<uint32_t>(count);
  }

  // "CA" and "CB" of the SIA device: the channel goes to the device with
  // the line; nothing else moves.
  int32_t sia_channel(const uint8_t* word, bool* channel) {
    // Both values are sent as zero for every SIA line, before the control word is examined; a
    // channel word then sends 104 again with its number.
    if (append_value(ctx_, s_, 105, 0) != 0 || append_value(ctx_, s_, 104, 0) != 0)
      return step_failed(ctx_, kSource, __LINE__, kRoutine, "zqccm234_stmwt");
    if (word[0] != 'C' || (word[1] != 'A' && word[1] != 'B')) return 0;
    *channel = true;
    const int32_t n = count_at(word + 2, 2);
    if (n < 0) return fail(ctx_, kLineWriteCount, "atoi");
    if (n == 0) return fail(ctx_, kLineWriteControl, "zqcdt103_lndotwrt");
    // Two digits give at most 99, so the top bit is free to mark "CB": "CA12" sends 0x0000000C and
    // "CB12" sends 0x8000000C.
    const uint32_t value = static_cast<uint32_t>(n) | (word[1] == 'B' ? 0x80000000u : 0);
    if (append_value(ctx_, s_, 104, static_cast<int32_t>(value)) != 0)
      return step_failed(ctx_, kSource, __LINE__, kRoutine, "zqccm234_stmwt");
    return 0;
  }

  // N lines on from the print position, over the page's end onto as many
  // new pages as it takes.
  int32_t advance(int32_t n) {
    int64_t d = lines_.dots(line_pos(), n);
    const int64_t room = page_len_ - line_pos();
    if (d < room) return move(d + lines_.height(line_pos() + d));
    d -= room;
    if (!(sia_ && sia_text_blank(s_))) {
      // With a 79200 page, pitch 1200 and position 78000, three lines are 3600 against a room of
      // 1200. The 2400 left over need one new page, and the final move is 2400 plus a line height.
      // A distance equal to the room also goes to a new page.
      for (int64_t skips = d / page_len_ + 1; skips > 0; --skips)
        if (skip_page() != 0) return -1;
      d %= page_len_;
    }
    return move(d + lines_.height(d + line_pos()));
  }

  int32_t to_line(int32_t n) {
    if (sia_ && sia_text_blank(s_)) return fail(ctx_, kLineWriteToLine, "zqcdt103_lndotwrt");
    const int64_t m = lines_.dots(0, n);
    // A line ending exactly at the page's end is still accepted.
    if (n == 0 || m > page_len_) return fail(ctx_, kLineWriteToLine, "zqcdt103_lndotwrt");
    const int64_t top = m - lines_.height(m - 1);
    if (top < line_pos()) {
      if (sia_) return fail(ctx_, kBeyondPage, "zqcdt103_lndotwrt");
      if (skip_page() != 0) return -1;
    }
    return move(top - line_pos() + lines_.height(top));
  }

  int32_t advance_before(const uint8_t* word) {
    // The page words must be matched first, since their letters after 'A' or 'B' would fail as a
    // line count.
    if (std::memcmp(word, "APAG", 4) == 0) {
      mode(0x2000, '5', 0);
      if (skip_page() != 0) return -1;
      return stay();
    }
    if (std::memcmp(word, "BPAG", 4) == 0) {
      mode(0x1000, '4', 0);
      return stay();
    }
    if (word[0] != 'A' && word[0] != 'B' && word[0] != 'P') {
      // "CA" and "CB" belong to the SIA device alone.
      return fail(ctx_, word[0] == 'C' ? kLineWriteControl : kLineWriteLetter, "zqcdt103_lndotwrt");
    }
    const int32_t n = count_at(word + 1, 3);
    if (n < 0) return fail(ctx_, kLineWriteCount, "atoi");
    switch (word[0]) {
      case 'A': mode(0x0800, '1', n); return advance(n);
      case 'B': mode(0x0400, '0', n); return stay();
      default: mode(0x0100, '2', n); return to_line(n);
    }
  }

  // No line is printed within the guard lines at the top and the bottom of
  // the page.
  int32_t top_guard() {
    if ((s_->records.top_guard & 1) == 0) return 0;
    // At pitch 1200 the guard is two lines, 2400 units, so on a 79200 page a position from 76800
    // on goes to the next page. This runs after advance_before() and corrects the position it
    // chose.
    const int32_t guard = lines_.guard();
    if (line_pos() < guard) return move(guard - line_pos() + lines_.height(guard));
    if (line_pos() >= page_len_ - guard) {
      if (skip_page() != 0) return -1;
      return move(guard + lines_.height(guard));
    }
    return 0;
  }

  int32_t write_data(const uint8_t* line, uint16_t length) {
    const std::vector<uint8_t> reset = reset_sequence(s_->work.code_kind != 0 ? s_->work.code_kind : s_->code_type);
    // The reset is flushed before the text because the line itself goes out by a separate call,
    // zqfwr000_write, and must find the attributes already set.
    if (append_command(ctx_, s_, reset.data(), static_cast<uint32_t>(reset.size())) != 0 ||
        zqccm234_stmwt(ctx_, s_, 0) != 0)
      return step_failed(ctx_, kSource, __LINE__, kRoutine, "zqccm234_stmwt");
    if (sia_) s_->work.work_flags |= kWorkLineInProgress | kWorkLineWritten;
    const int32_t written = zqfwr000_write(ctx_, s_->ditbl, &s_->work, line, length);
    // Cleared before the result is tested, so a failed write does not leave the line marked as in
    // progress.
    if (sia_) s_->work.work_flags &= static_cast<uint8_t>(~kWorkLineInProgress);
    if (written != 0) return step_failed(ctx_, kSource, __LINE__, kRoutine, "zqfwr000_write");
    s_->records.dev_written = 1;
    s_->output_pending = 1;
    return 0;
  }

  int32_t advance_after() {
    const uint8_t high = advancing(s_);
    if (high == kAdvWriteThenLines) return advance(static_cast<int32_t>(s_->adv_count));
    if (high == kAdvWriteThenPage) {
      if (zqccm231_pgskp(ctx_, s_, 0) != 0) return step_failed(ctx_, kSource, __LINE__, kRoutine, "zqccm231_pgskp");
      s_->records.line_pos = 0;
    }
    return 0;
  }

  ZqErrCtx* ctx_;
  Zelct* s_;
  bool sia_;
  LineTable lines_;
  int64_t page_len_ = 0;
};

}  // namespace

// The record is a two-byte length in the machine's byte order followed by the text. A record of 10
// bytes holds at most 8 of text; with a record length of 0 only an empty line is accepted. The
// outputs may be set even when the result is false, so test the result first.
bool line_bytes(const uint8_t* data, uint32_t record_length, const uint8_t** bytes, uint16_t* length) {
  *bytes = nullptr;
  *length = 0;
  // A record of one byte cannot hold the length; without a record length
  // the length itself is all that may be read.
  if (data == nullptr || record_length == 1) return false;
  std::memcpy(length, data, 2);
  *bytes = data + 2;
  // The test for at least 2 keeps the unsigned subtraction from wrapping round.
  return *length == 0 || (record_length >= 2 && *length <= record_length - 2);
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcdt103_lndotwrt(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec, void* data) {
  s->state = kStateLineWrite;
  return LineWrite(ctx, s).run(ctlrec, static_cast<const uint8_t*>(data));
}
