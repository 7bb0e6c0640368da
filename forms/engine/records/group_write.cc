// One group of a write: its origin by the unit and the advancing mode, a
// new block or page when it lies above the print position, every field of
// the group, and the print position after it.
#include "forms/engine/form_model/access_table.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/field_writers.h"
#include "forms/engine/records/group_nodes.h"
#include "forms/engine/records/records.h"

namespace formengine {
namespace {

constexpr const char* kRoutine = "zqcdt101_grp";

int32_t block_skip(ZqErrCtx* ctx, Zelct* s, int32_t force) {
  if (Zqccm_SkipBlock(ctx, s, force) != 0) return step_failed(ctx, __FILE__, __LINE__, kRoutine, "Zqccm_SkipBlock");
  s->records.line_pos = 0;
  return pending_ruled_lines(ctx, s, kRoutine);
}

// The partition whose top positions count from. Groups of a fixed
// partition are placed as in a form without partitions: the device offset
// that would place them inside it is not settled.
const form_model::PMedPartition* floating_partition(const Zelct* s) {
  const form_model::PMedPartition* part = group_partition(s);
  return fixed_partition(part) ? nullptr : part;
}

// A page or block skip before the group: in a partitioned form the group
// starts at its partition's top.
int32_t skip_into_partition(ZqErrCtx* ctx, Zelct* s, bool page) {
  RecordState& r = s->records;
  if (page) {
    if (next_page(ctx, s, kRoutine) != 0) return -1;
  } else if (block_skip(ctx, s, 1) != 0) {
    return -1;
  }
  if (floating_partition(s) != nullptr) enter_partition(s);
  r.group_top = static_cast<int32_t>(r.line_pos);
  return 0;
}

// The group's origin in line units; in a partition, lines count from the
// partition's top.
int32_t place_in_lines(ZqErrCtx* ctx, Zelct* s, const LineTable& lines) {
  RecordState& r = s->records;
  const int32_t n = static_cast<int32_t>(s->adv_count);
  const form_model::PMedPartition* part = floating_partition(s);
  r.group_limit = r.cur_group->height;
  switch (advancing(s)) {
    case kAdvLinesThenWrite: {
      const int64_t dots = lines.usable() ? lines.dots(r.line_pos, n + 1) : 0;
      if (zqcdt130_lndotpos(ctx, s, static_cast<int32_t>(dots), 0) != 0)
        return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcdt130_lndotpos");
      r.group_top = static_cast<int32_t>(r.line_pos);
      return 0;
    }
    case kAdvToLine:
      r.group_top = lines.usable() ? static_cast<int32_t>(lines.dots(0, n)) : 0;
      if (part != nullptr) {
        r.group_top += part->top;
        r.line_pos = static_cast<uint32_t>(part->top);
      }
      return 0;
    case kAdvToDot: r.group_top = n; return 0;
    case kAdvBlockThenWrite: r.group_top = 0; return skip_into_partition(ctx, s, false);
    case kAdvPageThenWrite: r.group_top = 0; return skip_into_partition(ctx, s, true);
    default: r.group_top = static_cast<int32_t>(r.line_pos); return 0;
  }
}

int32_t place_in_dots(ZqErrCtx* ctx, Zelct* s) {
  RecordState& r = s->records;
  const form_model::PMedPartition* part = floating_partition(s);
  r.group_limit = r.cur_group->height;
  const int32_t top = r.cur_group->start + (part != nullptr ? part->top : 0);
  if (advancing(s) == kAdvBlockThenWrite && group_partition(s) == nullptr && block_skip(ctx, s, 1) != 0) return -1;
  if (advancing(s) == kAdvPageThenWrite && skip_into_partition(ctx, s, true) != 0) return -1;
  r.group_top = top;
  return 0;
}

int32_t place_group(ZqErrCtx* ctx, Zelct* s) {
  RecordState& r = s->records;
  if (const form_model::PMedPartition* part = floating_partition(s); part != nullptr)
    s->work.partition_offset = static_cast<int32_t>(s->page_base) + part->origin;
  if (s->print_mode == 2) {
    r.group_top = 0;
    return 0;
  }
  if ((r.pos_unit & kUnitLines) != 0) return place_in_lines(ctx, s, lines_of(s));
  if ((r.pos_unit & kUnitDots) != 0) return place_in_dots(ctx, s);
  r.group_top = 0;
  return 0;
}

// A group above the print position goes to the next block or page; any
// other group starts the page when none is started.
int32_t reach_group(ZqErrCtx* ctx, Zelct* s) {
  RecordState& r = s->records;
  const bool above = s->print_mode != 2 && (r.pos_unit & 0x0E) != 0 && r.group_top < static_cast<int64_t>(r.line_pos);
  if (above && r.grp_reset == 0 && !partitioned_form(s)) {
    if (s->block != 0) {
      if (block_skip(ctx, s, 1) != 0) return -1;
      r.write_flags |= kWritePageWritten;
      return 0;
    }
    return next_page(ctx, s, kRoutine);
  }
  if (Zqccm_MergeCtl(ctx, s, 0) != 0) return step_failed(ctx, __FILE__, __LINE__, kRoutine, "Zqccm_MergeCtl");
  if (zqccm237_pgctl(ctx, s, 0) != 0) return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm237_pgctl");
  return 0;
}

uint32_t overflow_code(const Zelct* s) {
  if (s->checkpoint != 0) return kFitFailed;
  if (const form_model::PMedPartition* part = group_partition(s); part != nullptr) return partition_overflow(part);
  if (s->block != 0 && s->block != s->last_block) return kBeyondBlock;
  return kBeyondPage;
}

int32_t write_fields(ZqErrCtx* ctx, Zelct* s) {
  RecordState& r = s->records;
  form_model::PMedGroup* g = r.cur_group;
  for (uint16_t i = 0; i < g->index_count; ++i) {
    if (g->index[i].item_class != form_model::kIndexItem) continue;
    r.cur_field = form_model::indexed_item(r.medium, g->index[i]);
    if (r.cur_field == nullptr || item_suppressed(s, r.cur_field->head)) continue;
    // A member of a group break is collected and printed by GRPB.
    if (collect_group_member(s, r.cur_field)) continue;
    const int32_t kind = classify_field(s);
    if (kind == kClassPostal || kind == kClassIdentification) {
      if (write_special_field(ctx, s, kind) != 0) return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcwr255_zip");
      continue;
    }
    if (kind != kClassText && kind != kClassBarcode && kind != kClassAreaBarcode) continue;
    if (zqcdt102_fld(ctx, s, kind) != 0) return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcdt102_fld");
  }
  r.field_kind = 0;
  return 0;
}

// The group's image items; one that cannot be drawn is the job's warning
// and the next follows.
void write_drawings(ZqErrCtx* ctx, Zelct* s) {
  RecordState& r = s->records;
  const form_model::PMedGroup* g = r.cur_group;
  form_model::PMedItem* const kept = r.drawing;
  r.field_kind = kClassGroup;
  for (uint16_t i = 0; i < g->index_count; ++i) {
    if (g->index[i].item_class != form_model::kIndexDrawing) continue;
    r.drawing = form_model::indexed_item(r.medium, g->index[i]);
    if (zqcvd000_vdwrt(ctx, s, r.drawing) != 0) Zqccm_ErrKeepFirst(ctx);
  }
  r.drawing = kept;
}

// The print position after the group: its end, or that many lines
// further for "write then advance".
int32_t end_position(ZqErrCtx* ctx, Zelct* s) {
  RecordState& r = s->records;
  if (s->print_mode == 2 || (r.pos_unit & (kUnitLines | kUnitDots)) == 0) return 0;
  int64_t end = int64_t{r.ovf_extra} + r.cur_group->height + r.group_top;
  const LineTable lines = lines_of(s);
  if (advancing(s) == kAdvWriteThenLines && lines.usable())
    end += lines.dots(end, static_cast<int32_t>(s->adv_count));
  r.cur_field = nullptr;
  if (zqcdt130_lndotpos(ctx, s, static_cast<int32_t>(end - r.line_pos), 0) != 0)
    return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcdt130_lndotpos");
  if (advancing(s) == kAdvWriteThenBlock) {
    if (block_skip(ctx, s, 0) != 0) return -1;
    if (floating_partition(s) != nullptr) enter_partition(s);
  }
  if (advancing(s) == kAdvWriteThenPage) {
    if (zqccm231_pgskp(ctx, s, 0) != 0) return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm231_pgskp");
    r.line_pos = 0;
    if (floating_partition(s) != nullptr) enter_partition(s);
  }
  return 0;
}

}  // namespace

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcdt101_grp(ZqErrCtx* ctx, Zelct* s) {
  RecordState& r = s->records;
  if (r.cur_group == nullptr || r.medium == nullptr) return 0;
  if (s->checkpoint != 0 && s->stream.length != 0 && zqccm234_stmwt(ctx, s, 0) != 0)
    return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm234_stmwt");
  s->ditbl->device.fit_check = s->checkpoint != 0 ? 1 : 0;
  // The fit of a check write is the footing check's; nothing is placed.
  if (s->checkpoint != 0) return 0;
  if ((r.pos_unit & kUnitNoChecks) == 0 && zqccm201_chk(ctx, s, 3) != 0)
    return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm201_chk");
  r.fit_carry = 0;
  if (place_group(ctx, s) != 0 || reach_group(ctx, s) != 0) return -1;
  const form_model::PMedPartition* part = group_partition(s);
  if (part != nullptr && zqcdt220_PartitionInfo(ctx, s) != 0)
    return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcdt220_PartitionInfo");
  r.ovf_code = overflow_code(s);
  r.ovf_check = 0;
  r.ovf_extra = 0;
  const int32_t origin = r.group_top;
  group_nodes_start(s, origin);
  // The group's own figures are drawn with it, before its fields, with
  // the emphasis of its fields between their fills and their lines; a form
  // without figures in groups has the emphasis pass alone.
  const auto* form = static_cast<const form_model::PMedConst*>(s->current_form);
  const bool group_figures = r.cur_group->figure_count != 0 || (form != nullptr && form->counts[7] != 0);
  if (group_figures ? zqcwr110_fpksn(ctx, s) != 0 : zqcdt150_PmdFieldEmphasis(ctx, s) != 0)
    return step_failed(ctx, __FILE__, __LINE__, kRoutine, group_figures ? "zqcwr110_fpksn" : "zqcdt150_PmdFieldEmphasis");
  if (s->prinf->device_type != kTypeXlsx) write_drawings(ctx, s);
  if (write_fields(ctx, s) != 0) return -1;
  group_nodes_end(s, origin, r.cur_group->height + r.ovf_extra);
  if (end_position(ctx, s) != 0) return -1;
  return zqcwr207_dtwt(ctx, s);
}
