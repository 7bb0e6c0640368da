// The page cycle of an identification printer: page control starts the
// printing the previous page output control left pending, sets the page
// output control when it changed and, with cut sheets from the feeder,
// inserts a sheet and prepares the page with its overlay; page set ejects
// it.
#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/printer/fonts/font_chains.h"
#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/fonts/printer_fonts.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_table.h"

namespace formengine {
namespace {

constexpr const char* kSource = "ZQWWRIMD";
constexpr int32_t kPrinterContextSlot = 1;
constexpr uint8_t kPageOverlayFlagsKept = 0x8e;
constexpr ImdCodes kStartPrint{0x02BE3836, 0x02B33039, 0x0BBC3836, true};
constexpr ImdCodes kPoc{0x0AB13836, 0, 0x02BD3836, false};
constexpr uint32_t kPocDetail = 0x02B53039;

int32_t page_failed(ZqErrCtx* ctx, const char* routine, const char* callee, int32_t line) {
  ZqLogEnt_CallTrace(ctx->log, kSource, line, routine, ctx, callee, 0);
  return -1;
}

void register_context(Ditbl* ditbl, WinDevtbl* dev) {
  Zqccm_SesTblSet(ditbl->session_entry, kPrinterContextSlot, reinterpret_cast<uintptr_t>(dev->draw_dc));
}

// 1/7200 inch to 0.1 mm, rounded up.
uint16_t tenth_mm(int64_t position) {
  if (position <= 0) return 0;
  const int64_t tenths = (position * 254 + 7199) / 7200;
  return static_cast<uint16_t>(tenths > 0xFFFF ? 0xFFFF : tenths);
}

// The paper code of word 0 by the page's paper size and the printer's
// paper and bin table.
uint16_t paper_code(const Ditbl* ditbl, const WinDevtbl* dev) {
  if (imd_sheet_feeder(ditbl)) return ditbl->printer.imd.paper_name_mode == 1 ? 0 : 0x8000;
  const PageSettings& page = ditbl->device.page;
  const bool landscape = page.print_format == 2 || page.print_format == 3;
  auto entry = [dev](int index) { return dev->paper_bin_map != nullptr ? dev->paper_bin_map[index] : 0; };
  struct Row {
    uint16_t size;
    int entry;
    uint16_t landscape, portrait;
  };
  constexpr Row kRows[] = {{5, 2, 130, 2}, {20, 4, 131, 3}, {21, 5, 132, 4}, {32, 8, 133, 5}};
  switch (page.paper_size) {
    case 0: return 0;
    case 3: return entry(0) != 0 ? 10 : 1;
    default: break;
  }
  for (const Row& row : kRows) {
    if (row.size != page.paper_size) continue;
    if (entry(row.entry) == 0) return 1;
    return landscape ? row.landscape : row.portrait;
  }
  return landscape ? 129 : 1;
}

uint16_t code_word(uint8_t code) {
  switch (code) {
    case 8: return 24;
    case 9: return 48;
    case 16: return 0;
    default: return 36;
  }
}

// Sets a word when it differs; true when it did.
bool put(uint16_t* record, int word, uint16_t value) {
  if (record[word] == value) return false;
  record[word] = value;
  return true;
}

// The page's feed and output bin as the library's page cycle reads them:
// the sheet-feeder byte of the output description (its paper feed 1, as
// the explicit-bin check reads it), the paper feed and the unload setting
// that the printer information (SUPLY, UNLOAD), the form (its feed and
// unload bytes) or the page control record (bytes 18 and 20) gave the page.
void take_page_feed(Ditbl* ditbl) {
  ImdPageSettings& imd = ditbl->printer.imd;
  const PageSettings& page = ditbl->device.page;
  imd.sheet_feeder = ditbl->prinf->paper_feed == 1 ? 1 : 0;
  imd.paper_feed = page.paper_feed;
  imd.output_bin = page.unload;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr_ImdPocSet(ZqErrCtx*, Ditbl* ditbl, WinDevtbl* dev) {
  if (dev->imd == nullptr) return 0;
  uint16_t* poc = dev->imd->poc;
  const ImdPageSettings& imd = ditbl->printer.imd;
  const PageSettings& page = ditbl->device.page;
  bool changed = put(poc, 0, paper_code(ditbl, dev));
  if (imd_sheet_feeder(ditbl)) {
    changed |= put(poc, 1, 1);
    changed |= put(poc, 2, tenth_mm(static_cast<int64_t>(dev->origin_x) + page.page_width));
    changed |= put(poc, 3, tenth_mm(static_cast<int64_t>(dev->origin_y) + page.page_length));
    changed |= put(poc, 10, 0xFFFF);
  }
  changed |= put(poc, 4, code_word(imd.code));
  changed |= put(poc, 5, dev->duplex_side == 2 || dev->duplex_side == 3 ? dev->duplex_side : 1);
  changed |= put(poc, 6, imd.poc_option == 1 ? 2 : 1);
  for (int word : {7, 8, 12, 13}) changed |= put(poc, word, 0);
  changed |= put(poc, 9, 1);
  for (int word : {14, 15, 16}) changed |= put(poc, word, 0xFFFF);
  return changed ? 1 : 0;
}

extern "C" int32_t zqfwr041_impgctl(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (dev->imd == nullptr) return 0;
  take_page_feed(ditbl);
  dev->printer_dc = dev->draw_dc;
  register_context(ditbl, dev);
  dev->imd->last_printed = 0;
  if ((dev->dev_flags & kDevImdStartPending) != 0) {
    const uint16_t status = imd_entry<ImppPlain>(dev, kImppStartPrint)(dev->draw_dc);
    if (status != 0)
      return imd_failed(ctx, ditbl, dev, status, kStartPrint, "zqfwr041_impgctl", "Impp_Start_print", __LINE__);
    dev->dev_flags &= ~kDevImdStartPending;
  }
  if (zqfwr_ImdPocSet(ctx, ditbl, dev) == 1) {
    const uint16_t status = imd_entry<ImppPoc>(dev, kImppPoc)(dev->draw_dc, dev->imd->poc);
    if (status == 2) {
      // The detailed error names the fault; without one the status is all.
      const uint16_t detail = imd_entry<ImppGetError>(dev, kImppGetError)(dev->draw_dc);
      if (detail != 0) set_error(ctx, kPocDetail, "Impp_GetError", detail);
      const int32_t result = imd_failed(ctx, ditbl, dev, status, kPoc, "zqfwr041_impgctl", "Impp_Poc", __LINE__);
      if (detail != 0) ctx->primary.value = detail;
      return result;
    }
    if (status != 0) return imd_failed(ctx, ditbl, dev, status, kPoc, "zqfwr041_impgctl", "Impp_Poc", __LINE__);
    dev->dev_flags |= kDevImdStartPending;
    register_context(ditbl, dev);
  }
  const ImdPageSettings& imd = ditbl->printer.imd;
  if (imd.sheet_feeder == 0 || imd.paper_feed == 2) return 0;
  if (zqfwr053_imins(ctx, ditbl, dev) != 0) return page_failed(ctx, "zqfwr041_impgctl", "zqfwr053_imins", __LINE__);
  if (zqfwr050_iminscom(ctx, ditbl, dev) != 0)
    return page_failed(ctx, "zqfwr041_impgctl", "zqfwr050_iminscom", __LINE__);
  return 0;
}

extern "C" int32_t zqfwr050_iminscom(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  dev->page_mark = 1;
  zqfwr_OriginAdjust(ditbl, dev);
  zqfwr_SetMapping(ctx, ditbl, dev);
  // The page goes on without a default font when none can be made.
  if (dev->fonttbl != nullptr && dev->draw_dc != nullptr) zqfwr_SetDefaultFont(ditbl, dev);
  // The page's overlay is read, then put out or replayed as on other
  // printers' pages, unless it failed before or the dialog sends overlays
  // as the printer's own commands.
  if (zqfvd094_ovlent(ctx, ditbl, dev, 0) != 0)
    return page_failed(ctx, "zqfwr050_iminscom", "zqfvd094_ovlent", __LINE__);
  if ((ditbl->device.overlay_flags & kOverlayDeferred) != 0 || (settings_of(ditbl).dlg_mode & kDialogNoRanges) != 0)
    return 0;
  if (zqfwr037_bkptn(ctx, ditbl, dev) != 0) return page_failed(ctx, "zqfwr050_iminscom", "zqfwr037_bkptn", __LINE__);
  return 0;
}

extern "C" int32_t zqfwr042_impgset(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (imd_sheet_feeder(ditbl) && zqfwr054_imejc(ctx, ditbl, dev) != 0)
    return page_failed(ctx, "zqfwr042_impgset", "zqfwr054_imejc", __LINE__);
  ditbl->device.overlay_flags &= kPageOverlayFlagsKept;
  if (dev->fonttbl != nullptr) zqfwr_ReleaseFont(dev, dev->fonttbl);
  zqfwr_PumpMessages(dev);
  return 0;
}
