// The measuring of a field: the font facts of each width class and the
// advance width of every character, the double-byte characters in one pass
// per plane with the plane's font.
#include <algorithm>
#include <cstring>
#include <string>

#include "forms/engine/printer/text/char_output.h"
#include "forms/engine/printer/text/char_output_steps.h"
#include "forms/engine/printer/fonts/font_chains.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/platform/api_members.h"
#include "forms/platform/widths/text_widths.h"
#include "platform/os/codepages/code_page.h"

namespace formengine {
namespace {

// Turns the entries of a run into advance widths by selecting a class's font, gathering that
// class's characters into one string and measuring the string in a single call. Each of the two
// Set functions fills the class's font block first, then writes the width and the measured mark
// back through the index that ties string positions to entries. Both use the same device buffers
// for text, index and advances, so one class's results must be in the entries before the other
// class starts. The double-byte side relies on the measured marks having been cleared beforehand.
constexpr uint8_t kVariablePitch = 0x01;
constexpr int32_t kMeasureMode = 1;

bool special_face(const char* face) {
  static const std::string special = platform::os::utf8_to_ansi("ＶＺ特殊２１１").value_or(std::string());
  // One leading "@" is skipped, so the vertical form of the face matches as well.
  if (face[0] == '@') ++face;
  return special == face;
}

// The face is read from the font table's current entry, so the class's font has to be selected
// before this runs; both callers do that first.
void fill_block(const Ditbl* ditbl, const WinDevtbl* dev, const CharAttrSet& attr, const FontRequest& r,
                RunFontBlock& block) {
  const printplatform::TextMetricA& m = r.metrics;
  const char* selected = dev->fonttbl->current.face_name;
  block.proportional = (m.pitch_and_family & kVariablePitch) != 0 ? 1 : 0;
  // Centring stays on only when the angle is not 180, the draw mode is 1, and the font is fixed
  // pitch or bit 0 of the pitch flags is set.
  block.no_centring = attr.angle == 180 || ditbl->printer.draw_mode != 1 ||
                              (block.proportional != 0 && (attr.pitch_flags & 1) == 0)
                          ? 1
                          : 0;
  block.horizontal_at = selected[0] == '@' && r.vertical != 1 ? 1 : 0;
  block.special_family = special_face(selected) ? 1 : 0;
  // The factor 5 brings metric units to the run's 1/7200 inch: ascent 160, descent 40 and leading
  // 0 give 1000.
  block.cell_height = (m.ascent + m.descent + m.external_leading) * 5;
  block.descent = m.descent * 5;
  block.average_width = r.avg_width5 != 0 ? r.avg_width5 : m.average_char_width * 5;
  // At most 31 of the 32 bytes are copied over a zeroed field, so a longer name is cut and still
  // ends in a zero byte.
  std::memset(block.face, 0, sizeof block.face);
  std::memcpy(block.face, selected, strnlen(selected, sizeof block.face - 1));
}

// The request of a class's measuring, with the platform's cached metric
// (slot 0) as the class's own.
FontRequest measuring_request(WinDevtbl* dev, const CharAttrSet& attr, int32_t nominal, uint8_t char_kind) {
  FontRequest r = font_request(attr, nominal, char_kind);
  r.check_face = kCheckFace;
  const printplatform::TextMetricA* cached = ExApi_GetTextMetricEx(dev->module, 0);
  // A null metric or one of height 0 leaves the request's metrics and the class's slot alone.
  // Otherwise the values are only a start: a full measuring later stores the request's metrics in
  // that slot again.
  if (cached != nullptr && cached->height != 0) {
    r.metrics = *cached;
    ExApi_SetTextMetricEx(dev->module, cached, char_kind);
  }
  return r;
}

// Returns -1 in every case, so callers can return its result directly.
int32_t measuring_failed(ZqErrCtx* ctx, uint32_t detail, const char* method, uint32_t error, const char* routine,
                         int32_t line) {
  set_error(ctx, result_code("9J", detail), method != nullptr ? method : "ExApi_GetCharWidthOfStr", error);
  device_trace(ctx, routine, method != nullptr ? method : "ExApi_GetCharWidthOfStr", line, error);
  return -1;
}

bool plane_character(const ZqCharEntry& e) {
  return e.length == 4 && (e.code_flags & kRunWholeCode) == 0 && e.code[0] == 0xFF;
}

// The code FF 03 88 9F without kRunWholeCode is in plane 3; an entry that is no plane character
// counts as plane 1.
uint8_t plane_of(const ZqCharEntry& e) { return plane_character(e) ? e.code[1] : 1; }

// The bytes an entry is measured and drawn with.
int32_t measured_bytes(const ZqCharEntry& e, const uint8_t** bytes) {
  if (plane_character(e)) {
    *bytes = e.code + 2;
    return 2;
  }
  *bytes = e.code;
  // The length follows the flag, not e.length, and the pointer leads into the entry itself.
  return (e.code_flags & kRunWholeCode) != 0 ? 4 : 2;
}

// Whether the planes of the field's plane characters before its first
// other double-byte character differ.
bool planes_differ(const ZqCharRun* run) {
  int plane = -1;
  for (int32_t i = 0; i < run->total; ++i) {
    const ZqCharEntry& e = run->entries[i];
    if (e.kind != kRunDoubleByte) continue;
    // An ordinary double-byte character ends the search: planes 2, 3 give true, while plane 2, an
    // ordinary character, then plane 3 give false.
    if (!plane_character(e)) break;
    if (plane < 0) plane = e.code[1];
    else if (plane != e.code[1]) return true;
  }
  return false;
}

}  // namespace

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr_AnkCharInfo(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run) {
  const CharAttrSet& attr = dev->ank_attr;
  // Half the em in 1/7200 inch: size 100, which is 10 points, gives 1000 / 2 = 500, against 1000
  // for the double-byte class.
  FontRequest r = measuring_request(dev, attr, attr.size * 10 / 2, kClassAnk);
  if (zqfwr355_slakft(ditbl, dev, run, &r) != 0) {
    device_trace(ctx, "zqfwr_AnkCharInfo", "zqfwr355_slakft", __LINE__);
    return -1;
  }
  fill_block(ditbl, dev, attr, r, run->ank_font);
  ExApi_SetTextMetricEx(dev->module, &r.metrics, kClassAnk);
  return 0;
}

extern "C" int32_t zqfwr_JpnCharInfo(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run, int32_t mode) {
  const CharAttrSet& attr = dev->kanji_attr;
  FontRequest r = measuring_request(dev, attr, attr.size * 10, kClassKanji);
  if (zqfwr356_sljpft(ditbl, dev, run, &r) != 0) {
    device_trace(ctx, "zqfwr_JpnCharInfo", "zqfwr356_sljpft", __LINE__);
    return -1;
  }
  // Mode 2 serves a change of plane: only the descent is replaced, and the other font facts stay
  // those of the earlier full call.
  if (mode == 2) {
    run->kanji_font.descent = r.metrics.descent * 5;
    return 0;
  }
  fill_block(ditbl, dev, attr, r, run->kanji_font);
  ExApi_SetTextMetricEx(dev->module, &r.metrics, kClassKanji);
  return 0;
}

extern "C" int32_t zqfwr_SetAnkCharInfo(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run) {
  dev->current_plane = 1;
  if (zqfwr_AnkCharInfo(ctx, ditbl, dev, run) != 0) return -1;
  CharBuffers& b = *dev->char_buffers;
  RunText text(b);
  for (int32_t i = 0; i < run->total; ++i) {
    const ZqCharEntry& e = run->entries[i];
    if (e.kind != kRunSingleByte) continue;
    if (!text.add(e.code, e.length, i)) return run_too_long(ctx, "zqfwr_SetAnkCharInfo", __LINE__);
  }
  text.end();
  // A field without single-byte characters still gets its font facts, but no width call is made on
  // an empty string.
  if (text.count == 0) return 0;
  const char* method = nullptr;
  uint32_t error = 0;
  if (ExApi_GetCharWidthOfStr(dev->module, dev->draw_dc, b.text, text.bytes, b.advances,
                              printplatform::kSingleByteKind, kMeasureMode, &method, &error) != 1)
    return measuring_failed(ctx, 691, method, error, "zqfwr_SetAnkCharInfo", __LINE__);
  for (int32_t k = 0; k < text.count; ++k) {
    ZqCharEntry& e = run->entries[b.index[k]];
    e.width = b.advances[k] * 5;
    e.measured = 1;
  }
  return 0;
}

extern "C" int32_t zqfwr_SetJpnCharInfo(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run) {
  dev->current_plane = 1;
  if (zqfwr_JpnCharInfo(ctx, ditbl, dev, run, 1) != 0) return -1;
  dev->mixed_planes = (run->mixed & 1) != 0 || planes_differ(run) ? 1 : 0;
  CharBuffers& b = *dev->char_buffers;
  // Each round takes the plane of the first unmeasured double-byte character and marks all of that
  // plane measured, so the loop needs at most one round per plane.
  for (;;) {
    int32_t start = 0;
    while (start < run->total &&
           (run->entries[start].kind != kRunDoubleByte || run->entries[start].measured != 0))
      ++start;
    if (start >= run->total) return 0;
    const uint8_t plane = plane_of(run->entries[start]);
    if (plane != dev->current_plane) {
      dev->current_plane = plane;
      // Mode 2 overwrites the descent, so the old one is saved and the larger kept: 200 followed
      // by 150 stays 200.
      const int32_t descent = run->kanji_font.descent;
      if (zqfwr_JpnCharInfo(ctx, ditbl, dev, run, 2) != 0) return -1;
      run->kanji_font.descent = std::max(descent, run->kanji_font.descent);
    }
    // One pass over the characters of this plane; the characters of the
    // others wait for their own.
    RunText text(b);
    for (int32_t i = start; i < run->total; ++i) {
      const ZqCharEntry& e = run->entries[i];
      if (e.kind != kRunDoubleByte || e.measured != 0 || plane_of(e) != plane) continue;
      const uint8_t* bytes = nullptr;
      const int32_t length = measured_bytes(e, &bytes);
      if (!text.add(bytes, length, i)) return run_too_long(ctx, "zqfwr_SetJpnCharInfo", __LINE__);
    }
    text.end();
    // In a fixed-pitch font of plane 1, without mixed planes, one advance serves the whole pass,
    // so only the first character's bytes are measured. That character exists, because the entry
    // at start is always gathered.
    const bool first_only = dev->mixed_planes == 0 && dev->current_plane == 1 && run->kanji_font.proportional == 0;
    const uint32_t measured = first_only ? text.lengths[0] : text.bytes;
    const char* method = nullptr;
    uint32_t error = 0;
    if (ExApi_GetCharWidthOfStr(dev->module, dev->draw_dc, b.text, measured, b.advances,
                                printplatform::kDoubleByteKind, kMeasureMode, &method, &error) != 1)
      return measuring_failed(ctx, 692, method, error, "zqfwr_SetJpnCharInfo", __LINE__);
    // A 4-byte code may measure as two characters: its widths are added.
    int32_t width_at = 0;
    for (int32_t k = 0; k < text.count; ++k) {
      ZqCharEntry& e = run->entries[b.index[k]];
      int32_t width = b.advances[first_only ? 0 : width_at];
      // width_at runs ahead of k after a 4-byte code: lengths 2, 4, 2 with advances 120, 60, 60,
      // 120 use slots 0, 1 + 2 and 3, and each width becomes 600.
      if (!first_only && text.lengths[k] == 4) width += b.advances[++width_at];
      ++width_at;
      e.width = width * 5;
      e.measured = 1;
    }
  }
}
