// The ruled lines and boxes of a form: those of the whole medium, drawn
// once a page of the form starts, and those of a group, drawn with the
// group at its place. Box fills go first, so that lines and outlines
// stay on top of them.
#include <vector>

#include "forms/engine/pages/page_control.h"
#include "forms/engine/records/figure_commands.h"
#include "forms/engine/records/group_nodes.h"
#include "forms/engine/records/records.h"

namespace formengine {
namespace {

constexpr uint32_t kCrowdedStream = 3072;
constexpr uint16_t kWriteRuledLines = 0x2000;

enum class Pass { kFills, kLines };

// Adds one figure to the stream, moved down by `top`, if it belongs to the pass. A shape takes
// part in both passes, first for its fill and then for its outline; a line only in kLines, and
// other kinds are passed over with success.
int32_t append_figure(ZqErrCtx* ctx, Zelct* s, const form_model::PMedFigure& f, int32_t top, Pass pass,
                      const char* routine) {
  const bool shape = f.head.kind == form_model::kFigureShape;
  const bool line = f.head.kind == form_model::kFigureLine;
  if (pass == Pass::kFills ? !shape : !(shape || line)) return 0;
  // Tested before the figure is added, so pending commands go out between figures and not within
  // one.
  if (s->stream.length > kCrowdedStream && zqccm234_stmwt(ctx, s, 0) != 0)
    return step_failed(ctx, __FILE__, __LINE__, routine, "zqccm234_stmwt");
  std::vector<uint8_t> records;
  figure_records(figure_target(s), f, top, pass == Pass::kLines, &records);
  if (append_command(ctx, s, records.data(), static_cast<uint32_t>(records.size())) != 0)
    return step_failed(ctx, __FILE__, __LINE__, routine, "append_command");
  return 0;
}

// Stops at the first figure that fails. There is no suppression test here, unlike in the group's
// loops.
int32_t walk(ZqErrCtx* ctx, Zelct* s, const form_model::PMedFigure* figures, uint16_t count, int32_t top, Pass pass,
             const char* routine) {
  for (uint16_t i = 0; i < count; ++i)
    if (append_figure(ctx, s, figures[i], top, pass, routine) != 0) return -1;
  return 0;
}

// A group's straight line across the area of a group-break member is
// drawn in the pieces outside it: the member's value is printed once over
// its rows.
int32_t append_cut_line(ZqErrCtx* ctx, Zelct* s, const form_model::PMedFigure& f, int32_t top, const char* routine) {
  const int32_t* c = f.drawing.coordinates;
  const bool level = f.head.kind == form_model::kFigureLine && c[0] == c[2];
  // The cuts are looked up at the line's place on the page, hence the added `top`; the figure's
  // own coordinates stay relative, since append_figure adds `top` itself.
  const auto cuts = level ? member_cuts(s, clamped_position(int64_t{c[0]} + top)) : decltype(member_cuts(s, 0)){};
  if (cuts.empty()) return append_figure(ctx, s, f, top, Pass::kLines, routine);
  // The ends may come in either order, so they are sorted before cutting.
  std::vector<std::pair<int32_t, int32_t>> pieces{{std::min(c[1], c[3]), std::max(c[1], c[3])}};
  // Each cut is taken out of all pieces left so far. A line from 100 to 900 with a cut from 300 to
  // 500 becomes 100 to 300 and 500 to 900; a cut over the whole line leaves no piece, and nothing
  // is drawn.
  for (const auto& [from, to] : cuts) {
    std::vector<std::pair<int32_t, int32_t>> kept;
    for (const auto& [a, b] : pieces) {
      if (from > a) kept.emplace_back(a, std::min(b, from));
      if (to < b) kept.emplace_back(std::max(a, to), b);
    }
    pieces.swap(kept);
  }
  for (const auto& [a, b] : pieces) {
    if (a >= b) continue;
    // Works on a copy, because the figure belongs to the loaded form and must be whole for the
    // next write.
    form_model::PMedFigure piece = f;
    piece.drawing.coordinates[1] = a;
    piece.drawing.coordinates[3] = b;
    if (append_figure(ctx, s, piece, top, Pass::kLines, routine) != 0) return -1;
  }
  return 0;
}

}  // namespace

bool drawing_skipped(const Zelct* s) { return character_grid(s) || s->print_mode == 1 || s->print_mode == 2; }

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqcwr101_mkvdi(ZqErrCtx* ctx, Zelct* s) {
  const form_model::PMACSTBL* t = s->records.medium;
  if (t == nullptr || t->figures == nullptr) return 0;
  // Two full walks instead of one, so that no fill covers a line of an earlier figure. `top` is 0:
  // the medium's figures are not moved.
  for (const Pass pass : {Pass::kFills, Pass::kLines})
    if (walk(ctx, s, t->figures, t->figure_count, 0, pass, "zqcwr101_mkvdi") != 0) return -1;
  return 0;
}

extern "C" int32_t zqcwr100_otksn(ZqErrCtx* ctx, Zelct* s) {
  // A check write leaves the pending mark set, so the lines are still drawn by the next real
  // write.
  if (s->checkpoint != 0) return 0;
  // Cleared before drawing, so neither a device that skips drawing nor a failed attempt leaves the
  // lines pending.
  s->adv_mode &= static_cast<uint16_t>(~kAdvRuledLinesPending);
  s->records.write_flags |= kWriteRuledLines;
  if (drawing_skipped(s)) return 1;
  if (zqcwr101_mkvdi(ctx, s) != 0) return step_failed(ctx, __FILE__, __LINE__, "zqcwr100_otksn", "zqcwr101_mkvdi");
  if (zqccm234_stmwt(ctx, s, 0) != 0) return step_failed(ctx, __FILE__, __LINE__, "zqcwr100_otksn", "zqccm234_stmwt");
  return 0;
}

extern "C" int32_t zqcwr111_fpvdi(ZqErrCtx* ctx, Zelct* s, int32_t lines) {
  const form_model::PMedGroup* g = s->records.cur_group;
  if (g == nullptr || g->figures == nullptr) return 0;
  const int32_t top = s->records.group_top;
  if (lines == 0) {
    for (uint16_t i = 0; i < g->figure_count; ++i)
      if (!item_suppressed(s, g->figures[i].head) &&
          append_figure(ctx, s, g->figures[i], top, Pass::kFills, "zqcwr111_fpvdi") != 0)
        return -1;
    return 0;
  }
  // Lines and outlines go through append_cut_line, which cuts only level lines; fills above are
  // never cut.
  for (uint16_t i = 0; i < g->figure_count; ++i)
    if (!item_suppressed(s, g->figures[i].head) && append_cut_line(ctx, s, g->figures[i], top, "zqcwr111_fpvdi") != 0)
      return -1;
  return 0;
}

// The order matters: the emphasis boxes go over the fills and under the lines and outlines. A
// failing step ends the sequence, and the last call writes out what is still pending.
extern "C" int32_t zqcwr110_fpksn(ZqErrCtx* ctx, Zelct* s) {
  if (drawing_skipped(s)) return 0;
  if (zqcwr111_fpvdi(ctx, s, 0) != 0) return step_failed(ctx, __FILE__, __LINE__, "zqcwr110_fpksn", "zqcwr111_fpvdi");
  if (zqcdt150_PmdFieldEmphasis(ctx, s) != 0)
    return step_failed(ctx, __FILE__, __LINE__, "zqcwr110_fpksn", "zqcdt150_PmdFieldEmphasis");
  if (zqcwr111_fpvdi(ctx, s, 1) != 0) return step_failed(ctx, __FILE__, __LINE__, "zqcwr110_fpksn", "zqcwr111_fpvdi");
  if (zqccm234_stmwt(ctx, s, 0) != 0) return step_failed(ctx, __FILE__, __LINE__, "zqcwr110_fpksn", "zqccm234_stmwt");
  return 0;
}

namespace formengine {

int32_t pending_ruled_lines(ZqErrCtx* ctx, Zelct* s, const char* routine) {
  if ((s->adv_mode & kAdvRuledLinesPending) == 0) return 0;
  // Only a negative result is a failure; 1 means the device draws no figures, and the write goes
  // on.
  if (zqcwr100_otksn(ctx, s) < 0) return step_failed(ctx, __FILE__, __LINE__, routine, "zqcwr100_otksn");
  return 0;
}

}  // namespace formengine
