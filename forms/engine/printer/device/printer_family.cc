// The Windows printer device's entries for the device dispatch.
#include <cstring>

#include "forms/engine/layout/text_record.h"
#include "forms/engine/merge/merge_state.h"
#include "forms/engine/printer/text/char_output_route.h"
#include "forms/engine/printer/fonts/glyph_files.h"
#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/printer/barcodes/barcode_device.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/media/media_routes.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/device/printer_device.h"
#include "forms/engine/printer/figures/ruled_lines.h"

namespace formengine {
namespace {

// A ruled line or box command of the stream, copied whole before it is
// drawn; a short command draws nothing.
int32_t figure(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, bool box, const DeviceArgs& args) {
  if (dev == nullptr || args.data == nullptr) return 0;
  if (box) {
    BoxItem item;
    if (args.length < sizeof item) return 0;
    std::memcpy(&item, args.data, sizeof item);
    return zqfvd022_box(ctx, ditbl, dev, &item);
  }
  LineItem item;
  if (args.length < sizeof item) return 0;
  std::memcpy(&item, args.data, sizeof item);
  return zqfvd021_ksn(ctx, ditbl, dev, &item);
}

// The merge steps on the session's merge state; playing needs the drawing
// context of an open device.
int32_t merge_step(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, DeviceRoutine routine, const DeviceArgs& args) {
  using R = DeviceRoutine;
  MergeState* merge = &ditbl->merge;
  const MergeForm* form = &ditbl->merge_form;
  switch (routine) {
    case R::zqdmt101_mtptnchk: return zqdmt101_mtptnchk(ctx, merge, form);
    case R::zqdmt110_mtsetmrg: return zqdmt110_mtsetmrg(ctx, merge, form);
    case R::zqdmt100_mtsetmain: return zqdmt_MergeSetup(ctx, ditbl) < 0 ? -1 : 0;
    case R::zqdmt_MrgPaperArea: return zqdmt_MrgPaperArea(merge);
    case R::zqdmt_MrgFormArea: return zqdmt_MrgFormArea(merge, form);
    case R::zqdmt_MrgScale: return zqdmt_MrgScale(merge, form);
    case R::zqdmt_MrgLayout: return zqdmt_MrgLayout(merge, form);
    case R::zqdmt_mtdel:
      zqdmt_mtdel(merge);
      return 0;
    case R::zqdmt200_mtwrtmain: return zqdmt200_mtwrtmain(ctx, ditbl, dev, args.value);
    case R::zqdmt_MrgWriteSet: return zqdmt_MrgWriteSet(ditbl);
    case R::zqdmt231_mtpgskp: return zqdmt231_mtpgskp(ctx, ditbl, dev);
    case R::zqdmt220_mtwrt: {
      if (dev == nullptr) return 0;
      const int32_t result = zqdmt220_mtwrt(ctx, merge, dev->draw_dc);
      // The recorded pages are gone after the write, also a failed one.
      zqdmt_mtdel(merge);
      return result;
    }
    default: return 0;
  }
}

// The field write routines: the text attributes come as the record and
// the characters in the session's character control table.
int32_t field_write(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, DeviceRoutine routine, const DeviceArgs& args) {
  const auto* text = args.length >= sizeof(PdfTextField) ? static_cast<const PdfTextField*>(args.data) : nullptr;
  if (dev == nullptr || text == nullptr || ditbl->char_table == nullptr)
    return quiet_family().run(ctx, ditbl, dev, routine, args);
  return routine == DeviceRoutine::zqfchr_charinfo ? printer_char_info(ctx, ditbl, dev, *text, ditbl->char_table)
                                                   : printer_char_write(ctx, ditbl, dev, *text, ditbl->char_table);
}

// A symbol stands at the field's line: the device's vertical position
// follows the session's, from the page's origin, as its text does.
int32_t bar_code(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, bool area, const DeviceArgs& args) {
  if (dev == nullptr) return 0;
  if (ditbl->session != nullptr)
    dev->current_y = dev->origin_y + static_cast<int32_t>(ditbl->session->work.vertical_position);
  return area ? zqfwr030_wrrbc(ctx, ditbl, dev, args.data, args.length)
              : zqfwr049_wrbcd(ctx, ditbl, dev, args.data, args.length);
}

class PrinterFamily : public DeviceFamily {
 public:
  int32_t run(ZqErrCtx* ctx, Ditbl* ditbl, void* work, DeviceRoutine routine, const DeviceArgs& args) override {
    using R = DeviceRoutine;
    auto* dev = static_cast<WinDevtbl*>(work);
    const auto* bytes = static_cast<const uint8_t*>(args.data);
    switch (routine) {
      case R::zqfop_open: return answer_open(zqfop_open(ctx, ditbl), args);
      case R::zqfcl_wincls: return zqfcl_wincls(ctx, ditbl, dev);
      case R::zqfwr_pgctl: return dev != nullptr ? zqfwr031_pgctl(ctx, ditbl, dev) : 0;
      case R::zqfwr_pgset: return dev != nullptr ? zqfwr032_pgset(ctx, ditbl, dev) : 0;
      case R::zqfwr_cr: return zqfwr_cr(ctx, ditbl, dev);
      case R::zqfwr_hpa: return zqfwr_hpa(ctx, ditbl, dev, args.value);
      case R::zqfwr_vck:
      case R::zqfwr_box: return figure(ctx, ditbl, dev, routine == R::zqfwr_box, args);
      case R::zqfwr049_wrbcd:
      case R::zqfwr_rbcd: return bar_code(ctx, ditbl, dev, routine == R::zqfwr_rbcd, args);
      case R::zqfwr_prtflush:
      case R::zqfop_OpenInit: return 0;
      // The text records of the command stream go through the character
      // layout from the device's current position.
      case R::zqfchr300_write:
      case R::zqfchr100_devwrtmain:
        return dev != nullptr ? layout_text_record(ctx, ditbl, &dev->current_x, args, routine == R::zqfchr100_devwrtmain)
                              : 0;
      case R::zqfmd021_vdget: case R::zqfmd025_vdwrt: case R::zqfmd027_vddel: case R::zqfmd029_vdend:
      case R::zqfmd403_vdfxwrite: case R::zqfol_ole2wrt: case R::zqfmt_windeltmpf:
        return run_media_routine(ctx, ditbl, dev, routine, args);
      case R::zqfchr_charinfo:
      case R::zqfwr_CharWrite: return field_write(ctx, ditbl, dev, routine, args);
      case R::zqfchr_GetGlyphFile:
        if (dev == nullptr || ditbl->char_table == nullptr || args.length < sizeof(CharField)) break;
        return make_field_glyphs(ctx, ditbl, dev, *static_cast<const CharField*>(args.data), ditbl->char_table);
      FORMENGINE_MERGE_ROUTINES(FORMENGINE_ROUTINE_CASE)
        return merge_step(ctx, ditbl, dev, routine, args);
      case R::zqfwr048_wrid: return zqfwr048_wrid(ctx, ditbl, dev, bytes, bytes != nullptr ? args.length : 0);
      case R::zqfwr046_post: return zqfwr046_post(ctx, ditbl, dev, bytes, bytes != nullptr ? args.length : 0);
      case R::zqfwr033_csins: return zqfwr033_csins(ctx, ditbl, dev);
      case R::zqfwr034_csejc: return zqfwr034_csejc(ctx, ditbl, dev);
      case R::zqfwr035_print: return zqfwr035_print(ctx, ditbl, dev);
      case R::zqfrd040_idrd:
        if (args.out == nullptr) break;
        return zqfrd040_idrd(ctx, ditbl, dev, static_cast<IdReadRequest*>(args.out));
      case R::zqfrd041_bcdrd:
        if (args.out == nullptr) break;
        return zqfrd041_bcdrd(ctx, ditbl, dev, static_cast<BarReadRequest*>(args.out));
      case R::zqfwr_getpapersize: {
        auto* query = static_cast<PaperSizeQuery*>(args.out);
        if (query == nullptr || dev == nullptr) return 0;
        return zqfwr_getpapersize(dev, query->name, &query->width, &query->height);
      }
      // The routines the Windows printer device does nothing for.
      case R::zqfmd_ScaleArea: case R::zqfchrspl_charinfo: case R::zqfchr_lineattr: case R::zqfchr_emphasis:
      FORMENGINE_STREAM_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_LW_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_PDF_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_XLSX_ROUTINES(FORMENGINE_ROUTINE_CASE)
      FORMENGINE_XML_ROUTINES(FORMENGINE_ROUTINE_CASE)
        break;
    }
    return quiet_family().run(ctx, ditbl, work, routine, args);
  }
};

}  // namespace

DeviceFamily& printer_family() {
  static PrinterFamily family;
  return family;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr_cr(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (zqfwr_PageCheck(ditbl, dev) != 0) {
    set_error(ctx, result_code("92", 0x12B2), "zqfwr022_cr");
    device_trace(ctx, "zqfwr022_cr", "zqfwr_PageCheck", __LINE__);
    return -1;
  }
  dev->current_x = dev->origin_x;
  return 0;
}

extern "C" int32_t zqfwr_hpa(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, int32_t n) {
  if (zqfwr_PageCheck(ditbl, dev) != 0) {
    set_error(ctx, result_code("92", 0x12B3), "zqfwr023_hpa");
    device_trace(ctx, "zqfwr023_hpa", "zqfwr_PageCheck", __LINE__);
    return -1;
  }
  dev->current_x = dev->origin_x + n;
  return 0;
}

// The size of a paper by its name, in 1/7200 inch: non-zero with the size
// when the driver lists the paper, else its number (0: unknown name) with
// the outputs untouched.
extern "C" int32_t zqfwr_getpapersize(WinDevtbl* dev, const char* name, int32_t* width, int32_t* height) {
  const uint16_t number = paper_number(dev->caps, name, 0);
  if (number == 0) return 0;
  for (uint16_t i = 0; i < dev->caps.paper_code_count; ++i) {
    if (dev->caps.paper_codes[i] != number) continue;
    *width = from_tenth_mm(dev->caps.paper_sizes[i][0]);
    *height = from_tenth_mm(dev->caps.paper_sizes[i][1]);
    return 1;
  }
  return number;
}
