// One field of a write at its line and column: the line decision, a new
// page when the field lies above the print position, the line move, the
// column and the field editor; and the write of every field of the form.
#include <algorithm>
#include <cstring>

#include "forms/engine/form_model/medium_scan.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/control_records.h"
#include "forms/engine/records/field_input.h"
#include "forms/engine/records/field_writers.h"
#include "forms/engine/records/records.h"
#include "forms/engine/records/xml_control.h"

namespace formengine {
namespace {

constexpr uint32_t kLineMarked = 0x80000000u;

// The column pitch of the field's line: the session's when it is not the
// default, else 600 on a line the form marks, else the form's.
int32_t field_pitch(const Zelct* s) {
  const auto* c = static_cast<const form_model::PMedConst*>(s->current_form);
  const int32_t form_pitch = c != nullptr && c->char_pitch != 0 ? c->char_pitch : form_model::kDefaultPitch;
  const uint16_t session_pitch = s->records.col_pitch != 0 ? s->records.col_pitch : 720;
  if (session_pitch != 720) return session_pitch;
  const int32_t line = s->records.line_idx;
  if (c != nullptr && c->line_table != nullptr && line >= 0 && line < c->lines &&
      (static_cast<uint32_t>(c->line_table[line]) & kLineMarked) != 0)
    return 600;
  return form_pitch;
}

int32_t write_text(ZqErrCtx* ctx, Zelct* s, const form_model::PMedItem& f) {
  FieldEditorInput in = editor_input(s, f);
  // A field's print-control characters are not printed; a field they mark
  // as not printed prints nothing.
  if (!in.field.constant) in.field.data = take_control_area(s, in.field.data);
  in.suppressed = s->records.fld_mark == 1;
  in.external_state = external_character_state(s, &in.external_characters);
  ValueState state = value_state(s);
  const int32_t result = zqcwr213_flded(ctx, s, in, state);
  s->numbering = state.numbering;
  if (state.numbering_used) s->records.numbering_used = 1;
  return result;
}

// The field and its bytes of the record go into the error context, so
// that a failure of its writers names them in the error report.
// The form's names are held in the session's data code (in the system
// code in a UCS-2 session); the report shows them in the system code,
// without their trailing blanks.
void report_name(Zelct* s, const char (&name)[6], char (&out)[8]) {
  const auto* from = reinterpret_cast<const uint8_t*>(name);
  size_t n = sizeof name;
  uint8_t converted[32];
  size_t produced = 0;
  const uint8_t data_code = s->codes.record_out.from;
  if (data_code != s->codes.system_out.from && data_code != kKindUnicode &&
      control_to_system(s, from, n, converted, sizeof converted, &produced)) {
    from = converted;
    n = produced;
  }
  n = std::min(n, sizeof out - 1);
  size_t length = 0;
  while (length < n && from[length] != '\0') ++length;
  while (length > 0 && from[length - 1] == ' ') --length;
  std::memcpy(out, from, length);
  out[length] = '\0';
}

void note_field(ZqErrCtx* ctx, Zelct* s, const form_model::PMedItem& f) {
  RecordState& r = s->records;
  report_name(s, f.head.name, r.error_field);
  ctx->primary.field = r.error_field[0] != '\0' ? r.error_field : nullptr;
  const auto* data = static_cast<const uint8_t*>(s->data);
  const uint32_t at = f.head.data_offset;
  // A literal field has no bytes of the record.
  const bool literal = f.head.kind == form_model::kItemText && (f.text.sub_kind & 0x10) != 0;
  const bool inside = data != nullptr && !literal && at < s->record_length;
  ctx->primary.data = inside ? data + at : nullptr;
  ctx->primary.data_length = inside ? std::min<uint32_t>(f.head.length, s->record_length - at) : 0;
}

void forget_field(ZqErrCtx* ctx) {
  ctx->primary.field = nullptr;
  ctx->primary.data = nullptr;
  ctx->primary.data_length = 0;
}

// A warning the field leaves keeps its name apart from the next field's.
void keep_warning(ZqErrCtx* ctx, Zelct* s) {
  const bool first = !has_kept(ctx);
  Zqccm_ErrKeepFirst(ctx);
  if (!first || ctx->kept.field != s->records.error_field) return;
  std::memcpy(s->records.kept_field, s->records.error_field, sizeof s->records.kept_field);
  ctx->kept.field = s->records.kept_field;
}

}  // namespace

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcdt102_fld(ZqErrCtx* ctx, Zelct* s, int32_t kind) {
  static const char* const kRoutine = "zqcdt102_fld";
  RecordState& r = s->records;
  const form_model::PMedItem* f = r.cur_field;
  if (f == nullptr) return 0;
  if (zqccm201_chk(ctx, s, 3) != 0) return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm201_chk");
  int32_t move = 0;
  const int32_t flags = zqcdt120_line(ctx, s, f->head.line, &move);
  if (flags < 0) return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcdt120_line");
  if ((flags & kLineFlush) != 0 && zqccm234_stmwt(ctx, s, 0) != 0)
    return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm234_stmwt");
  if ((flags & kLineNewPage) != 0 && next_page(ctx, s, kRoutine) != 0) return -1;
  if ((flags & kLineMove) != 0 && zqcdt130_lndotpos(ctx, s, move, 1) != 0)
    return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcdt130_lndotpos");
  const int32_t pitch = field_pitch(s);
  zqcdt131_colum(s, f->head.column, pitch);
  note_field(ctx, s, *f);
  // Bar code fields print their text here; their bar codes are drawn by
  // the bar code writers.
  if (kind == kClassText || kind == kClassBarcode || kind == kClassAreaBarcode) {
    if (f->head.kind == form_model::kItemText && write_text(ctx, s, *f) != 0)
      return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcwr213_flded");
  }
  // A bar code that cannot be drawn leaves the job's warning; the rest of
  // the write goes on.
  const int32_t barcode = kind == kClassBarcode       ? zqcwr252_bcwrt(ctx, s)
                          : kind == kClassAreaBarcode ? zqcwr254_arbcd(ctx, s)
                                                      : 0;
  if (barcode != 0) keep_warning(ctx, s);
  forget_field(ctx);
  return 0;
}

extern "C" int32_t zqcdt100_all(ZqErrCtx* ctx, Zelct* s) {
  static const char* const kRoutine = "zqcdt100_all";
  RecordState& r = s->records;
  if (zqccm201_chk(ctx, s, 3) != 0) return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm201_chk");
  if (group_layout(s)) {
    set_error(ctx, kNoGroupLayout, kRoutine);
    return -1;
  }
  form_model::PMACSTBL* t = r.medium;
  if (t == nullptr) return zqcwr207_dtwt(ctx, s);
  r.group_top = 0;
  form_model::reset_scan(t);
  for (void* item = form_model::get_field(t, form_model::kScanRestart | 1); item != nullptr; item = form_model::get_field(t, 1)) {
    r.cur_field = static_cast<form_model::PMedItem*>(item);
    const int32_t kind = classify_field(s);
    if (kind != kClassText && kind != kClassBarcode && kind != kClassAreaBarcode) continue;
    if (zqcdt102_fld(ctx, s, kind) != 0) return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcdt102_fld");
  }
  return zqcwr207_dtwt(ctx, s);
}
