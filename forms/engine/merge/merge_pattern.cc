// Whether and how a form's pages are merged: the merge flags and cell
// count from the form's merge record and the printer's merge paper setting.
#include "forms/engine/merge/merge_state.h"
#include "forms/engine/result/error_context.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

constexpr uint8_t kFormByPaperSetting = 0x01;
constexpr uint8_t kFormGrid = 0x02;
constexpr uint8_t kFormByPaper = 0x04;
constexpr uint8_t kFormFixedSheet = 0x08;
constexpr uint16_t kByPaper = kMergeTwoUp | kMergeFourUp;

// The flags and cells the form asks for; with `paper_setting` the
// printer's merge paper setting decides a by-paper-setting form.
void take_form(MergeState* s, const MergeForm& form, bool paper_setting) {
  s->index = 0;
  s->cells = 1;
  if ((form.flag & kFormGrid) != 0) {
    s->flags |= kMergeByForm | kMergeNoAspect | kMergeOwnSize;
    if (form.order != 1) s->flags |= kMergeDownColumns;
    if (form.landscape) s->flags |= kMergeLandscape;
    const uint32_t cells = uint32_t{form.columns} * form.rows;
    s->cells = static_cast<uint16_t>(cells >= 1 && cells <= kMergeCellLimit ? cells : 1);
    if (s->remaining > 1) s->index = s->remaining;
  } else if ((form.flag & kFormByPaper) != 0) {
    if ((form.options[0] & 1) != 0) s->flags |= kMergeByKind;
    else s->flags |= form.options[1] == 1 ? kMergeScaled | kMergeScaledPaper : kMergeScaled;
    if (form.options[1] == 2 && (form.options[2] & 1) != 0) s->flags |= 0x0100;
    if ((form.options[3] & 1) == 0) s->flags |= kMergeOwnSize;
  } else if ((form.flag & kFormFixedSheet) != 0) {
    s->flags |= kMergeScaled | kMergeFixedSheet;
    s->page_type = 2;
  } else if ((form.flag & kFormByPaperSetting) != 0 && paper_setting) {
    switch (s->paper_setting) {
      case 1:
        // The sheet turns against the page: portrait pages side by side on
        // a landscape sheet, landscape pages one above the other.
        s->flags |= form.landscape ? kMergeTwoUp : kMergeTwoUp | kMergeDownColumns;
        s->cells = 2;
        break;
      case 2:
        s->flags |= kMergeFourUp | kMergeDownColumns;
        s->cells = 4;
        break;
      case 3:
        s->flags |= kMergeFourUp | kMergeLandscape;
        s->cells = 4;
        break;
      default: break;
    }
  }
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqdmt101_mtptnchk(ZqErrCtx* ctx, MergeState* s, const MergeForm* form) {
  if ((s->mode & 1) != 0) {
    s->flags = 0;
    take_form(s, *form, true);
    return (s->flags & (kByPaper | kMergeByForm | kMergeByKind | kMergeScaled)) != 0 ? 1 : 0;
  }
  if ((form->flag & kFormGrid) != 0 && (s->flags & kByPaper) != 0) {
    set_error(ctx, result_code("63", 0x30B3), "zqdmt101_mtptnchk");
    ZqLogEnt_CallTrace(ctx->log, "Zqwmtmrg", __LINE__, "zqdmt101_mtptnchk err rtn", ctx, nullptr, 0);
    return -1;
  }
  s->flags = 0;
  take_form(s, *form, false);
  return (s->flags & kByPaper) != 0 ? 1 : 0;
}
