// What the overlay routines of the printer device share: the device's
// overlay state, the failure report, the names they take, the fields of the
// plug-in handle and the memory of one read.
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "forms/engine/log_entries/log_folder.h"
#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/log_failure.h"
#include "forms/engine/session/session_accessors.h"
#include "forms/platform/api_members.h"

namespace formengine {
namespace {

constexpr const char kSource[] = "ZQWVDMAN";
constexpr uint8_t kUnicodeOut = 10;

}  // namespace

// The state is made on first use and kept in the device. It starts zeroed, which the null tests in
// release_overlay_device rely on. The result is null when memory runs out.
OverlayDevice* overlay_device(WinDevtbl* dev) {
  if (dev->overlays == nullptr) dev->overlays = static_cast<OverlayDevice*>(std::calloc(1, sizeof(OverlayDevice)));
  return dev->overlays;
}

// Ends the device's overlay state. The order matters: the work memory is freed while dev->overlays
// still points to the state, and the libraries go only after the plug-in handle and the window.
void release_overlay_device(WinDevtbl* dev) {
  OverlayDevice* ovl = dev->overlays;
  if (ovl == nullptr) return;
  zqfvd_FreeOvlWork(dev);
  std::free(ovl->set.read_buffer);
  uint32_t error = 0;
  if (ovl->set.kept_metafile != nullptr) ExApi_DeleteEnhMetaFile(ovl->set.kept_metafile, &error);
  // The delete entry is called only for a handle that holds a module, and before the unloading
  // below, since an entry of an unloaded library can no longer be called.
  if (ovl->plugin.module != nullptr && ovl->loader_entries[kFoPrintDelete] != nullptr)
    reinterpret_cast<int32_t (*)(OverlayPluginHandle*)>(ovl->loader_entries[kFoPrintDelete])(&ovl->plugin);
  if (ovl->window != nullptr) ExApi_DestroyWindow(ovl->window, &error);
  for (ModHandle library : {ovl->loader, ovl->resident, ovl->form_library})
    if (library != nullptr) ExZqModUnload(library);
  std::free(ovl);
  // With the pointer null a second release returns at once, and overlay_device can make a new
  // state.
  dev->overlays = nullptr;
}

// Sets the error and traces it. The result is always -1, so a caller can fail and return in one
// statement.
int32_t overlay_failed(ZqErrCtx* ctx, uint32_t code, const char* routine, const char* callee, int32_t line,
                       uint32_t detail) {
  set_error(ctx, code, callee, detail);
  ZqLogEnt_CallTrace(ctx->log, kSource, line, routine, ctx, callee, detail);
  return -1;
}

// Adds a trace line without touching the error, for a routine whose callee has failed and already
// reported it.
void overlay_trace(ZqErrCtx* ctx, const char* routine, int32_t line) {
  ZqLogEnt_CallTrace(ctx->log, kSource, line, routine, ctx, nullptr, 0);
}

// The name may fill the field without a terminator, as at most `limit` characters are read.
// "FORM1" passes; "SUB/FORM1" and "A..B" are refused, the latter because ".." is refused anywhere
// in the name.
bool plain_overlay_name(const char* name, size_t limit) {
  const size_t length = strnlen(name, limit);
  if (length == 0) return false;
  const std::string_view text(name, length);
  return text.find_first_of("/\\") == std::string_view::npos && text.find("..") == std::string_view::npos;
}

// The sheet's corner from the context's origin, which is the printable
// area's corner: the printer's unprintable margin up and to the left. An
// overlay sent as the printer's own commands is placed by the printer (0).
void origin_dots(const Ditbl* ditbl, int16_t* x, int16_t* y) {
  // Offsets are in 1/7200 inch, so 300 at 600 dots per inch gives -300 * 600 / 7200 = -25 dots.
  // The product is taken in 64 bits, and the division drops the fraction toward zero.
  const DeviceState& device = ditbl->device;
  if (device.overlay_mode == kOvlCommands) {
    *x = *y = 0;
    return;
  }
  *x = static_cast<int16_t>(-int64_t{device.physical_offset[0]} * ditbl->prinf->x_resolution / 7200);
  *y = static_cast<int16_t>(-int64_t{device.physical_offset[1]} * ditbl->prinf->y_resolution / 7200);
}

// Fills the fields that depend on the page and its context; complete_draw_handle adds the ones for
// substitution, conversion and drawing.
void fill_page_handle(Ditbl* ditbl, WinDevtbl* dev, OverlayPluginHandle* handle) {
  const PrinterSettings& settings = settings_of(ditbl);
  const OverlayOptions& options = settings.overlays;
  const bool direct = settings.draw_mode == 1;
  handle->dc = direct ? dev->printer_dc : dev->draw_dc;
  handle->overlayNumber = 1;
  origin_dots(ditbl, &handle->originX, &handle->originY);
  handle->flags = direct ? 1 : 3;
  // Added to the route's bits, giving 0x11 on the direct route and 0x13 otherwise.
  if (options.line_option == 1) handle->flags |= 0x10;
  handle->scaleX = handle->scaleY = 0;
  handle->colourMode = ditbl->prinf->printer.colour != 0 ? 1 : 2;
  handle->urlParameters = ExZqModGetVuxpara(dev->module);
  if (options.font_definitions != nullptr) handle->fontSubstitutions = options.font_definitions;
  handle->mapping[0] = options.window_option == 1 ? 1 : 0;
  // Only the lowest bit counts, and only with the window option on: a twips_resolution of 3 gives
  // 1, while 2 gives 0.
  handle->mapping[1] = options.window_option == 1 ? (options.twips_resolution & 1) : 0;
  handle->ntPenOption = options.pen_option == 1 ? 1 : 0;
}

void complete_draw_handle(Ditbl* ditbl, OverlayPluginHandle* handle, bool glyphs) {
  const PrinterSettings& settings = settings_of(ditbl);
  handle->substituteSingle = settings.substitutes.ank;
  handle->substituteDouble[0] = settings.substitutes.jpn[0];
  handle->substituteDouble[1] = settings.substitutes.jpn[1];
  handle->iconvflg = settings.overlays.conversion == 1 ? 4 : 0;
  handle->ymkconvflg = 0;
  // Without a session there is no output code set to ask for, and the field is 0.
  handle->outcharcode = ditbl->session != nullptr && Zqccm_GetOutCodeSet(ditbl->session) == kUnicodeOut ? 1 : 0;
  const uint8_t glyph = ditbl->env.jis_glyph;
  // Values other than 1 and 2 become 0, as does any value when the caller passes `glyphs` as
  // false.
  handle->glyphVariant = glyphs && (glyph == 1 || glyph == 2) ? glyph : 0;
  handle->lineQuality = settings.overlays.y_down == 1 ? 1 : 0;
}

// Traces the found file and turns a trace failure into -1. The outcome is read through log_failed
// after the call, so the log's error state is reset first.
int32_t check_trace_copy(ZqErrCtx* ctx, const char* found, const uint32_t (&codes)[3], const char* routine,
                         int32_t line) {
  ZqLog_LogErrInit(ctx->log);
  ZqLogTrc_DownloadFile(ctx, 1, found);
  if (!log_failed(ctx, detail_of(codes[0]), detail_of(codes[1]), detail_of(codes[2]), "ZqGetLocalFile")) return 0;
  ZqLogEnt_CallTrace(ctx->log, kSource, line, routine, ctx, "ZqGetLocalFile", ctx->primary.value);
  return -1;
}

}  // namespace formengine

using namespace formengine;

// Frees the memory of one read but keeps the read buffer, the kept metafile, the plug-in and the
// libraries, which stay until release_overlay_device. It may be called repeatedly, since each
// freed pointer is set to null.
extern "C" void zqfvd_FreeOvlWork(WinDevtbl* dev) {
  OverlayDevice* ovl = dev->overlays;
  if (ovl == nullptr) return;
  OverlayAreaSet& set = ovl->set;
  while (set.area_count > 0) std::free(set.areas[--set.area_count]);
  // The array goes after its elements, whose pointers the loop reads from it. The loop also leaves
  // area_count at 0, matching the null array set below.
  std::free(set.areas);
  std::free(set.kind1_nodes);
  std::free(set.kind2_nodes);
  std::free(set.state_block);
  std::free(set.name_buffer);
  set.areas = nullptr;
  set.kind1_nodes = set.kind2_nodes = nullptr;
  set.state_block = nullptr;
  set.name_buffer = nullptr;
  ovl->kind1_list = nullptr;
  // The handle, the list head and the request are cleared along with the work memory, so that none
  // of them carries a pointer from this read into the next.
  ovl->plugin.areaList2 = ovl->plugin.stateAreaList = nullptr;
  ovl->request.fileName = nullptr;
}
