// Field emphasis: shade boxes behind a field's area, by the field's two
// character emphasis code. The area is the field's place in dot units
// (forms whose definition level has bit 7) or on the current line.
#include <algorithm>
#include <vector>

#include "forms/engine/form_model/access_table.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/figure_commands.h"
#include "forms/engine/records/group_nodes.h"
#include "forms/engine/records/records.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

// Draws the emphasis of one field, or of all fields of the current group, as commands added to the
// output stream. Both ways end in `zqcwr400_WriteFldEps`, which asks one of two position routines
// for the area and turns the code into records. A position routine returns 0 with the area filled,
// or a reason for refusal that is logged and not treated as an error. The group routine borrows
// `cur_field` and position state in the session and puts them back before it returns.
constexpr uint32_t kCrowdedStream = 3072;
constexpr int32_t kDefaultSize = 105;

bool dot_unit_form(const Zelct* s) {
  const auto* c = static_cast<const form_model::PMedConst*>(s->current_form);
  return c != nullptr && (c->level & 0x80) != 0;
}

// Other kinds of item, and text items of size 0, count as size 105.
int32_t size_of(const form_model::PMedItem& item) {
  return item.head.kind == form_model::kItemText && item.text.size != 0 ? item.text.size : kDefaultSize;
}

// A percentage of 0 means no scaling. Size 105 gives 1050, and with 80 percent 840.
int32_t scaled_height(const form_model::PMedItem& item) {
  int32_t h = size_of(item) * 10;
  const uint8_t percent = item.head.kind == form_model::kItemText ? item.text.scale_v : 0;
  if (percent != 0) h = h * percent / 100;
  return std::max(h, 0);
}

// Emphasis of fields: forms of definition level bit 7 whose print code has
// bit 6, on devices that draw, outside print states 1 and 2.
bool emphasis_in_force(const Zelct* s) {
  const auto* c = static_cast<const form_model::PMedConst*>(s->current_form);
  return c != nullptr && (c->level & 0x80) != 0 && (c->print_code & 0x40) != 0 && !drawing_skipped(s);
}

// Either character of the code is enough; a negative answer from both lookups means no emphasis.
bool has_emphasis(const form_model::PMedItem& item) {
  if (item.head.kind != form_model::kItemText) return false;
  const char* code = item.text.member.emphasis;
  return emphasis_colour(code[0]) >= 0 || emphasis_level(code[1]) >= 0;
}

}  // namespace

// Having nothing to draw is success, so this can be called for a field without testing it first.
int32_t write_field_emphasis(ZqErrCtx* ctx, Zelct* s, const form_model::PMedItem* item) {
  if (item == nullptr || !emphasis_in_force(s) || !has_emphasis(*item)) return 0;
  return zqcwr400_WriteFldEps(ctx, s, item, item->text.member.emphasis);
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcdt150_PmdFieldEmphasis(ZqErrCtx* ctx, Zelct* s) {
  static const char* const kRoutine = "zqcdt150_PmdFieldEmphasis";
  RecordState& r = s->records;
  const form_model::PMedGroup* g = r.cur_group;
  if (g == nullptr || !emphasis_in_force(s)) return 0;
  // Saved here and restored after the loop. A failure ends the loop through `result` instead of
  // returning, so the restore runs in that case too.
  const uint8_t unit = r.pos_unit, kind = r.field_kind;
  form_model::PMedItem* const kept = r.cur_field;
  const GroupNode* node = group_node(s, g);
  int32_t result = 0;
  for (uint16_t i = 0; i < g->index_count && result == 0; ++i) {
    if (g->index[i].item_class != form_model::kIndexItem) continue;
    form_model::PMedItem* field = form_model::indexed_item(r.medium, g->index[i]);
    if (field == nullptr || !has_emphasis(*field) || item_suppressed(s, field->head)) continue;
    // A member's emphasis goes with its merged value, unless the group
    // writes the member itself.
    if (const GroupMemberNode* m = node_member(node, field);
        m != nullptr && !(r.grp_reset != 0 && m->state != kMemberCollected))
      continue;
    r.cur_field = field;
    if (zqcwr400_WriteFldEps(ctx, s, field, field->text.member.emphasis) != 0)
      result = step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcwr400_WriteFldEps");
  }
  // The fields' records are collected and written once, after the last field. After a failure
  // nothing more is sent.
  if (result == 0 && s->stream.length != 0 && zqccm234_stmwt(ctx, s, 0) != 0)
    result = step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm234_stmwt");
  r.cur_field = kept;
  r.pos_unit = unit;
  r.field_kind = kind;
  return result;
}

// The sums are made in 64 bits, so a large line or group position cannot overflow before it is
// tested.
extern "C" uint32_t zqcwr401_EpsPosition(Zelct* s, const form_model::PMedItem* item, int32_t area[4]) {
  RecordState& r = s->records;
  int64_t top = int64_t{item->head.line} + r.group_top;
  const LineTable lines = lines_of(s);
  if ((r.top_guard & 1) != 0 && lines.usable()) {
    const int32_t guard = lines.guard();
    if (top < guard) {
      if (s->checkpoint == 0 || (r.pos_unit & kUnitDots) == 0) return kAboveTop;
      r.group_top += static_cast<int32_t>(guard - top);
      top = guard;
    }
    // The guard applies at the foot as well: with a page of 84000 and guard 1200, 82799 still
    // passes and 82800 is refused.
    if (top >= int64_t{r.page_len} - guard) return kBeyondPage;
  } else if (top < 0 || top >= r.page_len) {
    return top < 0 ? kAboveTop : kBeyondPage;
  }
  // The field's line position is the last dot of its line: the area runs
  // up from just below it by the characters' height.
  const int64_t bottom = top + 6;
  // The area is left, top, right, bottom. A negative width counts as 0.
  area[0] = item->head.column;
  area[2] = clamped_position(int64_t{item->head.column} + std::max(item->head.width, 0));
  // A top of 3000 and height 1050 give an area from 1956 to 3006. Characters that would reach
  // above the page are cut at 0.
  area[1] = clamped_position(std::max<int64_t>(bottom - scaled_height(*item), 0));
  area[3] = clamped_position(bottom);
  // All four edges move by the same 10, which shifts the box without resizing it.
  if (s->prinf->device_type == kTypeXlsx)
    for (int i = 0; i < 4; ++i) area[i] = clamped_position(int64_t{area[i]} + 10);
  return 0;
}

extern "C" uint32_t zqcwr402_EpsLinePosition(Zelct* s, const form_model::PMedItem* item, int32_t area[4]) {
  const RecordState& r = s->records;
  const int32_t h = size_of(*item) * 10;
  // The area's lower edge is the current line position plus the line height. Unlike the dot
  // variant, the height here ignores the item's vertical scaling.
  const int64_t base = int64_t{s->work.line_height} + r.line_pos;
  int64_t top = base - h;
  // Characters taller than the space above the base, say 2000 over a base of 900, are refused on
  // one device type and cut at 0 on the others, except PDF, which keeps the negative top.
  if (top < 0) {
    if (s->prinf->device_type == kTypeLw) return kAboveTop;
    if (s->prinf->device_type != kTypePdf) top = 0;
  }
  area[0] = item->head.column;
  area[2] = clamped_position(int64_t{item->head.column} + std::max(item->head.width, 0));
  area[1] = clamped_position(top);
  area[3] = clamped_position(base);
  return 0;
}

extern "C" int32_t zqcwr400_WriteFldEps(ZqErrCtx* ctx, Zelct* s, const form_model::PMedItem* item, const char* code) {
  static const char* const kRoutine = "zqcwr400_WriteFldEps";
  // Tested again because this routine can also be called directly, with a code that is not the
  // item's own.
  if (item == nullptr || code == nullptr || (emphasis_colour(code[0]) < 0 && emphasis_level(code[1]) < 0)) return 0;
  int32_t area[4];
  const bool dots = dot_unit_form(s);
  // The callers in this file require level bit 7 and so get the dot variant; the line variant
  // serves direct calls for other forms.
  if (const uint32_t refused = (dots ? zqcwr401_EpsPosition : zqcwr402_EpsLinePosition)(s, item, area)) {
    // A field outside the page has no emphasis; the write goes on.
    ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, kRoutine, ctx,
                       dots ? "zqcwr401_EpsPosition" : "zqcwr402_EpsLinePosition", refused);
    return 0;
  }
  // The stream is emptied before the append, not after, so it may stand above the limit until the
  // next field or flush.
  if (s->stream.length > kCrowdedStream && zqccm234_stmwt(ctx, s, 0) != 0)
    return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm234_stmwt");
  std::vector<uint8_t> records;
  emphasis_records(code, area, &records);
  // A field's records go in with one call. They stay in the stream on return: the group routine
  // flushes them, while `write_field_emphasis` leaves that to later output.
  if (append_command(ctx, s, records.data(), static_cast<uint32_t>(records.size())) != 0)
    return step_failed(ctx, __FILE__, __LINE__, kRoutine, "append_command");
  return 0;
}
