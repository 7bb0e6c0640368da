// The reduction trials of a rectangle field whose text does not fit: the
// line pitch and the character pitches searched between their minimums
// and the field's values, then the character size between 3 points and
// the field's scales. Each trial lays the whole text out once.
#include <algorithm>
#include <array>

#include "forms/engine/layout/rect_lines.h"

namespace formengine {
namespace {

// The values a pitch trial searches: the line pitch and the full-width and
// half-width character pitches.
using Pitches = std::array<int64_t, 3>;

int32_t rdct_update(ZqErrCtx* ctx, Ditbl* ditbl, CharField* f, CharCtlTbl* t) {
  set_metrics(ditbl, *f, t);
  for (uint32_t i = 0; i < t->char_count; ++i) {
    CharCtlEntry& e = t->entries[i];
    e.advance = f->proportional != 0 ? 0 : e.wide != 0 ? t->kanji_pitch : t->ank_pitch;
    e.glyph_w = e.wide != 0 ? t->kanji_glyph_w : t->ank_glyph_w;
    e.dot_corr = 0;
  }
  if (zqfchr003_charinfo(ctx, ditbl, f, t) == 0) return 0;
  layout_trace(ctx, __LINE__, "zqfchr803_RdctUpdate", "zqfchr003_charinfo");
  return -1;
}

// One layout of the whole text at the field's values, from the correction
// mode the field had before the trials: whether every character fits, and
// the correction mode it reached.
bool trial(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& f, CharCtlTbl* t, uint8_t dot_mode, uint8_t* reached) {
  ditbl->device.dot_correction = dot_mode;
  const RectLines r = rect_geometry(ditbl, f, *t);
  uint32_t used = 0;
  const bool fit = r.lines > 0 && lay_lines(ctx, ditbl, f, t, r, &used) >= t->char_count;
  *reached = ditbl->device.dot_correction;
  return fit;
}

Pitches pitches_of(const CharField& f) { return {f.line_pitch, f.kanji_pitch, f.ank_pitch}; }

// Takes the values, the character pitches renewed when they changed.
int32_t take(ZqErrCtx* ctx, Ditbl* ditbl, CharField* f, CharCtlTbl* t, const Pitches& v) {
  f->line_pitch = static_cast<int32_t>(v[0]);
  if (f->kanji_pitch == v[1] && f->ank_pitch == v[2]) return 0;
  f->kanji_pitch = static_cast<uint32_t>(v[1]);
  f->ank_pitch = static_cast<uint32_t>(v[2]);
  return rdct_update(ctx, ditbl, f, t);
}

// The search of one order between the minimums (known to fit once they
// do) and the field's values (known not to): halved per value until every
// difference is below 2. *fitted when some values fitted; the field keeps
// the last of them.
int32_t search_order(ZqErrCtx* ctx, Ditbl* ditbl, CharField* f, CharCtlTbl* t, const Pitches& lowest,
                     const Pitches& current, uint8_t dot_mode, bool* fitted) {
  Pitches good = lowest;
  Pitches bad = current;
  Pitches next = lowest;
  uint8_t good_mode = dot_mode;
  for (;;) {
    if (take(ctx, ditbl, f, t, next) != 0) return -1;
    uint8_t reached = dot_mode;
    if (trial(ctx, ditbl, *f, t, dot_mode, &reached)) {
      good = next;
      good_mode = reached;
      *fitted = true;
    } else {
      bad = next;
    }
    bool more = false;
    for (size_t i = 0; i < next.size(); ++i) {
      const int64_t d = bad[i] - good[i];
      next[i] = d >= 2 ? good[i] + d / 2 : bad[i];
      more = more || d >= 2;
    }
    if (!more) break;
  }
  if (take(ctx, ditbl, f, t, *fitted ? good : current) != 0) return -1;
  ditbl->device.dot_correction = *fitted ? good_mode : dot_mode;
  return 0;
}

// The pitch trial: the line pitch alone, the character pitches alone and
// all three, in the field's order, until one fits.
int32_t zqfchr801_rectTrialPitch(ZqErrCtx* ctx, Ditbl* ditbl, CharField* f, CharCtlTbl* t, uint8_t dot_mode,
                                 bool* fitted) {
  const Pitches current = pitches_of(*f);
  const Pitches minimum = {std::max(t->kanji_height, t->ank_height), t->kanji_glyph_w, t->ank_glyph_w};
  using Order = std::array<bool, 3>;
  const Order line_only{true, false, false};
  const Order chars_only{false, true, true};
  const Order all{true, true, true};
  const bool line_first = (f->rect_opts & 0x02) != 0;
  for (const Order& order : {line_first ? line_only : chars_only, line_first ? chars_only : line_only, all}) {
    if (order[1] && f->proportional != 0) continue;
    Pitches lowest = current;
    bool lower = false;
    for (size_t i = 0; i < order.size(); ++i) {
      if (!order[i]) continue;
      lowest[i] = std::min(minimum[i], current[i]);
      lower = lower || lowest[i] < current[i];
    }
    if (!lower) continue;
    if (search_order(ctx, ditbl, f, t, lowest, current, dot_mode, fitted) != 0) {
      layout_trace(ctx, __LINE__, "zqfchr801_rectTrialPitch", "zqfchr804_RdctTrial");
      return -1;
    }
    if (*fitted) return 0;
  }
  return 0;
}

// The size at the scales (h, v): the pitches follow the horizontal scale,
// the line pitch is the larger character height.
int32_t take_scales(ZqErrCtx* ctx, Ditbl* ditbl, CharField* f, CharCtlTbl* t, uint32_t h, uint32_t v) {
  f->scale_h = static_cast<uint8_t>(h);
  f->scale_v = static_cast<uint8_t>(v);
  f->ank_pitch = f->ank_size * h * 10 / 200;
  f->kanji_pitch = f->kanji_size * h * 10 / 100;
  if (rdct_update(ctx, ditbl, f, t) != 0) return -1;
  f->line_pitch = static_cast<int32_t>(std::max(t->kanji_height, t->ank_height));
  return 0;
}

// The size trial: the scales halved between the lowest percent that keeps
// full-width characters at 3 points and the field's scales.
int32_t zqfchr801_rectTrialSize(ZqErrCtx* ctx, Ditbl* ditbl, CharField* f, CharCtlTbl* t, uint8_t dot_mode) {
  if (f->kanji_size == 0) return 0;
  const uint32_t e = (f->kanji_size + 2999) / f->kanji_size;
  const uint32_t h = f->scale_h == 0 ? 100 : f->scale_h;
  const uint32_t v = f->scale_v == 0 ? 100 : f->scale_v;
  if (h <= e && v <= e) return 0;
  uint32_t good[2] = {e, e};
  uint32_t bad[2] = {h, v};
  uint32_t next[2] = {e, e};
  bool fitted = false;
  uint8_t good_mode = dot_mode;
  for (;;) {
    if (take_scales(ctx, ditbl, f, t, next[0], next[1]) != 0) return -1;
    uint8_t reached = dot_mode;
    if (trial(ctx, ditbl, *f, t, dot_mode, &reached)) {
      good[0] = next[0];
      good[1] = next[1];
      good_mode = reached;
      fitted = true;
    } else {
      bad[0] = next[0];
      bad[1] = next[1];
    }
    const uint32_t half_h = bad[0] > good[0] ? (bad[0] - good[0]) / 2 : 0;
    const uint32_t half_v = bad[1] > good[1] ? (bad[1] - good[1]) / 2 : 0;
    next[0] = good[0] + half_h;
    next[1] = good[1] + half_v;
    if ((half_h < 1 && half_v < 1) || static_cast<uint64_t>(f->kanji_size) * next[0] < 3000) break;
  }
  if (fitted) {
    if ((good[0] != f->scale_h || good[1] != f->scale_v) && take_scales(ctx, ditbl, f, t, good[0], good[1]) != 0)
      return -1;
    ditbl->device.dot_correction = good_mode;
  } else {
    ditbl->device.dot_correction = dot_mode;
  }
  // Devices that take the font heights from the table, and the sizes of
  // printer family 3.
  const uint8_t type = ditbl->prinf->device_type;
  if (type == kTypeLw || (type != kTypeWindowsPrinter && type != kTypePdf)) {
    t->kanji_font_h = t->kanji_height;
    t->ank_font_h = t->ank_height;
  }
  if (type == 3) {
    f->kanji_size = f->kanji_size * f->scale_h / 100;
    f->ank_size = f->ank_size * f->scale_h / 100;
  }
  return 0;
}

}  // namespace

int32_t zqfchr800_rectRdct(ZqErrCtx* ctx, Ditbl* ditbl, CharField* f, CharCtlTbl* t, uint8_t dot_mode) {
  bool fitted = false;
  if (zqfchr801_rectTrialPitch(ctx, ditbl, f, t, dot_mode, &fitted) != 0) {
    layout_trace(ctx, __LINE__, "zqfchr800_rectRdct", "zqfchr801_rectTrialPitch");
    return -1;
  }
  if (!fitted && zqfchr801_rectTrialSize(ctx, ditbl, f, t, dot_mode) != 0) {
    layout_trace(ctx, __LINE__, "zqfchr800_rectRdct", "zqfchr801_rectTrialSize");
    return -1;
  }
  t->reduced = 1;
  return 0;
}

}  // namespace formengine
