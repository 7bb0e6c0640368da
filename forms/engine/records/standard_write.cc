// The standard data write: the record classified by its name, checked,
// positioned and written by its class; a check write (CHKP) only tells
// whether the group fits and leaves the session as it found it.
#include <cstring>
#include <memory>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/layout/field_limits_calls.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/field_writers.h"
#include "forms/engine/records/records.h"

namespace formengine {
namespace {

constexpr const char* kRoutine = "zqcwr010_stdwt";
constexpr uint8_t kPrinterClassPages = 3;

// What a check write must give back.
struct SavedLayout {
  RecordState records;
  DeviceWork work;
  uint32_t numbering, page_base, line_position, vertical_position, page_counter;
  uint16_t block, last_block, line;
  uint8_t page_started, output_pending;
  PageSettings page;
};

void save(const Zelct* s, SavedLayout* saved) {
  saved->records = s->records;
  saved->work = s->work;
  saved->numbering = s->numbering;
  saved->page_base = s->page_base;
  saved->line_position = s->line_position;
  saved->vertical_position = s->vertical_position;
  saved->page_counter = s->ditbl->page_counter;
  saved->block = s->block;
  saved->last_block = s->last_block;
  saved->line = s->line;
  saved->page_started = s->page_started;
  saved->output_pending = s->output_pending;
  saved->page = s->ditbl->device.page;
}

// Everything but the fit result.
void restore(Zelct* s, const SavedLayout& saved) {
  const uint8_t overflow = s->records.overflow_hit;
  s->records = saved.records;
  s->records.overflow_hit = overflow;
  s->work = saved.work;
  s->numbering = saved.numbering;
  s->page_base = saved.page_base;
  s->line_position = saved.line_position;
  s->vertical_position = saved.vertical_position;
  s->ditbl->page_counter = saved.page_counter;
  s->block = saved.block;
  s->last_block = saved.last_block;
  s->line = saved.line;
  s->page_started = saved.page_started;
  s->output_pending = saved.output_pending;
  s->ditbl->device.page = saved.page;
  s->ditbl->device.fit_check = 0;
  s->stream.length = 0;
}

int32_t classify(ZqErrCtx* ctx, Zelct* s, const char* name) {
  int32_t cls = zqcwr205_stchk(ctx, s, name);
  if (cls != kClassFirstPage) return cls;
  const auto* c = static_cast<const form_model::PMedConst*>(s->current_form);
  if (s->prinf->device_type == kTypeSia && c != nullptr && c->form_kind == 0) return kClassAllFields;
  return zqcwr204_psrch(ctx, s) == 0 ? kClassFirstPage : kClassError;
}

// The checks before anything is positioned: -1 fails the write, 1 ends it
// with success, 0 goes on.
int32_t checks(ZqErrCtx* ctx, Zelct* s, int32_t cls) {
  RecordState& r = s->records;
  if ((r.pos_unit & kUnitNoChecks) != 0 || (cls != kClassGroup && cls != kClassFirstPage)) return 0;
  if (zqcdt200_SetUnderLimit(ctx, s) != 0) {
    if (r.overflow_hit == 1) return 1;
    r.overflow_hit = 1;
    return -1;
  }
  if (zqcdt020_ftdotchk(ctx, s) == 0) return 0;
  r.fit_carry = 0;
  return r.overflow_hit == 1 && s->checkpoint != 0 ? 1 : -1;
}

int32_t write_by_class(ZqErrCtx* ctx, Zelct* s, int32_t cls) {
  switch (cls) {
    case kClassGroup:
    case kClassFirstPage:
      return zqcdt101_grp(ctx, s);
    case kClassText:
    case kClassBarcode:
    case kClassAreaBarcode:
      if (zqcdt102_fld(ctx, s, cls) != 0) return -1;
      return zqcwr207_dtwt(ctx, s);
    case kClassAllFields:
      return zqcdt100_all(ctx, s);
    case kClassPostal:
    case kClassProtection:
      return write_special_field(ctx, s, cls);
    case kClassDrawing:
      if (s->stream.length != 0 && zqccm234_stmwt(ctx, s, 1) != 0) return -1;
      // A picture that cannot be drawn is the job's warning; the write goes on.
      if (zqcvd000_vdwrt(ctx, s, s->records.drawing) != 0) Zqccm_ErrKeepFirst(ctx);
      return 0;
    case kClassAllImages: case kClassAllVd: case kClassAllGr: case kClassAllDr: case kClassAllCa:
      // For the reserved names the image-item write only marks that a
      // drawing item was written on the page.
      if (s->stream.length != 0 && zqccm234_stmwt(ctx, s, 1) != 0) return -1;
      s->records.write_flags |= kWriteDrawingMarks;
      return 0;
    default:
      return 0;
  }
}

}  // namespace

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcwr010_stdwt(ZqErrCtx* ctx, Zelct* s, const char* record_name) {
  RecordState& r = s->records;
  const bool check = s->checkpoint != 0;
  // The write's numbering fields share the number the first one takes,
  // also after a write that failed before its end.
  r.numbering_used = 0;
  if (s->write_kind == kWritePlain) {
    s->adv_mode &= 0x000F;
    s->adv_count = 0;
  }
  // A check write starts with nothing pending in the stream, so that what
  // it appends can be dropped whole.
  if (check && s->stream.length != 0 && zqccm234_stmwt(ctx, s, 0) != 0) {
    s->checkpoint = 0;
    return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm234_stmwt");
  }
  // Kept apart from the frame: the layout is large, and only a check
  // write takes it.
  std::unique_ptr<SavedLayout> saved;
  if (check) {
    saved = std::make_unique<SavedLayout>();
    save(s, saved.get());
  }
  // A check lasts one write, also one that fails.
  auto finish = [&](int32_t result) {
    if (saved) restore(s, *saved);
    s->checkpoint = 0;
    return result;
  };
  const int32_t cls = classify(ctx, s, record_name);
  if (cls == kClassError) return finish(step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcwr205_stchk"));
  if (cls == kClassIdentification) return finish(zqcwr250_idwrt(ctx, s));
  if (check && cls != kClassGroup && cls != kClassFirstPage) {
    set_error(ctx, result_code("24", 0x3090), kRoutine);
    return finish(-1);
  }
  if (Zqccm_MergeCtl(ctx, s, 0) != 0) return finish(step_failed(ctx, __FILE__, __LINE__, kRoutine, "Zqccm_MergeCtl"));
  const int32_t checked = checks(ctx, s, cls);
  if (checked != 0) return finish(checked > 0 ? 0 : step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcdt020_ftdotchk"));
  s->ditbl->device.fit_check = check ? 1 : 0;
  // A check write prints nothing: it starts no page and loads no sheet on
  // the device, whose state the restore could not take back.
  if (check) return finish(0);
  const bool sia_line = s->prinf->device_type == kTypeSia && r.line_pos != 0 && r.dev_written != 0;
  if (!sia_line && zqccm237_pgctl(ctx, s, 0) != 0)
    return finish(step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm237_pgctl"));
  if (pending_ruled_lines(ctx, s, kRoutine) != 0) return finish(-1);
  if (s->print_mode == 3 && zqcwr021_ainld(ctx, s) != 0) return finish(-1);
  if (write_by_class(ctx, s, cls) != 0) return finish(step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcdt101_grp"));
  // A bookmark is taken by the output it precedes: one still waiting after
  // the write had nothing to mark. On a page that is not printed nothing
  // could take it; it waits for a printed one.
  const DeviceState& device = s->ditbl->device;
  if (s->ditbl->control.bookmark.count != 0 && device.page_suppressed == 0 && device.out_off == 0) {
    set_error(ctx, result_code("9S", 0x3BB0), kRoutine);
    return -1;
  }
  if ((s->print_mode == 1 || s->print_mode == 2) && zqcwr207_dtwt(ctx, s) != 0) return -1;
  if (s->print_mode == 3 && zqcwr022_ainej(ctx, s) != 0) return -1;
  r.numbering_used = 0;
  // A field of the record that did not fit is the record's warning (or
  // error, as the session treats overflows); its mark in the record is set.
  return overflow_record_end(ctx, s->ditbl);
}

extern "C" int32_t zqcwr207_dtwt(ZqErrCtx* ctx, Zelct* s) {
  if ((s->adv_mode & kAdvOutputPending) != 0) {
    if (s->print_mode == 1 || s->print_mode == 2) append_end_of_line(ctx, s);
    if (s->print_mode == 2 || s->print_mode == 4) s->records.write_flags |= kWriteSheetPending;
    if (zqccm234_stmwt(ctx, s, 0) != 0) return step_failed(ctx, __FILE__, __LINE__, "zqcwr207_dtwt", "zqccm234_stmwt");
    if (zqccm235_ioctl(ctx, s, kRequestPrint) != 0)
      return step_failed(ctx, __FILE__, __LINE__, "zqcwr207_dtwt", "zqccm235_ioctl");
    s->adv_mode &= static_cast<uint16_t>(~kAdvOutputPending);
  }
  if ((s->adv_mode & 1) != 0 && s->print_mode < 2) {
    if (zqccm231_pgskp(ctx, s, 0) != 0) return step_failed(ctx, __FILE__, __LINE__, "zqcwr207_dtwt", "zqccm231_pgskp");
    s->records.line_pos = 0;
  }
  return 0;
}

extern "C" int32_t zqcwr021_ainld(ZqErrCtx* ctx, Zelct* s) {
  if (s->ditbl->device.prt_class == kPrinterClassPages) {
    if (s->page_started == 0) return 0;
    if (Zqccm_MergeCtl(ctx, s, 0) != 0 || zqccm237_pgctl(ctx, s, 0) != 0)
      return step_failed(ctx, __FILE__, __LINE__, "zqcwr021_ainld", "zqccm237_pgctl");
    return 0;
  }
  if (zqccm232_csins(ctx, s, 0) != 0) return step_failed(ctx, __FILE__, __LINE__, "zqcwr021_ainld", "zqccm232_csins");
  return 0;
}

extern "C" int32_t zqcwr022_ainej(ZqErrCtx* ctx, Zelct* s) {
  if (s->ditbl->device.prt_class == kPrinterClassPages) {
    if (s->page_started != 0 && (Zqccm_MergeCtl(ctx, s, 0) != 0 || zqccm237_pgctl(ctx, s, 0) != 0))
      return step_failed(ctx, __FILE__, __LINE__, "zqcwr022_ainej", "zqccm237_pgctl");
    if (zqccm231_pgskp(ctx, s, 0) != 0) return step_failed(ctx, __FILE__, __LINE__, "zqcwr022_ainej", "zqccm231_pgskp");
    s->records.line_pos = 0;
    return 0;
  }
  if (zqccm233_csejc(ctx, s, 0) != 0) return step_failed(ctx, __FILE__, __LINE__, "zqcwr022_ainej", "zqccm233_csejc");
  return 0;
}
