// One member of a group break: its collected value printed once, at the
// top, middle or bottom of the rows its run took, framed when the field
// asks for it; the session's print position stays as the rows left it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/field_writers.h"
#include "forms/engine/records/figure_commands.h"
#include "forms/engine/records/group_nodes.h"
#include "forms/engine/records/records.h"

namespace formengine {
namespace {

constexpr const char* kRoutine = "zqcwr333_grpsbreakSub";

// What a member's write changes and gives back.
struct SavedPosition {
  uint32_t line_pos;
  int32_t line_idx, line_height, group_top, part_offset;
  uint16_t line;
  uint32_t line_position, vertical_position;
  void* data;
  uint32_t record_length;
  form_model::PMedGroup* group;
  form_model::PMedItem* field;
  uint8_t field_kind;

  explicit SavedPosition(const Zelct* s)
      : line_pos(s->records.line_pos), line_idx(s->records.line_idx), line_height(s->records.line_height),
        group_top(s->records.group_top), part_offset(s->records.part_offset), line(s->line),
        line_position(s->line_position), vertical_position(s->vertical_position), data(s->data),
        record_length(s->record_length), group(s->records.cur_group), field(s->records.cur_field),
        field_kind(s->records.field_kind) {}
  void restore(Zelct* s) const {
    RecordState& r = s->records;
    r.line_pos = line_pos, r.line_idx = line_idx, r.line_height = line_height;
    r.group_top = group_top, r.part_offset = part_offset;
    s->line = line, s->line_position = line_position, s->vertical_position = vertical_position;
    s->data = data, s->record_length = record_length;
    r.cur_group = group, r.cur_field = field, r.field_kind = field_kind;
  }
};

// The group origin that puts the member's field where its alignment asks:
// at its place in the run's first row (top) or last row (bottom), or with
// its line centred on the run (middle).
int32_t merged_origin(const Zelct* s, const GroupMemberNode& m) {
  if (m.alignment == kAlignTop) return m.start;
  if (m.alignment == kAlignBottom) return m.end;
  const LineTable lines = lines_of(s);
  const int32_t line = m.field->head.line;
  const int32_t h = lines.usable() ? lines.height(line) : 0;
  const int64_t offset = int64_t{line} + 1 - h;  // the top of the field's line in the group
  return clamped_position(int64_t{m.start} + (int64_t{m.span} - h) / 2 - offset);
}

// The line and box records of the member's frame.
void append_figure(const Zelct* s, const form_model::PMedFigure& f, std::vector<uint8_t>* out) {
  figure_records(figure_target(s), f, 0, true, out);
}

form_model::PMedFigure frame_box(const GroupMemberNode& m) {
  form_model::PMedFigure f{};
  f.head.kind = form_model::kFigureShape;
  const form_model::PMedItemHead& h = m.field->head;
  const int64_t off = m.line_offset;
  f.drawing.coordinates[0] = clamped_position(int64_t{h.column} - off);
  f.drawing.coordinates[1] = clamped_position(int64_t{m.start} - off);
  f.drawing.coordinates[2] = clamped_position(int64_t{h.column} + std::max(h.width, 0) + off);
  f.drawing.coordinates[3] = clamped_position(int64_t{m.start} + m.span + off);
  f.drawing.line_style = static_cast<uint8_t>(m.line_kind / 2);
  f.drawing.line_width = 0x80000000u | static_cast<uint16_t>(m.line_width);
  return f;
}

bool horizontal(const form_model::PMedFigure& f) {
  return f.head.kind == form_model::kFigureLine && f.drawing.coordinates[0] == f.drawing.coordinates[2];
}

// The group's lowest straight line across the member's columns at the
// run's last row: the rows' lines are cut at the member, so its run gets
// the line that closes it.
void closing_line(const Zelct* s, const form_model::PMedGroup& g, const GroupMemberNode& m, std::vector<uint8_t>* out) {
  const form_model::PMedFigure* lowest = nullptr;
  for (uint16_t i = 0; i < g.figure_count; ++i) {
    const form_model::PMedFigure& f = g.figures[i];
    if (!horizontal(f) || item_suppressed(s, f.head)) continue;
    if (lowest == nullptr || f.drawing.coordinates[0] > lowest->drawing.coordinates[0]) lowest = &f;
  }
  if (lowest == nullptr) return;
  const form_model::PMedItemHead& h = m.field->head;
  form_model::PMedFigure f = *lowest;
  int32_t* c = f.drawing.coordinates;
  const int32_t from = std::max(std::min(c[1], c[3]), h.column);
  const int32_t to = std::min(std::max(c[1], c[3]), clamped_position(int64_t{h.column} + std::max(h.width, 0)));
  if (from >= to) return;
  c[0] = c[2] = clamped_position(int64_t{c[0]} + m.end);
  c[1] = from, c[3] = to;
  append_figure(s, f, out);
}

}  // namespace

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcwr160_breakksn(ZqErrCtx* ctx, Zelct* s) {
  static const char* const kName = "zqcwr160_breakksn";
  const GroupList* list = s->records.group_list;
  const form_model::PMedGroup* g = s->records.cur_group;
  if (drawing_skipped(s) || list == nullptr || list->current == nullptr || g == nullptr) return 0;
  const GroupMemberNode& m = *list->current;
  std::vector<uint8_t> records;
  if (m.box != 0) append_figure(s, frame_box(m), &records);
  if (g->figures != nullptr) closing_line(s, *g, m, &records);
  if (!records.empty() && append_command(ctx, s, records.data(), static_cast<uint32_t>(records.size())) != 0)
    return step_failed(ctx, __FILE__, __LINE__, kName, "append_command");
  if (zqccm234_stmwt(ctx, s, 0) != 0) return step_failed(ctx, __FILE__, __LINE__, kName, "zqccm234_stmwt");
  return 0;
}

namespace {

int32_t write_member(ZqErrCtx* ctx, Zelct* s, GroupNode* node, GroupMemberNode* m) {
  RecordState& r = s->records;
  GroupList* list = r.group_list;
  if (s->stream.length != 0 && zqccm234_stmwt(ctx, s, 0) != 0)
    return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm234_stmwt");
  list->breaking = 1;
  list->current = m;
  r.cur_group = node->group;
  // The member prints from the shared record, its value at the field's place.
  const form_model::PMedItemHead& h = m->field->head;
  if (list->record != nullptr) {
    std::memset(list->record, ' ', list->record_size);
    if (h.data_offset < list->record_size)
      std::memcpy(list->record + h.data_offset, m->data,
                  std::min<uint32_t>({h.length, m->data_length, list->record_size - h.data_offset}));
  }
  s->data = list->record;
  s->record_length = list->record != nullptr ? list->record_size : 0;
  r.line_pos = 0;
  r.part_offset = 0;
  r.group_top = merged_origin(s, *m);
  r.cur_field = const_cast<form_model::PMedItem*>(m->field);
  if (item_suppressed(s, h)) return 0;
  if (!drawing_skipped(s) && write_field_emphasis(ctx, s, m->field) != 0)
    return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcwr400_WriteFldEps");
  if (m->box != 0 || node->group->figure_count != 0) {
    if (zqcwr160_breakksn(ctx, s) != 0) return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcwr160_breakksn");
  }
  r.cur_field = const_cast<form_model::PMedItem*>(m->field);
  const int32_t kind = classify_field(s);
  if (kind == kClassText && zqcdt102_fld(ctx, s, kind) != 0)
    return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqcdt102_fld");
  r.field_kind = 0;
  if (s->stream.length != 0 && zqccm234_stmwt(ctx, s, 0) != 0)
    return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm234_stmwt");
  return 0;
}

}  // namespace

extern "C" int32_t zqcwr333_grpsbreakSub(ZqErrCtx* ctx, Zelct* s, GroupNode* node, GroupMemberNode* m) {
  if (m == nullptr || node == nullptr || m->state != kMemberCollected || s->records.group_list == nullptr) return 0;
  const SavedPosition saved(s);
  const int32_t result = write_member(ctx, s, node, m);
  // Whatever the write did, the member is printed and the rows' position
  // is the session's again, also for the device.
  m->state = kMemberPrinted;
  m->start = m->end = m->span = m->running = 0;
  s->records.group_list->breaking = 0;
  s->records.group_list->current = nullptr;
  saved.restore(s);
  if (result != 0) return result;
  if (append_value(ctx, s, 97, saved.line_height) != 0 ||
      append_value(ctx, s, 20, static_cast<int32_t>(saved.line_pos) + s->work.partition_offset) != 0 ||
      zqccm234_stmwt(ctx, s, 0) != 0)
    return step_failed(ctx, __FILE__, __LINE__, kRoutine, "zqccm234_stmwt");
  return 0;
}
