// The output of a page's overlay by the overlay output mode: a metafile
// recorded once and kept (0), the background pattern (1, 5), the plug-in's
// GDI pass (2, 4), printer command strings through the pass-through escape
// (3); the replay of the kept metafile and the end of the previous page's
// overlay.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/printer/overlays/overlay_command.h"
#include "forms/platform/api_members.h"
#include "forms/platform/files/file_services.h"
#include "forms/platform/members/drawing_records.h"
#include "platform/gdi/metafile.h"

namespace formengine {
namespace {

// A side of a metafile's frame (hundredths of a millimetre) in twips from
// `offset`, in 64 bits: an overlay's page of up to 6,553.5 inches passes
// 32 bits in the product, not in the result.
int32_t frame_place(int32_t offset, int32_t hundredths) {
  return static_cast<int32_t>(int64_t{offset} + int64_t{hundredths} * 1440 / 2540);
}

constexpr int32_t kHatchCapacity = 380;

uint16_t length_word(const uint8_t* buffer) {
  uint16_t length = 0;
  std::memcpy(&length, buffer, sizeof length);
  return length;
}
void add_length(uint8_t* buffer, uint32_t added) {
  const uint16_t length = static_cast<uint16_t>(length_word(buffer) + added);
  std::memcpy(buffer, &length, sizeof length);
}

// Hands the command buffer's length word and its bytes to the printer.
void send(WinDevtbl* dev, const uint8_t* block) {
  uint32_t error = 0;
  ExApi_Escape(dev->draw_dc, kPassThroughEscape, length_word(block) + 2, block, nullptr, &error);
}
void send_when_filled(WinDevtbl* dev) {
  if (length_word(dev->passthrough) != 0) send(dev, dev->passthrough);
}
void clear_buffer(WinDevtbl* dev) { std::memset(dev->passthrough, 0, kOverlayCommandBuffer); }

void free_read_buffer(OverlayDevice* ovl) {
  std::free(ovl->set.read_buffer);
  ovl->set.read_buffer = nullptr;
  ovl->request.dataBuffer = nullptr;
}

// The kind-1 areas in pieces of at most 32,765 bytes, each behind its own
// length word written in place. An area claiming more than it holds fails
// before anything of it is sent.
int32_t send_areas(ZqErrCtx* ctx, WinDevtbl* dev) {
  for (const OverlayWorkArea* node = dev->overlays->kind1_list; node != nullptr && node->usedLength != 0;
       node = node->next) {
    if (node->usedLength > kWorkAreaSize)
      return overlay_failed(ctx, result_code("91", 0x12A2), "zqfvd032_ovget", "Fovditofm", __LINE__, node->usedLength);
    uint32_t left = node->usedLength;
    uint8_t* piece = node->area;
    while (left > 0) {
      const uint16_t size = static_cast<uint16_t>(left < kPieceLimit ? left : kPieceLimit);
      std::memcpy(piece - 2, &size, sizeof size);
      send(dev, piece - 2);
      piece += size;
      left -= size;
    }
  }
  return 0;
}

// The plug-in hands back the drawing layer's recording itself; the
// platform layer's metafile handles take it by its bytes.
void* kept_recording(void* recorded) {
  if (recorded == nullptr) return nullptr;
  auto* recording = static_cast<platform::gdi::Metafile*>(recorded);
  const std::string bytes = recording->file_bytes();
  delete recording;
  uint32_t error = 0;
  return ExApi_SetMetaFileBitsEx(static_cast<uint32_t>(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.data()),
                                 &error);
}

int32_t command_output(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  OverlayDevice* ovl = dev->overlays;
  const uint32_t dpi = OVERLAY_ENTRY(ovl, kFoGetDpi, foprint_getdpi)(&ovl->plugin, &ovl->request);
  if ((dpi & kOverlayBuilderFailed) != 0)
    return overlay_failed(ctx, result_code("91", 0x12A2), "zqfvd032_ovget", "Foprint_getdpi", __LINE__, dpi & 0xFFFF);
  clear_buffer(dev);
  const uint32_t change = OVERLAY_ENTRY(ovl, kFoPrintDch, foprintdch)(
      dev->passthrough + 2 + length_word(dev->passthrough), static_cast<int32_t>(dpi & 0xFFFF), &ovl->plugin);
  if ((change & kOverlayBuilderFailed) == 0) add_length(dev->passthrough, change & 0xFFFF);
  send_when_filled(dev);
  const int32_t converted = OVERLAY_ENTRY(ovl, kFoVdiToFm, fovditofm)(ovl->kind1_list, &ovl->plugin, &ovl->request);
  free_read_buffer(ovl);
  if (static_cast<int16_t>(converted) < 0)
    return overlay_failed(ctx, result_code("91", 0x12A2), "zqfvd032_ovget", "Fovditofm", __LINE__,
                          static_cast<uint32_t>(converted));
  clear_buffer(dev);
  uint16_t hatch = 0;
  OVERLAY_ENTRY(ovl, kFoSetHatch, fosethatch)
  (dev->passthrough + 2, kHatchCapacity, reinterpret_cast<uint8_t*>(&hatch), &ovl->plugin);
  add_length(dev->passthrough, hatch);
  send_when_filled(dev);
  send_overlay_command(ditbl, dev, current_overlay(dev).number, OVERLAY_ENTRY(ovl, kFoPrintOve1, foprintove1));
  if (send_areas(ctx, dev) != 0) return -1;
  send_overlay_command(ditbl, dev, current_overlay(dev).number, OVERLAY_ENTRY(ovl, kFoPrintOve0, foprintove0));
  return 0;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfvd032_ovget(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  const uint8_t mode = ditbl->device.overlay_mode;
  if (mode == kOvlResident || ditbl->device.page_suppressed != 0 ||
      (ditbl->device.overlay_flags & kOverlayDeferred) != 0)
    return 0;
  if (mode == kOvlPattern || mode == kOvlPatternToo) {
    // The picture is the overlay file, looked for in the overlay folders as
    // any overlay is.
    const OverlayEntry& entry = current_overlay(dev);
    char found[kZqPathBuffer] = {};
    if (find_overlay_file(ctx, ditbl, dev, entry.name, sizeof entry.name, found, result_code("91", 0x12A8),
                          "zqfvd032_ovget", __LINE__) != 0)
      return -1;
    if (zqfmd037_bkptn(ctx, ditbl, dev, found, 0) != 0) return 0;
    overlay_trace(ctx, "zqfvd032_ovget", __LINE__);
    return -1;
  }
  if (driver_form_route(ditbl)) return 0;
  OverlayDevice* ovl = dev->overlays;
  if (ovl == nullptr || ovl->loader == nullptr) return 0;
  ovl->plugin.sessionWords = settings_of(ditbl).overlays.session_words;
  int32_t result = 0;
  switch (mode) {
    case kOvlMetafile:
      ovl->set.kept_metafile = kept_recording(OVERLAY_ENTRY(ovl, kFoCreateEnhMeta, focreateenhmeta)(
          nullptr, &ovl->system_error, &ovl->plugin, &ovl->request));
      free_read_buffer(ovl);
      if (zqfvd033_ovref(ctx, ditbl, dev) != 0) {
        overlay_trace(ctx, "zqfvd032_ovget", __LINE__);
        return -1;
      }
      break;
    case kOvlDrawn:
    case kOvlDrawnToo:
      complete_draw_handle(ditbl, &ovl->plugin, true);
      result = OVERLAY_ENTRY(ovl, kFoPrintGdi, foprintgdi)(&ovl->plugin, &ovl->request);
      free_read_buffer(ovl);
      if (result < 0) {
        zqfvd_FreeOvlWork(dev);
        return overlay_failed(ctx, result_code("91", 0x12A3), "zqfvd032_ovget", "Foprintgdi", __LINE__,
                              static_cast<uint32_t>(result));
      }
      break;
    case kOvlCommands:
      if (command_output(ctx, ditbl, dev) != 0) {
        free_read_buffer(ovl);
        zqfvd_FreeOvlWork(dev);
        return -1;
      }
      break;
    default:
      break;
  }
  dev->dev_flags |= kDevOverlayDone;
  zqfvd_FreeOvlWork(dev);
  return 0;
}

extern "C" int32_t zqfvd033_ovref(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  OverlayDevice* ovl = dev->overlays;
  if (ditbl->device.overlay_mode != kOvlMetafile || ditbl->device.page_suppressed != 0 || ovl == nullptr) return 0;
  uint32_t error = 0;
  const char* label = "ExApi_GetEnhMetaFileHeader";
  uint32_t code = result_code("86", 0x02A0);
  void* metafile = ovl->set.kept_metafile;
  printplatform::EnhancedMetaHeader header{};
  bool ok = false;
  if (metafile != nullptr) {
    const uint32_t size = ExApi_GetEnhMetaFileHeader(metafile, 0, nullptr, &error);
    if (size != 0) {
      code = result_code("86", 0x02A1);
      if (ExApi_GetEnhMetaFileHeader(metafile, sizeof header, &header, &error) != 0) {
        // Placed from the sheet's corner, as the overlay is drawn.
        const int32_t x = -ditbl->device.physical_offset[0] / 5;
        const int32_t y = -ditbl->device.physical_offset[1] / 5;
        const platform::gdi::Rect place{frame_place(x, header.frame.left), frame_place(y, header.frame.top),
                                        frame_place(x, header.frame.right), frame_place(y, header.frame.bottom)};
        code = result_code("86", 0x02A2);
        label = "ExApi_PlayEnhMetaFile";
        ok = ExApi_PlayEnhMetaFile(dev->draw_dc, metafile, &place, &error) != 0;
      }
    }
  }
  if (ok) return 0;
  zqfvd_FreeOvlWork(dev);
  free_read_buffer(ovl);
  if (metafile != nullptr) ExApi_DeleteEnhMetaFile(metafile, &error);
  ovl->set.kept_metafile = nullptr;
  return overlay_failed(ctx, code, "zqfvd033_ovref", label, __LINE__, error);
}

// The overlay ended is the one the previous pages printed: on a page whose
// overlay mode changed it was put out in the mode before the change, so
// that mode decides what is ended. A printer-resident overlay is cleared
// in the printer by its own library and a background pattern leaves
// nothing behind. After a change of mode only a kept metafile is deleted:
// no overlay of printer commands precedes a change (the mode sequence check
// refuses one), and the new mode's overlay is not yet out. A kept metafile
// goes also when the new mode is the printer-resident one, which would
// otherwise hold it unplayed to the end of the job. The driver's form
// route put no printer commands out, so it has none to clear.
extern "C" int32_t zqfvd095_ovlend(ZqErrCtx*, Ditbl* ditbl, WinDevtbl* dev) {
  OverlayDevice* ovl = dev->overlays;
  const bool changed = (ditbl->device.overlay_flags & kOverlayModeChanged) != 0;
  const uint8_t ended = changed && dev->ovlctl != nullptr ? dev->ovlctl->previous_mode : ditbl->device.overlay_mode;
  if (ovl == nullptr || ended == kOvlPattern || ended == kOvlPatternToo || ended == kOvlResident) return 0;
  uint32_t error = 0;
  if (ended == kOvlMetafile && ovl->set.kept_metafile != nullptr) {
    ExApi_DeleteEnhMetaFile(ovl->set.kept_metafile, &error);
    ovl->set.kept_metafile = nullptr;
  } else if (!changed && ended == kOvlCommands && ovl->loader != nullptr && !driver_form_route(ditbl) &&
             (dev->dev_flags & kDevOverlayDone) != 0) {
    send_overlay_command(ditbl, dev, current_overlay(dev).number, OVERLAY_ENTRY(ovl, kFoPrintOvcl, foprintovcl));
  }
  dev->dev_flags &= ~kDevOverlayDone;
  return 0;
}
