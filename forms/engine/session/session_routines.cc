// Reading, writing, page control, overlay change and line write.
#include "forms/engine/session/session_routines.h"

#include <cstring>

#include "forms/engine/records/line_write.h"
#include "forms/engine/records/xml_control.h"
#include "forms/engine/session/decimal_digits.h"
#include "forms/engine/session/job_date.h"
#include "forms/engine/session/pending_parts.h"
#include "forms/engine/trace/trace_writers.h"
#include "forms/engine/session/session_start.h"

namespace formengine {
namespace {

constexpr uint32_t kPageControlBytes = 128;
constexpr uint16_t kOverlayMost = 16;
constexpr uint16_t kOverlaySlotWidth = 520;
constexpr uint32_t kFormFileLimit = 260;

bool digits(const uint8_t* text, size_t length) { return all_digits(reinterpret_cast<const char*>(text), length); }
uint32_t number(const uint8_t* text, size_t length) {
  return digits_value(reinterpret_cast<const char*>(text), length);
}

void set_advancing(Zelct* session, uint16_t mode, char code, uint32_t count) {
  session->adv_mode = mode;
  session->ctl_code = static_cast<uint8_t>(code);
  session->adv_count = count;
}

int32_t word_error(ZqErrCtx* ctx, uint16_t detail) {
  set_error(ctx, result_code("26", detail), "zqcwr000_write");
  return -1;
}

void keep_form_file(Zelct* session) {
  size_t length = strnlen(session->current_medium, kFormFileLimit);
  while (length > 0 && session->current_medium[length - 1] == ' ') --length;
  std::memcpy(session->ditbl->form_file, session->current_medium, length);
  session->ditbl->form_file[length] = '\0';
}

// The job date of a write: kept when the caller gives a date control;
// else the clock, or the session's fixed date where it has one.
int32_t take_job_date(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec) {
  std::memcpy(&session->date_control, forms::control_field(*ctlrec, 184), 4);
  if (session->date_control != 0) return 0;
  if (Zqcdv_GetJobDate(&session->job_date) != 0) {
    set_error(ctx, result_code("09", 0), "Zqcdv_GetJobDate");
    return -1;
  }
  if (session->fixed_date_on != 0) {
    session->job_date.year = session->fixed_date.year;
    session->job_date.era_year = session->fixed_date.era_year;
    session->job_date.month = session->fixed_date.month;
    session->job_date.day = session->fixed_date.day;
  }
  return 0;
}

bool output_on_page(const Zelct* session) { return session->vertical_position != 0 || session->output_pending != 0; }

}  // namespace

int32_t take_advancing_word(ZqErrCtx* ctx, Zelct* session, uint8_t kind, const uint8_t* word) {
  const uint8_t letter = word[0];
  if (kind == kWriteForward) {
    if (!digits(word + 1, 3)) return word_error(ctx, 0x3041);
    if (letter == 'A') set_advancing(session, 0x0080, '!', number(word + 1, 3));
    else if (letter == 'S') set_advancing(session, 0x0040, ' ', number(word + 1, 3));
    else return word_error(ctx, 0x3042);
    return 0;
  }
  struct Named { const char* word; uint16_t mode; char code; };
  static constexpr Named kNamed[] = {{"APAG", 0x2000, '5'}, {"BPAG", 0x1000, '4'}, {"ABLK", 0x8000, '8'},
                                     {"BBLK", 0x4000, '7'}};
  for (const Named& named : kNamed) {
    if (std::memcmp(word, named.word, 4) == 0) {
      set_advancing(session, named.mode, named.code, 0);
      return 0;
    }
  }
  if (letter == 'D') {
    set_advancing(session, 0x0200, '6', (uint32_t{word[1]} << 16) | (uint32_t{word[2]} << 8) | word[3]);
    return 0;
  }
  if (!digits(word + 1, 3)) return word_error(ctx, 0x3045);
  const uint32_t count = number(word + 1, 3);
  if (letter == 'A') set_advancing(session, 0x0800, '1', count);
  else if (letter == 'B') set_advancing(session, 0x0400, '0', count);
  else if (letter == 'P' && count == 0) return word_error(ctx, 0x3043);
  else if (letter == 'P') set_advancing(session, 0x0100, '2', count - 1);
  else return word_error(ctx, 0x3044);
  return 0;
}

void store_position(forms::ZelpCtlRec* ctlrec, const Zelct* session, bool page_plus_one, uint32_t line_position) {
  const bool sia = session->prinf->device_type == kTypeSia;
  const uint16_t line = sia ? 0 : static_cast<uint16_t>(session->line + 1);
  const uint32_t page = sia ? 0 : session->ditbl->page_counter + (page_plus_one ? 1 : 0);
  const uint16_t short_page = static_cast<uint16_t>(page);
  const uint16_t block = sia ? 0 : session->block;
  const uint16_t last_block = sia ? 0 : session->last_block;
  const uint32_t position = sia ? 0 : line_position;
  std::memcpy(forms::control_field(*ctlrec, 82), &line, 2);
  std::memcpy(forms::control_field(*ctlrec, 96), &short_page, 2);
  std::memcpy(forms::control_field(*ctlrec, 188), &block, 2);
  std::memcpy(forms::control_field(*ctlrec, 190), &last_block, 2);
  std::memcpy(forms::control_field(*ctlrec, 192), &page, 4);
  std::memcpy(forms::control_field(*ctlrec, 196), &position, 4);
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcrd000_read(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec, void* data) {
  session->checkpoint = 0;
  if (session->read_suppressed != 0) return 0;
  if (flush_pending_output(ctx, session) != 0) return -1;
  uint32_t control_length = 0;
  std::memcpy(&control_length, forms::control_field(*ctlrec, 92), 4);
  session->record_length = session->open_record_length != 0 ? session->open_record_length : control_length;
  session->state = kStateRead;
  session->data = data;
  // Each call is a request of its own: the marks the last one left go.
  session->records.request_state = 0;
  session->page_after_pending = 0;
  ZqLogTrc_Read(session, ctlrec, data);
  if (session->prinf->device_type == kTypeXml) {
    if (zqcxl000_read(ctx, session, ctlrec) != 0) return -1;
  } else if (change_form(ctx, session, ctlrec) != 0 || read_record(ctx, session, ctlrec) != 0) {
    return -1;
  }
  store_position(ctlrec, session, true, 0);
  return 0;
}

extern "C" int32_t zqcwr000_write(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec, void* data) {
  if (flush_pending_output(ctx, session) != 0) return -1;
  session->state = kStateWrite;
  session->data = data;
  session->records.request_state = 0;
  session->write_kind = check_request(ctx, session, ctlrec);
  uint32_t control_length = 0;
  std::memcpy(&control_length, forms::control_field(*ctlrec, 92), 4);
  session->record_length = control_length != 0 ? control_length : session->open_record_length;
  if (session->user_colours != nullptr && session->colours_copied == 0) {
    copy_user_colours(session->colour_table, session->user_colours);
    session->colours_copied = 1;
  }
  const uint8_t* word = forms::control_field(*ctlrec, 18);
  // XML output takes every data record as it stands.
  if (session->prinf->device_type == kTypeXml && session->write_kind != kWriteControl &&
      session->write_kind != 0) {
    ZqLogTrc_Write(session, ctlrec, data);
    if (zqcxl000_write(ctx, session, ctlrec) != 0) return -1;
    store_position(ctlrec, session, true, 0);
    return 0;
  }
  switch (session->write_kind) {
    case kWritePlain:
      if (change_form(ctx, session, ctlrec) != 0) return -1;
      break;
    case kWriteControl:
      if (std::memcmp(word, "CHKP", 4) == 0) ZqLogTrc_Write(session, ctlrec, data);
      else ZqLogTrc_CtlWrite(session, ctlrec, data);
      if (write_control_record(ctx, session, ctlrec) != 0) return -1;
      return 0;
    case kWriteForward:
      if (change_form(ctx, session, ctlrec) != 0) return -1;
      if (take_advancing_word(ctx, session, kWriteForward, word) != 0) return -1;
      break;
    case kWritePositioned:
      std::memcpy(ctx->record_name, forms::control_field(*ctlrec, 2), 8);
      if (change_form(ctx, session, ctlrec) != 0) return -1;
      if (take_advancing_word(ctx, session, kWritePositioned, word) != 0) return -1;
      break;
    default:
      set_error(ctx, result_code("25", 0x3041), "zqccm205_dcchk");
      return -1;
  }
  ZqLogTrc_Write(session, ctlrec, data);
  keep_form_file(session);
  if (take_job_date(ctx, session, ctlrec) != 0) return -1;
  if (write_record(ctx, session, ctlrec) != 0) return -1;
  store_position(ctlrec, session, true, session->line_position);
  session->first_write = 0;
  session->checkpoint = 0;
  session->page_after_write = session->adv_mode == 0x1000 || session->page_after_pending != 0 ? 1 : 0;
  session->page_after_pending = 0;
  return 0;
}

extern "C" int32_t zqclb001_pgwrt(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec, const uint8_t* request) {
  if (session->prinf->device_type == kTypeXml) {
    set_error(ctx, result_code("9I", 0x3D10), "zqclb001_pgwrt");
    return -1;
  }
  ZqLogTrc_Pgctl(session, ctlrec, request);
  if ((session->options & kOptionPageControl) == 0 || session->page_control == nullptr) {
    set_error(ctx, result_code("90", 0x3061), "zqclb001_pgwrt");
    return -1;
  }
  session->state = kStatePageControl;
  uint16_t previous = 0;
  std::memcpy(&previous, session->page_control + 36, 2);
  std::memcpy(session->page_control, request, kPageControlBytes);
  uint16_t settings = 0;
  std::memcpy(&settings, request + 36, 2);
  uint16_t merged = 0;
  for (int shift = 0; shift < 16; shift += 4) {
    const uint16_t mask = static_cast<uint16_t>(0xF << shift);
    const bool keep = shift == 12 ? settings < 4096 : (settings & mask) == 0;
    merged |= (keep ? previous : settings) & mask;
  }
  std::memcpy(session->page_control + 36, &merged, 2);
  const char* form = reinterpret_cast<const char*>(forms::control_field(*ctlrec, 10));
  const bool no_form = std::memcmp(form, "        ", 8) == 0;
  const bool end_page = (request[0] & 1) != 0;
  if (no_form) {
    std::memset(session->current_medium, 0, kNameBuffer);
    session->no_form = 1;
    if (session->prinf->device_type != kTypeSia && (end_page || output_on_page(session)) &&
        page_skip(ctx, session) != 0)
      return -1;
  } else {
    void* before = session->current_form;
    if (change_form(ctx, session, ctlrec) != 0) return -1;
    if (session->current_form != before && (end_page || output_on_page(session)) && page_skip(ctx, session) != 0)
      return -1;
    session->no_form = 0;
  }
  session->page_started = 1;
  if (session->prinf->device_type == kTypeSia) session->sia_flags |= 0x10;
  store_position(ctlrec, session, true, 0);
  return 0;
}

extern "C" int32_t zqclb002_ovchg(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec, const uint8_t* request) {
  ZqLogTrc_Chgovl(session, ctlrec, request);
  session->state = kStateOverlayChange;
  const bool sia = session->prinf->device_type == kTypeSia;
  if (!sia && output_on_page(session) && page_skip(ctx, session) != 0) return -1;
  uint16_t count = 0;
  std::memcpy(&count, request, 2);
  if (count > kOverlayMost) {
    set_error(ctx, result_code("90", 0x3065), "zqclb002_ovchg");
    return -1;
  }
  Ovname* list = session->ovname;
  list->count = count;
  list->slot_width = kOverlaySlotWidth;
  for (uint16_t i = 0; i < kOverlaySlots; ++i) {
    std::memset(list->names[i], 0, kNameBuffer);
    if (i < count) std::memcpy(list->names[i], request + 8 + 8 * i, 8);
  }
  const bool first_blank = std::memcmp(list->names[0], "        ", 8) == 0;
  if (!first_blank || sia) {
    session->ditbl->overlay_switch = 1;
    if (sia) session->sia_flags |= 0x20;
  }
  if (!(first_blank && sia))
    for (int i = 7; i >= 0 && list->names[0][i] == ' '; --i) list->names[0][i] = '\0';
  if ((session->options & kOptionPageControl) != 0 && session->page_control != nullptr)
    std::memset(session->page_control + 60, 0, 4);
  session->page_started = 1;
  store_position(ctlrec, session, true, 0);
  return 0;
}

extern "C" int32_t zqclb003_lnwrt(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec, void* line) {
  if (session->ditbl->stream_kind == 6) {
    set_error(ctx, result_code("90", 0x3066), "zqclb003_lnwrt");
    return -1;
  }
  ZqLogTrc_LWrite(session, ctlrec, line);
  session->state = kStateLineWrite;
  session->checkpoint = 0;
  uint32_t control_length = 0;
  std::memcpy(&control_length, forms::control_field(*ctlrec, 92), 4);
  session->record_length = control_length != 0 ? control_length : session->open_record_length;
  return zqcdt103_lndotwrt(ctx, session, ctlrec, line);
}
