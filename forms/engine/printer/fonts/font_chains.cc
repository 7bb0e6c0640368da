// The chains of the single-byte and double-byte fonts, the Gothic and
// Mincho chains, the default font of a fresh device context, and the two
// font-name buffers a font failure reports.
#include "forms/engine/printer/fonts/font_chains.h"

#include <cstdio>
#include <cstring>

#include "forms/engine/command_stream/device_work.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/platform/api_members.h"

namespace formengine {
namespace {

constexpr int16_t kOcrSize = 120;
constexpr int16_t kDefaultSize = 105;
constexpr uint8_t kPlaneFallingBack = 3;

const ChainFaces& faces_of(const Ditbl* ditbl) { return ditbl->printer.faces; }

int32_t chain_failed(WinDevtbl* dev, const char* routine, int32_t line) {
  device_trace(device_error_context(dev), routine, routine, line);
  return -1;
}

}  // namespace

bool try_face(Ditbl* ditbl, WinDevtbl* dev, const char* face, FontRequest* request) {
  if (face == nullptr || face[0] == '\0') return false;
  const bool borrowed = (request->check_face & kCheckFace) == 0 && request->face[0] == '\0';
  if (borrowed) copy_face(request->face, face);
  const bool made = zqfcm310_slfnt(ditbl, dev, face, request) == 0;
  if (borrowed && !made) request->face[0] = '\0';
  return made;
}

void mark_device_font(WinDevtbl* dev) {
  if (dev->face_substituted == 0) dev->dev_flags |= kDevFaceChecked;
}

void remember_fallback(WinDevtbl* dev, const char* face) { copy_face(dev->fallback_face, face); }

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr355_slakft(Ditbl* ditbl, WinDevtbl* dev, const ZqCharRun*, FontRequest* request) {
  const ChainFaces& faces = faces_of(ditbl);
  request->face_kind = kClassOrdinary;
  if (try_face(ditbl, dev, dev->ank_face, request)) return 0;
  if (dev->field_font_kind == kHalfKindOcr) {
    request->face_kind = kClassOcr;
    if (dev->ank_face[0] == '\0') request->size = kOcrSize;
    if (try_face(ditbl, dev, "OCR-B YJ 10cpi", request) || try_face(ditbl, dev, "OCR-B YJ", request)) return 0;
  }
  if (dev->field_font_kind == kHalfKindGothic) {
    request->face_kind = kClassGothic;
    if (zqfwr351_Gothic(ditbl, dev, request) == 0) return 0;
  }
  request->face_kind = kClassOrdinary;
  if (try_face(ditbl, dev, faces.default_ank, request) || zqfwr352_Mincho(ditbl, dev, request) == 0) return 0;
  return chain_failed(dev, "zqfwr355_slakft", __LINE__);
}

extern "C" int32_t zqfwr356_sljpft(Ditbl* ditbl, WinDevtbl* dev, const ZqCharRun* run, FontRequest* request) {
  const ChainFaces& faces = faces_of(ditbl);
  request->face_kind = kClassOrdinary;
  if (dev->current_plane != 1) {
    if (zqfwr350_YmkFont(ditbl, dev, run, request) == 0) return 0;
    if (dev->current_plane != kPlaneFallingBack) {
      ZqErrCtx* ctx = device_error_context(dev);
      set_error(ctx, result_code("9J", 693), "zqfwr350_YmkFont", dev->current_plane);
      return chain_failed(dev, "zqfwr356_sljpft", __LINE__);
    }
  }
  if (try_face(ditbl, dev, dev->kanji_face, request)) return 0;
  if (dev->field_gothic == 1) {
    request->face_kind = kClassGothic;
    if (zqfwr351_Gothic(ditbl, dev, request) == 0) return 0;
  }
  request->face_kind = kClassOrdinary;
  if (try_face(ditbl, dev, faces.default_jpn, request) || zqfwr352_Mincho(ditbl, dev, request) == 0) return 0;
  return chain_failed(dev, "zqfwr356_sljpft", __LINE__);
}

extern "C" int32_t zqfwr351_Gothic(Ditbl* ditbl, WinDevtbl* dev, FontRequest* request) {
  const ChainFaces& faces = faces_of(ditbl);
  if (try_face(ditbl, dev, request->char_kind == kClassKanji ? faces.gothic_jpn : faces.gothic_ank, request)) return 0;
  if (faces.no_device_fonts == 0 && faces.gothic_device_fonts == 1 && zqfwr358_devft(ditbl, dev, request, 2) == 0) {
    mark_device_font(dev);
    return 0;
  }
  if (try_face(ditbl, dev, ExZqEnvGetGothicFont(dev->module), request)) return 0;
  return chain_failed(dev, "zqfwr351_Gothic", __LINE__);
}

extern "C" int32_t zqfwr352_Mincho(Ditbl* ditbl, WinDevtbl* dev, FontRequest* request) {
  const ChainFaces& faces = faces_of(ditbl);
  const char* own = request->char_kind == kClassKanji ? faces.mincho_jpn
                    : request->char_kind == kClassAnk  ? faces.mincho_ank
                                                       : nullptr;
  if (try_face(ditbl, dev, own, request) || try_face(ditbl, dev, faces.default_face, request)) return 0;
  if (faces.no_device_fonts == 0 && zqfwr358_devft(ditbl, dev, request, 1) == 0) {
    mark_device_font(dev);
    if (request->last_resort == 1) remember_fallback(dev, dev->fonttbl->current.face_name);
    return 0;
  }
  const char* edition = ExZqEnvGetMinchoFont(dev->module);
  if (try_face(ditbl, dev, edition, request)) {
    if (request->last_resort == 1) remember_fallback(dev, edition);
    return 0;
  }
  if (select_system_font(ditbl, dev, request) == 0) {
    if (request->last_resort == 1) remember_fallback(dev, dev->fonttbl->current.face_name);
    return 0;
  }
  return chain_failed(dev, "zqfwr352_Mincho", __LINE__);
}

extern "C" int32_t zqfwr_SetDefaultFont(Ditbl* ditbl, WinDevtbl* dev) {
  FontRequest request{};
  request.size = kDefaultSize;
  request.mag_x = request.mag_y = 1;
  request.check_face = kCheckFace;
  request.last_resort = 1;
  if (zqfwr352_Mincho(ditbl, dev, &request) == 0) return 0;
  // The callers go on without a default font: no status is left.
  device_error_context(dev)->primary.code = result_code("00", 0);
  return -1;
}

extern "C" void zqfwr_ClearFontNames(WinDevtbl* dev) {
  if (dev->first_face != nullptr) dev->first_face[0] = '\0';
  if (dev->missing_face != nullptr) dev->missing_face[0] = '\0';
}

extern "C" void zqfwr_SetFontErrText(ZqErrCtx* ctx, WinDevtbl* dev) {
  if (status_of(ctx->primary.code) != status_of(result_code("9J", 0))) return;
  std::snprintf(ctx->message, sizeof ctx->message, "specified=%s,selected=%s",
                dev->first_face != nullptr ? dev->first_face : "", dev->missing_face != nullptr ? dev->missing_face : "");
}
