// The font of a character request on the Windows printer (or screen)
// device: the face, checked and substituted where the request needs a
// scalable font, and the logical font in twips (a height in twips is twice
// the size in tenths of a point).
#include <algorithm>
#include <cstring>
#include <string>

#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/fonts/printer_fonts.h"
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"
#include "platform/os/codepages/code_page.h"

namespace formengine {
namespace {

constexpr int16_t kSmallestSize = 30;
constexpr int16_t kLargestSize = 3000;
constexpr int32_t kTwipsPerInch = 1440;
constexpr uint8_t kFontOptsScalable = 0x02 | 0x20;
constexpr uint8_t kCodeUcs2 = 16;
// Magnified sizes stop at 32,767 twips (22.7 inches), beyond any sheet.
constexpr int32_t kLargestTwips = 32767;

int32_t rotation_escapement(uint8_t rotation) { return rotation <= 3 ? rotation * 900 : 0; }

bool scaled_both_ways(const WinDevtbl* dev) { return dev->scale_x != 0 && dev->scale_y != 0; }

std::string ansi(const char* utf8) { return platform::os::utf8_to_ansi(utf8).value_or(std::string()); }

// The face the request is drawn in: the requested one, or printplatform's
// Mincho or Gothic face where the requested one cannot do what is asked.
void choose_face(Ditbl* ditbl, WinDevtbl* dev, const FontRequest& request, char* face) {
  const PrinterSettings& settings = settings_of(ditbl);
  const bool scalable = request.angle != 0 || request.size_flags != 0 || (request.magnify & kMagnifyFactors) != 0 ||
                        scaled_both_ways(dev) || (dev->font_opts & kFontOptsScalable) != 0;
  const bool checked = scalable || settings.draw_mode == 2 || settings.draw_mode == 3 ||
                       (settings.display_out & 0x01) != 0;
  if (!checked) return;
  FontSearch search{};
  search.mode = kFontProbe;
  uint32_t error = 0;
  enumerate_face(dev, face, search, &error);
  const bool replace = search.result == kProbeDevice || (search.result != kProbeTrueType && request.angle != 0);
  int replaced = 0;  // 1 Gothic, 2 Mincho
  if (replace) {
    const bool gothic = request.face_kind == kFaceGothic;
    const char* with = gothic ? ExZqEnvGetGothicFont(dev->module) : ExZqEnvGetMinchoFont(dev->module);
    copy_face(face, with != nullptr ? with : "");
    dev->dev_flags &= ~kDevFaceChecked;
    dev->face_substituted = 1;
    replaced = gothic ? 1 : 2;
  }
  if (request.vertical != 1 || face[0] == '@') return;
  std::string vertical;
  if (replaced == 1) vertical = ansi("@ＭＳ ゴシック");
  else if (replaced == 2) vertical = ansi("@ＭＳ 明朝");
  else vertical = std::string("@") + face;
  copy_face(face, vertical.c_str());
}

// The average character width of the face at height h, measured on the
// draw context with a font made for the purpose.
int32_t measured_width(Ditbl* ditbl, WinDevtbl* dev, const FontRequest& request, const char* face, int32_t h) {
  const PrinterSettings& settings = settings_of(ditbl);
  platform::gdi::LogFont font{};
  font.height = settings.cell_height == 1 ? h : -h;
  font.escapement = request.vertical == 1 || request.angle != 0 ? 0 : rotation_escapement(dev->rotation);
  copy_face(font.face_name, face);
  if (settings.uni_mode != 0) {
    FontSearch search{};
    search.mode = kFontProbe;
    uint32_t error = 0;
    enumerate_face(dev, face, search, &error);
    font.char_set = search.char_set;
  }
  uint32_t error = 0;
  void* made = ExApi_CreateFontIndirect(&font, &error);
  if (made == nullptr) return 0;
  void* before = ExApi_SelectObject(dev->draw_dc, made, &error);
  printplatform::TextMetricA metric{};
  const bool measured = ExApi_GetTextMetrics(dev->draw_dc, &metric, &error) != 0;
  if (before != nullptr) ExApi_SelectObject(dev->draw_dc, before, &error);
  ExApi_DeleteObject(made, &error);
  return measured ? metric.average_char_width : 0;
}

}  // namespace

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfcm310_slfnt(Ditbl* ditbl, WinDevtbl* dev, const char* face_name, FontRequest* request) {
  if (face_name == nullptr || face_name[0] == '\0') return -1;
  if (dev->first_face[0] == '\0') copy_face(dev->first_face, face_name);
  const PrinterSettings& settings = settings_of(ditbl);
  char face[platform::gdi::kLogFontFaceBytes];
  if ((request->check_face & kCheckFace) != 0) {
    copy_face(face, face_name);
    choose_face(ditbl, dev, *request, face);
    std::memcpy(request->face, face, sizeof face);
    request->face[sizeof face] = '\0';
  } else {
    request->face[sizeof request->face - 1] = '\0';
    copy_face(face, request->face);
  }

  int32_t h = 2 * std::clamp<int32_t>(request->size, kSmallestSize, kLargestSize);
  int32_t w = 0;
  const bool fixed = (request->pitch_flags & kPitchFixed) != 0;
  if (!fixed) {
    w = request->face_kind == kFaceProportional ? 0 : h / 2;
  } else if (request->size_flags == 0 && !scaled_both_ways(dev)) {
    w = 0;
  } else if ((request->check_face & kCheckFace) != 0) {
    w = measured_width(ditbl, dev, *request, face, h);
    request->avg_width5 = 5 * w;
  } else {
    w = request->avg_width5 / 5;
  }

  if ((request->magnify & kMagnifyFactors) != 0) {
    h *= request->mag_y;
    w *= request->mag_x;
  } else {
    if ((request->size_flags & kSizeDoubleWidth) != 0) w *= 2;
    if ((request->size_flags & kSizeDoubleHeight) != 0) h *= 2;
  }
  if ((request->size_flags & kSizeHalfWidth) != 0) w /= 2;
  if ((request->size_flags & kSizeHalfBoth) != 0) {
    w /= 2;
    h /= 2;
  }

  int32_t escapement = 0;
  if (request->vertical != 1) escapement = request->angle != 0 ? request->angle * 10 : rotation_escapement(dev->rotation);

  // A fixed-pitch character height that falls on half a device dot is
  // drawn one twip taller, so that every line of the field has the same
  // number of dots.
  const int32_t y_resolution = ditbl->prinf != nullptr ? ditbl->prinf->y_resolution : 0;
  if (fixed && settings.cell_height != 1 && (int64_t{h} * y_resolution) % kTwipsPerInch == kTwipsPerInch / 2) ++h;

  if (scaled_both_ways(dev)) {
    h = std::max(1, h * dev->scale_y / 100);
    // A width of 0 stays the font's own width.
    if (w != 0) w = std::max(1, w * dev->scale_x / 100);
  }

  h = std::min(h, kLargestTwips);
  w = std::min(w, kLargestTwips);

  platform::gdi::LogFont& wanted = dev->fonttbl->requested;
  wanted.height = settings.cell_height == 1 ? h : -h;
  wanted.width = w;
  wanted.escapement = escapement;
  wanted.weight = (request->style & kStyleBold) != 0 ? 700 : 400;
  wanted.italic = (request->style & kStyleItalic) != 0 ? 1 : 0;
  copy_face(wanted.face_name, face);

  ZqErrCtx* ctx = device_error_context(dev);
  if (zqfcm311_gtfnt(dev, request) < 0) {
    device_trace(ctx, "zqfcm310_slfnt", "zqfcm311_gtfnt", __LINE__);
    return -1;
  }
  const bool unicode_fonts = dev->session->code_type == kCodeUcs2 && settings.unicode_font != 0;
  if (request->char_kind == kCharDoubleByte && request->metrics.char_set != kShiftJisCharset && !unicode_fonts &&
      settings.overseas == 0) {
    device_trace(ctx, "zqfcm310_slfnt", "zqfcm310_chkcharset", __LINE__, request->metrics.char_set);
    return -1;
  }
  return 0;
}
