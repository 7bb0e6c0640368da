// The open of the Windows printer device: the work area and its companion
// blocks, the open sequence, the shading brushes.
#include <cstring>

#include "forms/engine/log_entries/device_entries.h"
#include "forms/engine/printer/text/char_output.h"
#include "forms/engine/printer/fonts/font_chains.h"
#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/printer/pages/page_metafiles.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/device/printer_steps.h"
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"
#include "forms/platform/widths/text_widths.h"

namespace formengine {
namespace {

constexpr uint32_t kNoOpenFileErrorBoxes = 0x8000;
constexpr int32_t kSystemFixedFont = 16;

// Rows of the 8 x 8 shading patterns, top to bottom; a 0 bit is ink.
constexpr uint8_t kShadingRows[kShadingBrushes][8] = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x7F, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF}, {0x77, 0xFF, 0xFF, 0xFF, 0x77, 0xFF, 0xFF, 0xFF},
    {0x77, 0xFF, 0xFF, 0xFF, 0xDD, 0xFF, 0xFF, 0xFF}, {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF},
    {0x77, 0xFF, 0xEE, 0xFF, 0xDD, 0xFF, 0xBB, 0xFF}, {0x55, 0xFF, 0xAA, 0xFF, 0x55, 0xFF, 0xAA, 0xFF},
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}, {0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
};

// Every block starts on 8 bytes: the allocation rounds sizes to 4 only.
constexpr uint32_t padded(size_t size) { return static_cast<uint32_t>((size + 7) & ~size_t{7}); }

// Takes the device table and its 18 companion blocks from one allocation, so no block may be freed
// by itself. On failure it returns null with the error code set, and the caller has nothing to
// give back.
WinDevtbl* allocate_device(ZqErrCtx* ctx, Ditbl* ditbl) {
  WinDevtbl* dev = nullptr;
  void* part[18] = {};
  // Each entry pairs the pointer to fill with a size, and the part numbers must match the
  // assignments below. Rounding turns 34 bytes into 40 and 65,535 into 65,536, so the block that
  // follows stays on an 8-byte boundary. The null entry ends the list.
  printplatform::ZqSpgetList list[] = {
      {&dev, padded(sizeof(WinDevtbl))},     {&part[0], padded(sizeof(OverlayControl))}, {&part[1], padded(kDeviceWorkBuffer)},
      {&part[2], padded(512)},               {&part[3], padded(512)},                    {&part[4], padded(sizeof(FontTable))},
      {&part[5], padded(968)},               {&part[6], padded(kPrinterNameBuffer)},     {&part[7], padded(kDeviceWorkBuffer)},
      {&part[8], padded(32)},                {&part[9], padded(kDeviceWorkBuffer)},      {&part[10], padded(kDeviceWorkBuffer)},
      {&part[11], padded(64)},               {&part[12], padded(kEngineKinds * 2)},      {&part[13], padded(kDeviceWorkBuffer)},
      {&part[14], padded(kDialogNameBuffer)}, {&part[15], padded(34)},                   {&part[16], padded(34)},
      {&part[17], padded(sizeof(CharBuffers))}, {nullptr, printplatform::kSpgetListEnd}};
  static_assert(sizeof(ShadingBrush) * kShadingBrushes <= 968, "the brush table holds 11 pairs");
  uint32_t error = 0;
  MemHandle handle = ExZqMemSpget(list, &error);
  if (handle == nullptr) {
    set_error(ctx, result_code("21", 0x0210), "ExZqMemSpget", error);
    device_trace(ctx, "zqfop_open", "ExZqMemSpget", __LINE__, error);
    return nullptr;
  }
  // Clears the table alone, not the companion blocks. The release routines take a null library,
  // context or handle as never made, so this must come before any field is filled.
  std::memset(dev, 0, sizeof *dev);
  ExZqStrCopy(dev->eye_catcher, kWinDevtblEyeCatcher);
  dev->allocation = handle;
  dev->ovlctl = static_cast<OverlayControl*>(part[0]);
  ExZqStrCopy(dev->ovlctl->eye_catcher, "OVLCTL");
  dev->work = static_cast<uint8_t*>(part[1]);
  dev->ank_face = static_cast<char*>(part[2]);
  dev->kanji_face = static_cast<char*>(part[3]);
  dev->fonttbl = static_cast<FontTable*>(part[4]);
  ExZqStrCopy(dev->fonttbl->eye_catcher, "FONTTBL");
  // The same handle as the device's, not a second allocation: free_device releases it once,
  // through dev.
  dev->fonttbl->allocation = handle;
  dev->brushes = static_cast<ShadingBrush*>(part[5]);
  dev->printer_name = static_cast<char*>(part[6]);
  dev->passthrough = static_cast<uint8_t*>(part[7]);
  dev->small_work[0] = static_cast<uint8_t*>(part[8]);
  dev->work_buffers[0] = static_cast<uint8_t*>(part[9]);
  dev->work_buffers[1] = static_cast<uint8_t*>(part[10]);
  dev->small_work[1] = static_cast<uint8_t*>(part[11]);
  dev->paper_bin_map = static_cast<uint16_t*>(part[12]);
  dev->work_buffers[2] = static_cast<uint8_t*>(part[13]);
  dev->dialog_printer = static_cast<char*>(part[14]);
  dev->first_face = static_cast<char*>(part[15]);
  dev->missing_face = static_cast<char*>(part[16]);
  dev->char_buffers = static_cast<CharBuffers*>(part[17]);
  dev->current_plane = 1;
  dev->session = ditbl->session;
  dev->module = ditbl->module;
  dev->owner_window = ditbl->owner_window;
  return dev;
}

// Sets the module's character widths for uni_mode 0 and 1; other modes leave them untouched. They
// are either measured on a desktop context or reset by a face name, where the second configured
// face is preferred and the first serves when it is empty.
void measure_widths(Ditbl* ditbl, WinDevtbl* dev) {
  const PrinterSettings& settings = settings_of(ditbl);
  if (settings.uni_mode != 0 && settings.uni_mode != 1) return;
  uint32_t major = 0, minor = 0, build = 0, error = 0;
  // The platform is asked only when width_source is 2; an answer of 1 leads to the reset by face
  // name below.
  if (settings.width_source == 2 && ExZqEnvPlatform(&major, &minor, &build, &error) != 1) {
    void* desktop = ExApi_GetDesktopWindow(&error);
    void* dc = ExApi_GetDC(desktop, &error);
    if (dc == nullptr) return;
    // A stock font is never deleted, so only the context has to be given back after measuring.
    ExApi_SelectObject(dc, ExApi_GetStockObject(kSystemFixedFont, &error), &error);
    ExAPi_MdwGetCharWidth(dev->module, dc);
    ExApi_ReleaseDC(desktop, dc, &error);
    return;
  }
  ExAPi_ResetCharWidth(dev->module,
                       settings.width_faces[1][0] != '\0' ? settings.width_faces[1] : settings.width_faces[0]);
}

}  // namespace

// Makes one bitmap and one pattern brush for each shading level. On failure the pairs already
// stored stay in dev->brushes, and the caller removes them through release_failed_open.
int32_t make_brushes(ZqErrCtx* ctx, WinDevtbl* dev) {
  for (int i = 0; i < kShadingBrushes; ++i) {
    // Each row is one byte padded to 16 bits.
    uint8_t bits[16] = {};
    // CreateBitmap expects every scan line to fill whole 16-bit words, so row 3 goes to bits[6]
    // and bits[7] stays zero as padding.
    for (int row = 0; row < 8; ++row) bits[row * 2] = kShadingRows[i][row];
    uint32_t error = 0;
    void* bitmap = ExApi_CreateBitmap(8, 8, 1, 1, bits, &error);
    void* brush = bitmap != nullptr ? ExApi_CreatePatternBrush(bitmap, &error) : nullptr;
    if (brush == nullptr) {
      // The bitmap of the failing pair is not in the table yet, so delete_brushes would miss it.
      // Passing null for the error keeps the cause in place for the report.
      if (bitmap != nullptr) ExApi_DeleteObject(bitmap, nullptr);
      printer_failure(ctx, kCallGetPrinter, result_code("10", 0x0219), error, "zqfop020_open",
                      bitmap == nullptr ? "ExApi_CreateBitmap" : "ExApi_CreatePatternBrush", __LINE__);
      return -1;
    }
    dev->brushes[i] = {bitmap, brush};
  }
  return 0;
}

// The entries point into the libraries and are cleared with them. A second call finds null handles
// and unloads nothing.
void unload_extension_libraries(WinDevtbl* dev) {
  if (dev->ext_library != nullptr) ExZqModUnload(dev->ext_library);
  if (dev->exit_library != nullptr) ExZqModUnload(dev->exit_library);
  dev->ext_library = dev->exit_library = nullptr;
  dev->ext_entry = dev->exit_entry = nullptr;
}

// Frees the table and all companion blocks together, so dev and every pointer taken from it are
// dead afterwards.
void free_device(WinDevtbl* dev) {
  if (dev != nullptr) ExZqMemSpdel(dev->allocation);
}

// Each brush goes before the bitmap it was made from, and the cleared pair makes a repeated call
// do nothing.
void delete_brushes(WinDevtbl* dev) {
  for (int i = kShadingBrushes - 1; i >= 0; --i) {
    uint32_t error = 0;
    if (dev->brushes[i].brush != nullptr) ExApi_DeleteObject(dev->brushes[i].brush, &error);
    if (dev->brushes[i].bitmap != nullptr) ExApi_DeleteObject(dev->brushes[i].bitmap, &error);
    dev->brushes[i] = {nullptr, nullptr};
  }
}

// What a failed open made, given back: brushes, the page metafile, the
// device context, the settings buffers, the maps, the libraries.
void release_failed_open(Ditbl* ditbl, WinDevtbl* dev) {
  // Decides how the context is given back: one from GetDC needs ReleaseDC, one from CreateDC needs
  // DeleteDC.
  const bool screen = (settings_of(ditbl).display_out & 1) != 0;
  delete_brushes(dev);
  release_code_libraries(dev);
  if (settings_of(ditbl).draw_mode != 1 && (dev->dev_flags & kDevPageMetafile) != 0) {
    // Cleanup errors go into a scratch context, so the code already set for the failed open
    // survives.
    ZqErrCtx scratch{};
    zqfwr066_clsemf(&scratch, ditbl, dev, 1);
  }
  uint32_t error = 0;
  // An opened identification printer is closed through its own library, and the context is then
  // not deleted here.
  if ((ditbl->prinf->imd_opened & kImdOpenedBit) != 0) {
    ZqErrCtx scratch{};
    zqfcl302_imdcls(&scratch, ditbl, dev);
  } else if (dev->printer_dc != nullptr) {
    if (screen) ExApi_ReleaseDC(nullptr, dev->printer_dc, &error);
    else ExApi_DeleteDC(dev->printer_dc, &error);
  }
  // Both are cleared together because draw_dc may be the very context just released.
  dev->printer_dc = dev->draw_dc = nullptr;
  release_page_metafiles(dev);
  release_printer_resources(dev);
  imd_unbind(dev);
  free_capability_map(&dev->caps);
  unload_extension_libraries(dev);
  // Must stay last: every step above still reads dev.
  free_device(dev);
}

}  // namespace formengine

using namespace formengine;

extern "C" WinDevtbl* zqfop_open(ZqErrCtx* ctx, Ditbl* ditbl) {
  WinDevtbl* dev = allocate_device(ctx, ditbl);
  if (dev == nullptr) return nullptr;
  // A failed zqfop020_open has already freed dev, so freeing it here would release the block
  // twice.
  return zqfop020_open(ctx, ditbl, dev) == 0 ? dev : nullptr;
}

// Runs from the required steps to the optional ones: printer or screen, capability map, brushes
// and code libraries can each fail the open, while the steps after them cannot. On -1 dev no
// longer exists and must not be touched.
extern "C" int32_t zqfop020_open(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  PrinterSettings& settings = settings_of(ditbl);
  dev->session = ditbl->session;
  // Zero could be a real state or position, so -1 marks these as not set yet.
  dev->page_state[0] = dev->page_state[1] = -1;
  dev->remembered_origin[0] = dev->remembered_origin[1] = -1;
  dev->ank_widths = 1;
  if ((ditbl->flags & kOptionCancelHonoured) == 0) dev->ignore_cancel = 1;
  uint32_t error = 0;
  // The error mode applies to the whole process, not just to this device.
  if (settings.error_box_off != 1) ExApi_SetErrorMode(kNoOpenFileErrorBoxes, &error);

  if ((settings.display_out & 1) == 0) {
    if (dialog_step(ctx, ditbl, dev) != 0) return -1;   // the step gave everything back
    if (zqfop300_gtdev(ctx, ditbl, dev) != 0) {
      // Without a preview mode a missing printer ends the open. No context, brush or map exists
      // yet, so the short release below is enough and release_failed_open is not needed.
      if (settings.pre_mode != 1 && settings.pre_mode != 2) {
        unload_extension_libraries(dev);
        free_device(dev);
        return -1;
      }
      // Only a preview: the screen stands in for the printer.
      settings.display_out |= 1;
      // Settings chosen for the printer have no use on the screen route taken from here.
      free_dialog_settings(dev);
    }
  }

  // An identification printer (device class 1) opens through its own
  // library instead of getting a printer context of the spooler.
  if ((settings.display_out & 1) != 0) {
    // The display bit is tested afresh rather than in an else branch, because the preview fallback
    // above may just have set it.
    if (zqfop042_dspop(ctx, ditbl, dev) != 0) {
      release_failed_open(ditbl, dev);
      return -1;
    }
  } else {
    const bool imd = ditbl->device.device_class == 1;
    if ((imd ? zqfop041_imdop(ctx, ditbl, dev) : zqfop040_schop(ctx, ditbl, dev)) != 0) {
      release_failed_open(ditbl, dev);
      return -1;
    }
    // Only the printer routes ask for the map; it must be there before the paper bin map is built
    // from it.
    if (zqfop305_gtmap(ctx, ditbl, dev) != 0) {
      release_failed_open(ditbl, dev);
      return -1;
    }
    build_paper_bin_map(dev->caps, dev->paper_bin_map);
    ZqLogEnt_DevInfo(dev);
    ZqLogEnt_Devmode(dev, dev->devmode.record, 1);
  }

  // The steps run in this order and stop at the first failure. zqfop332_kcode answers 1 when the
  // library is not needed, so only a negative result counts as failure there, while any nonzero
  // result of the other two does.
  if (make_brushes(ctx, dev) != 0 || zqfop330_code(ctx, ditbl, dev) != 0 ||
      ((ditbl->flags & kOptionNoEbcdicLibrary) == 0 && zqfop332_kcode(ctx, ditbl, dev) < 0)) {
    release_failed_open(ditbl, dev);
    return -1;
  }

  // Nonzero means success here, unlike the steps above. The flag records that the layer must be
  // ended later; a failed start is only traced and the open goes on.
  if (ExApi_StartWin32Api(dev->module, &error) != 0) {
    dev->win32_started = 1;
  } else {
    device_trace(ctx, "zqfop020_open", "ExApi_StartWin32Api", __LINE__, error);
  }
  // Takes draw_dc, so it can only run once the printer or screen context is made.
  if (settings.uni_mode != 0) ExZqUniSetDChpr(dev->module, dev->draw_dc);
  take_chain_faces(ditbl);
  measure_widths(ditbl, dev);
  // The copy is given no buffer size, so each non-null target must have room for the whole printer
  // name.
  for (char* out : settings.name_out)
    if (out != nullptr) ExZqStrCopy(out, dev->printer_name);
  // The glyph forms need the complex-script library; without it printing
  // goes on with the ordinary glyphs.
  if (ditbl->env.jis_glyph != 0 && zqfwr_uspload(ctx, ditbl, dev) != 0) ditbl->env.jis_glyph = 0;
  // Follows the load attempt above, so the setting reflects whether the library is really bound.
  settings.use_uniscribe = dev->usp_library != nullptr ? 1 : 0;
  return 0;
}
