// The identification and bar-code readers of `ZelpRead`: the request built
// from the current field, the device read, and the value put into the
// caller's record.
#include "forms/engine/session/read_fields.h"

#include <cstring>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/records.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

constexpr const char* kSource = "Zqcrdred";
constexpr uint32_t kNumberDigits = 13;
constexpr uint8_t kInputField = 0x08;
constexpr uint8_t kFirstBarCode = 177;   // selector-8 codes 177 to 182 are kinds 1 to 6

// The field's bytes in the caller's record, cut at the record's end.
uint8_t* field_bytes(const Zelct* s, const form_model::PMedItemHead& h, uint32_t* length) {
  auto* data = static_cast<uint8_t*>(s->data);
  *length = 0;
  if (data == nullptr || h.data_offset >= s->record_length) return nullptr;
  const uint32_t room = s->record_length - h.data_offset;
  *length = h.length < room ? h.length : room;
  return data + h.data_offset;
}

int32_t logged(ZqErrCtx* ctx, const char* routine, const char* step, int32_t line) {
  ZqLogEnt_CallTrace(ctx->log, kSource, line, routine, ctx, step, 0);
  return -1;
}

int32_t report_fit(ZqErrCtx* ctx, Zelct* s, bool fitted, const char* routine) {
  s->read_result = fitted ? kReadFitted : kReadTooLong;
  if (fitted) return 0;
  set_error(ctx, result_code("47", 0x2070), routine);
  return -1;
}

// The read preparation: what the job wrote before the read reaches the
// device first, so that the sheet the device reads is the one the caller
// filled. A page the page selection leaves out is never on a sheet: its
// reads are skipped and the caller's field stays as it is.
int32_t prepare_read(ZqErrCtx* ctx, Zelct* s, const char* routine, bool* skip) {
  *skip = s->ditbl->device.page_suppressed != 0;
  if (*skip) return 0;
  if (s->stream.length != 0 && zqccm234_stmwt(ctx, s, 0) != 0) return logged(ctx, routine, "zqccm234_stmwt", __LINE__);
  return 0;
}

}  // namespace

bool place_identification(const IdReadRequest& read, bool alphanumeric, uint8_t* field, uint32_t length) {
  const uint32_t returned = read.length < sizeof read.data ? read.length : sizeof read.data;
  if (alphanumeric) {
    std::memset(field, ' ', length);
    std::memcpy(field, read.data, returned < length ? returned : length);
    return returned <= length;
  }
  // Right-aligned in 13 digits with leading zeros; a longer value keeps its
  // last 13.
  char digits[kNumberDigits];
  std::memset(digits, '0', sizeof digits);
  const uint32_t kept = returned < kNumberDigits ? returned : kNumberDigits;
  std::memcpy(digits + kNumberDigits - kept, read.data + returned - kept, kept);
  const uint32_t taken = length < kNumberDigits ? length : kNumberDigits;
  if (length > kNumberDigits) std::memset(field, '0', length - kNumberDigits);
  std::memcpy(field + length - taken, digits + kNumberDigits - taken, taken);
  for (uint32_t i = 0; i < kNumberDigits - taken; ++i)
    if (digits[i] != '0') return false;
  return returned <= kNumberDigits;
}

bool place_bar_code(const BarReadRequest& read, uint8_t kind, uint8_t* field, uint32_t length) {
  const uint32_t returned = read.length < sizeof read.data ? read.length : sizeof read.data;
  std::memset(field, ' ', length);
  std::memcpy(field, read.data, returned < length ? returned : length);
  return returned <= length + (kind == 2 ? 1u : 0u);
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcrd001_rdchk(ZqErrCtx* ctx, Zelct* s) {
  if (group_layout(s)) {
    set_error(ctx, result_code("85", 0x3090), "zqcrd001_rdchk");
    return -1;
  }
  if ((s->prinf->capabilities & 0x7F) == 0) {
    set_error(ctx, result_code("80", 0x3070), "zqcrd001_rdchk");
    return -1;
  }
  return 0;
}

extern "C" int32_t zqcrd010_idctl(ZqErrCtx* ctx, Zelct* s) {
  static const char* const kRoutine = "zqcrd010_idctl";
  const form_model::PMedItem* f = s->records.cur_field;
  if (f == nullptr) return 0;
  if (zqccm201_chk(ctx, s, 1) != 0) return logged(ctx, kRoutine, "zqccm201_chk", __LINE__);
  bool skip = false;
  if (prepare_read(ctx, s, kRoutine, &skip) != 0) return -1;
  if (skip) return 0;
  IdReadRequest read{};
  read.option = s->ditbl->device.page.layout_bit14 != 0 ? 1 : 0;
  if (zqfrd000_read(ctx, s->ditbl, s->device_work, 1, &read) != 0)
    return logged(ctx, kRoutine, "zqfrd000_read", __LINE__);
  uint32_t length = 0;
  uint8_t* field = field_bytes(s, f->head, &length);
  if (field == nullptr) return report_fit(ctx, s, read.length == 0, kRoutine);
  const bool alphanumeric = (f->head.flags & kInputField) != 0 && (f->small[0] & 1) != 0;
  return report_fit(ctx, s, place_identification(read, alphanumeric, field, length), kRoutine);
}

extern "C" int32_t zqcrd020_bcctl(ZqErrCtx* ctx, Zelct* s) {
  static const char* const kRoutine = "zqcrd020_bcctl";
  const form_model::PMedItem* f = s->records.cur_field;
  if (f == nullptr) return 0;
  if (zqccm201_chk(ctx, s, 3) != 0) return logged(ctx, kRoutine, "zqccm201_chk", __LINE__);
  bool skip = false;
  if (prepare_read(ctx, s, kRoutine, &skip) != 0) return -1;
  if (skip) return 0;
  s->adv_mode &= static_cast<uint16_t>(~kAdvRuledLinesPending);
  int32_t move = 0;
  const int32_t flags = zqcdt120_line(ctx, s, f->head.line, &move);
  if (flags < 0) return logged(ctx, kRoutine, "zqcdt120_line", __LINE__);
  // A field on the next page: the page is skipped and the new one started.
  if ((flags & kLineNewPage) != 0) {
    if (next_page(ctx, s, kRoutine) != 0) return -1;
    if (Zqccm_MergeCtl(ctx, s, 0) != 0 || zqccm237_pgctl(ctx, s, 0) != 0)
      return logged(ctx, kRoutine, "zqccm237_pgctl", __LINE__);
  }
  if ((flags & kLineMove) != 0 && zqcdt130_lndotpos(ctx, s, move, 1) != 0)
    return logged(ctx, kRoutine, "zqcdt130_lndotpos", __LINE__);
  if (s->stream.length != 0 && zqccm234_stmwt(ctx, s, 0) != 0) return logged(ctx, kRoutine, "zqccm234_stmwt", __LINE__);
  // The selector-8 tail: the code at 0, its flags at 1, the height at 12.
  BarReadRequest read{};
  read.column = f->head.column;
  read.line = f->head.line - s->records.line_height;
  int32_t height = 0;
  std::memcpy(&height, f->small + 12, sizeof height);
  read.height = height + 720;
  const uint8_t kind = f->small[0] >= kFirstBarCode ? static_cast<uint8_t>(f->small[0] - kFirstBarCode + 1) : 0;
  read.kind = kind == 3 ? 2 : kind;
  read.flags = f->small[1] & 1;
  if (zqfrd000_read(ctx, s->ditbl, s->device_work, 2, &read) != 0)
    return logged(ctx, kRoutine, "zqfrd000_read", __LINE__);
  uint32_t length = 0;
  uint8_t* field = field_bytes(s, f->head, &length);
  if (field == nullptr) return report_fit(ctx, s, read.length == 0, kRoutine);
  // The device is asked for kind 3 as kind 2, but only a kind-2 field
  // takes one byte more than its length.
  return report_fit(ctx, s, place_bar_code(read, kind, field, length), kRoutine);
}
