// The footing check of a standard write: whether the group ends above the
// write's lower limit (an under limit, else the end of the page, of the
// block or of the group's partition), with the guard lines kept clear.
#include "forms/engine/records/records.h"

namespace formengine {
namespace {

constexpr const char* kRoutine = "zqcdt020_ftdotchk";

struct Span {
  bool check = false;
  int64_t start = 0;
  int64_t end = 0;
  int64_t advance = 0;  // lines written after the group
};

int32_t fail(ZqErrCtx* ctx, uint32_t code) {
  set_error(ctx, code, kRoutine);
  return -1;
}

// Where the group starts and ends by the write kind and the advancing
// mode; false with the error set when the write cannot be checked.
bool group_span(ZqErrCtx* ctx, const Zelct* s, Span* span) {
  const RecordState& r = s->records;
  const LineTable lines = lines_of(s);
  const int32_t n = static_cast<int32_t>(s->adv_count);
  const int64_t height = r.cur_group->height;
  const bool in_lines = (r.pos_unit & kUnitLines) != 0, in_dots = (r.pos_unit & kUnitDots) != 0;
  auto lines_from = [&](int64_t a, int32_t count) { return lines.usable() ? lines.dots(a, count) : 0; };
  // Positions from the top of the form lie in the group's partition.
  const form_model::PMedPartition* part = group_partition(s);
  const int64_t top = part != nullptr ? part->top : 0;
  if (s->write_kind == kWriteForward) {
    if (!group_layout(s)) return true;
    fail(ctx, kNoGroupLayout);
    return false;
  }
  if (s->write_kind != kWritePositioned) {
    if (!group_layout(s)) return true;
    if (!in_lines && !in_dots) {
      fail(ctx, kNoUnit);
      return false;
    }
    span->start = in_lines ? r.line_pos : r.cur_group->start + top;
    span->end = span->start + height;
    span->check = true;
    return true;
  }
  const bool sia = s->prinf->device_type == kTypeSia;
  const auto* c = static_cast<const form_model::PMedConst*>(s->current_form);
  if ((sia && (c->form_kind & 0x10) != 0) || (!sia && !group_layout(s))) {
    fail(ctx, kNoGroupLayout);
    return false;
  }
  if (in_dots) {
    span->start = r.cur_group->start + top;
  } else if (in_lines) {
    switch (advancing(s)) {
      case kAdvPageThenWrite: case kAdvBlockThenWrite: span->start = top; break;
      case kAdvWriteThenBlock: case kAdvWriteThenPage: case kAdvWriteThenLines: span->start = r.line_pos; break;
      case kAdvLinesThenWrite: span->start = r.line_pos + lines_from(r.line_pos, n); break;
      case kAdvToLine: span->start = lines_from(0, n) + top; break;
      case kAdvToDot: span->start = n; break;
      default: return true;
    }
  } else {
    if (sia) return true;
    fail(ctx, kNoUnit);
    return false;
  }
  span->end = span->start + height;
  if (advancing(s) == kAdvWriteThenLines) span->advance = lines_from(span->end, n);
  span->check = true;
  return true;
}

// A group in a fixed partition must end within the partition (or above
// the write's lower limit); its start is its offset in the partition, or
// in line units the print position in it.
int32_t fixed_partition_check(ZqErrCtx* ctx, Zelct* s, const form_model::PMedPartition* part) {
  RecordState& r = s->records;
  int64_t start = r.part_offset;
  if ((r.pos_unit & kUnitDots) != 0) start = int64_t{r.cur_group->start} + part->origin;
  else if (advancing(s) == kAdvPageThenWrite || advancing(s) == kAdvBlockThenWrite) start = part->origin;
  const int64_t end = start + r.cur_group->height;
  const int64_t limit = r.limit_valid != 0 ? r.limit_set : int64_t{part->height} + part->origin;
  if (end <= limit) return 0;
  if (s->checkpoint != 0) {
    r.overflow_hit = 1;
    return -1;
  }
  return fail(ctx, partition_overflow(part));
}

uint32_t overflow_code(const Zelct* s, const form_model::PMedPartition* part) {
  if (part != nullptr) return partition_overflow(part);
  return s->block != 0 && s->block != s->last_block ? kBeyondBlock : kBeyondPage;
}

}  // namespace

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcdt020_ftdotchk(ZqErrCtx* ctx, Zelct* s) {
  RecordState& r = s->records;
  r.overflow_hit = 0;
  if (r.cur_group == nullptr) return 0;
  const form_model::PMedPartition* part = group_partition(s);
  if (fixed_partition(part)) return fixed_partition_check(ctx, s, part);
  Span span;
  if (!group_span(ctx, s, &span)) return -1;
  if (s->print_mode >= 2 && (advancing(s) == kAdvPageThenWrite || advancing(s) == kAdvWriteThenPage))
    return fail(ctx, kSheetAdvance);
  if (!span.check) return 0;
  // The write's lower limit, else the end of the page or of the group's
  // partition.
  const int64_t limit = r.limit_valid != 0 ? int64_t{r.limit_set}
                        : part != nullptr  ? int64_t{part->top} + part->limit
                                           : int64_t{r.page_len};
  const LineTable lines = lines_of(s);
  const bool guarded = (r.top_guard & 1) != 0 && s->prinf->device_type != kTypeSia && lines.usable();
  const int64_t guard = guarded ? lines.guard() : 0;
  int64_t end = span.end;
  if (guarded && s->write_kind == kWritePositioned && span.start < guard) {
    if ((r.pos_unit & kUnitDots) != 0) return fail(ctx, kAboveTop);
    end += guard - span.start;
  }
  const bool fits = end + span.advance <= limit && (!guarded || end <= limit - guard);
  if (fits) return 0;
  if (s->checkpoint != 0) {
    r.overflow_hit = 1;
    return -1;
  }
  return fail(ctx, overflow_code(s, part));
}
