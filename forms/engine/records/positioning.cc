// Reaching the line of a field, moving the print position and the column:
// the line decision, the line move with its commands (97 line height, 20
// position) and the column command (17).
#include <vector>

#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/records.h"

namespace formengine {
namespace {

constexpr int32_t kGridLine = 840;
constexpr int32_t kGridColumn = 582;
constexpr int32_t kCrowdedStream = 3072;

int32_t fail(ZqErrCtx* ctx, uint32_t code, const char* routine) {
  set_error(ctx, code, routine);
  return -1;
}

bool definition_level_bit(const Zelct* s) {
  const auto* c = static_cast<const form_model::PMedConst*>(s->current_form);
  return c != nullptr && (c->level & 0x80) != 0;
}

// A field move whose top stays at the target: an area bar code item, or an
// item of the given kind with an extension entry.
bool keeps_top(const Zelct* s, int32_t mode) {
  const form_model::PMedItem* f = s->records.cur_field;
  if (mode == 0 || f == nullptr) return false;
  if (f->head.kind == form_model::kItemSelector16) return true;
  return mode > 1 && s->records.field_kind == mode && f->head.kind == form_model::kItemText && f->text.extension != nullptr;
}

// Not the opposite of keeps_top: a kItemSelector16 item of the matching kind satisfies both, so it
// keeps its top and can still get the small shift in zqcdt130_lndotpos.
bool kind_without_extension(const Zelct* s, int32_t mode) {
  const form_model::PMedItem* f = s->records.cur_field;
  return mode > 1 && f != nullptr && s->records.field_kind == mode &&
         !(f->head.kind == form_model::kItemText && f->text.extension != nullptr);
}

}  // namespace

bool character_grid(const Zelct* s) {
  return s->ditbl->device.prt_class == 3 && (s->prinf->features & kFeatureGraphic) == 0;
}

}  // namespace formengine

using namespace formengine;

// Decides how to reach a field's line without sending anything. The result is a set of kLine flags
// or -1. With kLineMove alone, out is the distance down; with kLineNewPage it is the target
// counted from the top of the page. From position 2400, target 3600 gives 1200 as a distance,
// while target 1200 gives 1200 as a place on the new page.
extern "C" int32_t zqcdt120_line(ZqErrCtx* ctx, Zelct* s, int32_t field_pos, int32_t* out) {
  RecordState& r = s->records;
  const LineTable lines = lines_of(s);
  *out = 0;
  int64_t target = int64_t{field_pos} + r.group_top;
  if (s->write_kind == kWriteForward) {
    const int32_t n = static_cast<int32_t>(s->adv_count);
    // A forward write replaces the target computed above: it counts adv_count lines down or up
    // from field_pos and leaves group_top out.
    target = field_pos + (lines.usable() ? lines.offset(field_pos, (s->adv_mode & kAdvDown) != 0 ? n : -n) : 0);
  }
  // This mode returns before any range check, with out still 0.
  if (s->print_mode == 2) return kLineFlush;
  const int64_t page_len = r.page_len;
  if (s->prinf->device_type == kTypeSia) {
    if (target < 0) return fail(ctx, kAboveTop, "zqcdt120_line");
    // On this device the page end is a limit only while current_medium is empty; otherwise the
    // target goes on to the move below.
    if (target >= page_len && s->current_medium[0] == '\0') return fail(ctx, kBeyondPage, "zqcdt120_line");
  } else if ((r.top_guard & 1) != 0 && lines.usable()) {
    const int32_t guard = lines.guard();
    if (target < guard) {
      if (s->write_kind != kWritePositioned || (r.pos_unit & kUnitLines) == 0)
        return fail(ctx, kAboveTop, "zqcdt120_line");
      // The field goes to the first line below the guard, at the place in
      // that line that field positions take (its last dot).
      const int64_t below = guard + lines.height(guard) - 1;
      // Moving group_top by the same amount shifts the later fields of the group too, so their
      // spacing holds. With a guard of 1200 and a line height of 1200, target 600 becomes 2399 and
      // group_top grows by 1799.
      r.group_top += static_cast<int32_t>(below - target);
      target = below;
    }
    // The guard applies at both ends: with a page length of 79200 and a guard of 1200 the last
    // accepted target is 77999.
    if (target >= page_len - guard) return fail(ctx, kBeyondPage, "zqcdt120_line");
  } else {
    if (target < 0) return fail(ctx, kAboveTop, "zqcdt120_line");
    if (target >= page_len) return fail(ctx, kBeyondPage, "zqcdt120_line");
  }
  const int64_t line_pos = r.line_pos;
  // A target on the current position needs no move (a move by nothing
  // would go up by the height of the line).
  if (target == line_pos) return s->stream.length > kCrowdedStream ? kLineFlush : 0;
  if (target > line_pos) {
    *out = static_cast<int32_t>(target - line_pos);
    return kLineFlush | kLineMove;
  }
  // Going up needs a new page. Mode 2 has already returned, so this refuses the modes above it.
  if (s->print_mode > 1) return fail(ctx, kNoUpwardMove, "zqcdt120_line");
  *out = static_cast<int32_t>(target);
  return kLineFlush | kLineMove | kLineNewPage;
}

// Moves the print position by delta, records the new line in the records and the session, and
// sends height and position. Apart from the items that keep their top, the new position is the top
// of the line, one line height above the point reached: from 2400 with delta 2400 and height 1200
// it is 3600, not 4800.
extern "C" int32_t zqcdt130_lndotpos(ZqErrCtx* ctx, Zelct* s, int32_t delta, int32_t mode) {
  RecordState& r = s->records;
  const LineTable lines = lines_of(s);
  const int64_t a = int64_t{r.line_pos} + delta;
  // In mode 0 the point reached is the boundary below the line, so the lookup steps back by one to
  // stay inside the line that ends there.
  const int64_t at = mode == 0 ? a - 1 : a;
  const int32_t h = lines.usable() ? lines.height(at) : 0;
  int64_t top = keeps_top(s, mode) ? a : a - h;
  const uint16_t resolution = s->prinf->y_resolution;
  // Rounds the top down to a whole device dot. The added 1 lets a top one unit short reach its
  // dot: at resolution 240 a dot is 30 units, so 3599 becomes 3600 and 3610 also becomes 3600.
  if (mode == 1 && (r.snap_pos & 2) != 0 && resolution != 0)
    top = ((top + 1) * resolution / 7200) * (7200 / resolution);
  int64_t height = h;
  const bool level = definition_level_bit(s);
  if ((r.pos_mode & 1) == 0) {
    // A top above the page is set to 0, and with the level bit the height loses the part that
    // would stick out: height 1200 and top -200 give 1007 here and 1006 in the branch below.
    if (top < 0 && level) height = h + top + 7;
    r.line_pos = top < 0 ? 0 : static_cast<uint32_t>(top);
  } else if (top < 0) {
    r.line_pos = 0;
    if (level) height = h + top + 6;
  } else {
    r.line_pos = static_cast<uint32_t>(kind_without_extension(s, mode) ? top + (level ? 6 : 1) : top);
  }
  r.line_idx = lines.usable() ? lines.index(at < 0 ? 0 : at) : 0;
  r.line_height = static_cast<int32_t>(height);
  // On a character grid the position is the line number times 840, without the partition offset;
  // elsewhere it is the top plus that offset.
  const int32_t sent = character_grid(s) ? r.line_idx * kGridLine
                                         : static_cast<int32_t>(r.line_pos) + s->work.partition_offset;
  if (append_value(ctx, s, 97, r.line_height) != 0 || append_value(ctx, s, 20, sent) != 0 ||
      zqccm234_stmwt(ctx, s, 0) != 0)
    return step_failed(ctx, __FILE__, __LINE__, "zqcdt130_lndotpos", "zqccm234_stmwt");
  // Mode 1 requests the print at once; the other modes only mark the sheet as pending.
  if (s->print_mode == 1) {
    if (zqccm235_ioctl(ctx, s, kRequestPrint) != 0)
      return step_failed(ctx, __FILE__, __LINE__, "zqcdt130_lndotpos", "zqccm235_ioctl");
  } else {
    r.write_flags |= kWriteSheetPending;
  }
  r.dev_written = 1;
  s->line = static_cast<uint16_t>(r.line_idx);
  s->line_position = r.line_pos;
  s->vertical_position = r.line_pos;
  return 0;
}

extern "C" int32_t zqcdt131_colum(Zelct* s, int32_t x, int32_t pitch) {
  // Converts x to grid units: 1440 at pitch 720 is column 2 and becomes 1164. A pitch of 0 leaves
  // x as it is and avoids the division.
  if (character_grid(s) && pitch != 0) x = x * kGridColumn / pitch;
  ZqErrCtx* ctx = s->error_context != nullptr ? s->error_context : &s->own_context;
  append_value(ctx, s, 17, x);
  return 0;
}
