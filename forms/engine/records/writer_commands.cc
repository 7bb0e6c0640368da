// What the field writers share: the field's record bytes, their commands
// and the job warning.
#include <algorithm>
#include <vector>

#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/field_writers.h"
#include "forms/engine/records/records.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {

// Returns a view into the session's record, not a copy, so it holds as long as that data does. A
// field that runs past the record is cut: offset 8 and length 4 in a record of 10 give 2 bytes.
// With offset 10 the view is empty, and that test also keeps the subtraction from wrapping.
std::string_view field_record_bytes(const Zelct* s, const form_model::PMedItemHead& head) {
  const auto* data = static_cast<const char*>(s->data);
  if (data == nullptr || head.data_offset >= s->record_length) return {};
  return {data + head.data_offset, std::min<uint32_t>(head.length, s->record_length - head.data_offset)};
}

// Builds ESC, code, head, data, DEL as one command. With length 0 data is not touched and may be
// null.
int32_t append_headed(ZqErrCtx* ctx, Zelct* s, uint8_t code, const uint8_t* head, uint32_t head_length,
                      const uint8_t* data, uint32_t length) {
  std::vector<uint8_t> record{kEsc, code};
  record.insert(record.end(), head, head + head_length);
  if (length > 0) record.insert(record.end(), data, data + length);
  record.push_back(kDel);
  return append_command(ctx, s, record.data(), static_cast<uint32_t>(record.size()));
}

// The first warning kept wins; later ones are dropped.
void keep_job_warning(ZqErrCtx* ctx, uint32_t code, const char* routine) {
  if (has_kept(ctx)) return;
  ctx->kept = ZqErrSlot{};
  ctx->kept.code = code;
  ctx->kept.text = routine;
}

// Without a current form the kind is 0.
uint8_t form_layout_kind(const Zelct* s) {
  const auto* c = static_cast<const form_model::PMedConst*>(s->current_form);
  return c != nullptr ? c->code103 : 0;
}

// Callers must look at *result to recognise a failed check, since cur_field is handed back as it
// stands.
const form_model::PMedItem* request_field(ZqErrCtx* ctx, Zelct* s, const char* routine, int32_t* result) {
  *result = 0;
  if (zqccm201_chk(ctx, s, 1) != 0) {
    *result = step_failed(ctx, __FILE__, __LINE__, routine, "zqccm201_chk");
    return nullptr;
  }
  return s->records.cur_field;
}

// Returns -1 in every case, so a writer can return this call directly.
int32_t writer_failed(ZqErrCtx* ctx, uint32_t code, const char* routine, const char* step, uint32_t value) {
  set_error(ctx, code, routine, value);
  ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, routine, ctx, step, value);
  return -1;
}

}  // namespace formengine
