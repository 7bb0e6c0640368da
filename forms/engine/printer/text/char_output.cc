// Drawing a run of characters: the run's text gathered, the job's cancel
// checked, the colour set, and the single-byte, double-byte or plane
// characters drawn in the font their chain selects, with the advances of
// their pitch or their reduced widths.
#include <cstring>

#include "forms/engine/log_entries/font_write.h"
#include "forms/engine/printer/text/char_output.h"
#include "forms/engine/printer/text/char_output_steps.h"
#include "forms/engine/printer/fonts/font_chains.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/figures/ruled_lines.h"
#include "forms/platform/api_members.h"
#include "forms/platform/widths/text_widths.h"

namespace formengine {
namespace {

constexpr uint8_t kGlyphsOff = 0;

// The saved text metric of a drawing request: the class's cached one, or
// the device context's.
void saved_metric(WinDevtbl* dev, FontRequest& r, int32_t slot) {
  const printplatform::TextMetricA* cached = ExApi_GetTextMetricEx(dev->module, slot);
  if (cached != nullptr && cached->height != 0) {
    r.metrics = *cached;
    return;
  }
  uint32_t error = 0;
  ExApi_GetTextMetrics(dev->draw_dc, &r.metrics, &error);
}

void take_block(FontRequest& r, const RunFontBlock& block) {
  r.avg_width5 = block.average_width;
  std::memset(r.face, 0, sizeof r.face);
  std::memcpy(r.face, block.face, sizeof block.face);
}

int32_t draw_failed(ZqErrCtx* ctx, const char (&status)[3], uint32_t detail, const char* routine, const char* callee,
                    uint32_t error, int32_t line) {
  set_error(ctx, result_code(status, detail), callee, error);
  device_trace(ctx, routine, callee, line, error);
  return -1;
}

using FontChain = int32_t (*)(Ditbl*, WinDevtbl*, const ZqCharRun*, FontRequest*);

// The font of a class selected through its chain, the run's origin and
// alignment set and the font log written: false when no font was found.
bool select_and_place(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const ZqCharRun* run, FontRequest& r,
                      FontChain chain, const char* routine, const CharAttrSet& attr, int32_t h, const char* text,
                      int32_t length, int32_t* x, int32_t* y) {
  saved_metric(dev, r, r.char_kind);
  if (chain(ditbl, dev, run, &r) != 0) {
    device_trace(ctx, routine, chain == zqfwr355_slakft ? "zqfwr355_slakft" : "zqfwr356_sljpft", __LINE__);
    return false;
  }
  zqfwr_SetTextOrigin(ditbl, dev, run, attr, h, x, y);
  ZqLogEnt_FontText(dev->session->log, *x / 5, *y / 5, length, text);
  return true;
}

bool draw(WinDevtbl* dev, int32_t x, int32_t y, const char* text, int32_t length, const int32_t* advances,
          int32_t kind, uint32_t* error) {
  return ExApi_ExtTextOutEx(dev->module, dev->draw_dc, x / 5, y / 5, 0, nullptr, text, static_cast<uint32_t>(length),
                            advances, kind, error) == 1;
}

}  // namespace

int32_t run_too_long(ZqErrCtx* ctx, const char* routine, int32_t line) {
  set_error(ctx, result_code("21", 696), routine);
  device_trace(ctx, routine, "kRunCharacters", line);
  return -1;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr_CharWrite(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run) {
  zqfwr_ClearFontNames(dev);
  if (run->first < 0 || run->count < 0 || run->first > run->total || run->count > run->total - run->first)
    return run_too_long(ctx, "zqfwr_CharWrite", __LINE__);
  RunText text(*dev->char_buffers);
  for (int32_t i = run->first; i < run->first + run->count; ++i) {
    const ZqCharEntry& e = run->entries[i];
    if (!text.add(e.code, e.length, i)) return run_too_long(ctx, "zqfwr_CharWrite", __LINE__);
  }
  text.end();
  if (zqfwr_PageCheck(ditbl, dev) != 0) {
    set_error(ctx, result_code("92", 4784), "zqfwr_CharWrite");
    device_trace(ctx, "zqfwr_CharWrite", "zqfwr_PageCheck", __LINE__);
    return -1;
  }
  if (dev->reset_pending == 1) {
    ExApi_ResetWin32Api(dev->module);
    dev->reset_pending = 0;
  }
  uint32_t error = 0;
  ExApi_SetTextColorEx(dev->module, dev->draw_dc, session_colour(dev, dev->colour_index), &error);
  dev->current_plane = 1;
  if (run->count == 0) return 0;
  const uint8_t kind = run->entries[run->first].kind;
  int32_t result = 0;
  if (kind == kRunSingleByte) {
    result = zqfwr_Ank(ctx, ditbl, dev, run, dev->char_buffers->text, static_cast<int32_t>(text.bytes));
  } else if (kind == kRunDoubleByte) {
    result = zqfwr_Jpn(ctx, ditbl, dev, run, dev->char_buffers->text, static_cast<int32_t>(text.bytes), 0);
  } else {
    return 0;
  }
  if (result != 0) {
    zqfwr_SetFontErrText(ctx, dev);
    device_trace(ctx, "zqfwr_CharWrite", kind == kRunSingleByte ? "zqfwr_Ank" : "zqfwr_Jpn", __LINE__);
    return -1;
  }
  zqfwr_PumpMessages(dev);
  return 0;
}

extern "C" int32_t zqfwr_Ank(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run, const char* text,
                             int32_t length) {
  const CharAttrSet& attr = dev->ank_attr;
  FontRequest r = font_request(attr, attr.size * 10 / 2, kClassAnk);
  take_block(r, run->ank_font);
  int32_t x = 0, y = 0;
  if (!select_and_place(ctx, ditbl, dev, run, r, zqfwr355_slakft, "zqfwr_Ank", attr, run->ank_box.height, text, length,
                        &x, &y))
    return -1;
  const bool fixed = run->entries[run->first].pitch != 0;
  uint32_t error = 0;
  if (fixed && run->count >= 2) {
    int32_t* advances = dev->char_buffers->advances;
    zqfwr_SetPitchDx(run->ank_box.pitch, run->count, advances);
    if (!draw(dev, x, y, text, length, advances, printplatform::kSingleByteKind, &error))
      return draw_failed(ctx, "53", 688, "zqfwr_Ank", "ExApi_ExtTextOut", error, __LINE__);
    return 0;
  }
  if (!draw(dev, x, y, text, length, nullptr, printplatform::kSingleByteKind, &error))
    return draw_failed(ctx, "53", fixed ? 689 : 690, "zqfwr_Ank", "ExApi_ExtTextOut", error, __LINE__);
  return 0;
}

extern "C" int32_t zqfwr_Jpn(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run, const char* text,
                             int32_t length, int32_t mode) {
  const ZqCharEntry& first = run->entries[run->first];
  if (mode == 0 && first.length == 4 && (first.code_flags & kRunWholeCode) == 0)
    return zqfwr_ExSjis(ctx, ditbl, dev, run, text, length);
  const CharAttrSet& attr = dev->kanji_attr;
  FontRequest r = font_request(attr, attr.size * 10, kClassKanji);
  if (dev->mixed_planes != 0 || dev->current_plane != 1) {
    r.check_face = kCheckFace;
  } else {
    take_block(r, run->kanji_font);
  }
  int32_t x = 0, y = 0;
  if (!select_and_place(ctx, ditbl, dev, run, r, zqfwr356_sljpft, "zqfwr_Jpn", attr, run->kanji_box.height, text,
                        length, &x, &y))
    return -1;
  const int32_t characters = mode == 1 ? length / 2 : run->count;
  const bool glyphs = ditbl->env.jis_glyph != kGlyphsOff;
  int32_t* advances = dev->char_buffers->advances;
  uint32_t error = 0;
  if (first.pitch != 0 && characters >= 2) {
    zqfwr_SetPitchDx(run->kanji_box.pitch, characters, advances);
    if (!draw(dev, x, y, text, length, advances, printplatform::kDoubleByteKind, &error))
      return draw_failed(ctx, "52", 688, "zqfwr_Jpn", "ExApi_ExtTextOutEx", error, __LINE__);
    return 0;
  }
  if (glyphs) {
    const int32_t drawn = zqfwr_JisGlyphTextOut(ctx, ditbl, dev, text, length, x / 5, y / 5, 0);
    if (drawn <= 0) return drawn;
  }
  if (first.pitch != 0) {
    if (!draw(dev, x, y, text, length, nullptr, printplatform::kDoubleByteKind, &error))
      return draw_failed(ctx, "52", 689, "zqfwr_Jpn", "ExApi_ExtTextOutEx", error, __LINE__);
    return 0;
  }
  if (run->reduction != 0) {
    zqfwr_SetReducedDx(run, characters, advances);
    if (!draw(dev, x, y, text, length, advances, printplatform::kDoubleByteKind, &error))
      return draw_failed(ctx, "52", 691, "zqfwr_Jpn", "ExApi_ExtTextOutEx", error, __LINE__);
    return 0;
  }
  if (!draw(dev, x, y, text, length, nullptr, printplatform::kDoubleByteKind, &error))
    return draw_failed(ctx, "52", 690, "zqfwr_Jpn", "ExApi_ExtTextOut", error, __LINE__);
  return 0;
}

extern "C" int32_t zqfwr_ExSjis(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run, const char* text,
                                int32_t length) {
  if (length < 2) return 0;
  dev->current_plane = static_cast<uint8_t>(text[1]);
  CharBuffers& b = *dev->char_buffers;
  const int32_t codes = (length - 1) / 4 + 1;
  if (codes > static_cast<int32_t>(kRunCharacters)) return run_too_long(ctx, "zqfwr_ExSjis", __LINE__);
  int32_t bytes = 0;
  for (int32_t i = 0; i < codes; ++i) {
    const int32_t at = i * 4;
    b.plane[bytes++] = at + 2 < length ? text[at + 2] : 0;
    b.plane[bytes++] = at + 3 < length ? text[at + 3] : 0;
  }
  b.plane[bytes] = b.plane[bytes + 1] = 0;
  return zqfwr_Jpn(ctx, ditbl, dev, run, b.plane, bytes, 1);
}
