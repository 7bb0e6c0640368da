// The device controls of an identification printer (sheet insert, sheet
// eject, print), the feed before a bar-code read, the failure of a library
// call with the codes of its routine, and the library's detailed error
// turned into a result code.
#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/fonts/font_chains.h"
#include "forms/engine/printer/fonts/printer_fonts.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

constexpr const char* kSource = "Zqwwrman";
constexpr const char* kImdSource = "ZQWWRIMD";
constexpr uint32_t kUnknownError = result_code("86", 0x02BC);
constexpr int32_t kPrintOffset = 960;   // 2/15 inch above the line

// What the shared control routine needs to report one control: the name put in the error and the
// trace, and the code detail for a cancelled job.
struct Control {
  const char* routine;      // the device control
  uint16_t cancel_detail;   // "92" when the user cancelled an ordinary printer's job
};
constexpr Control kInsert{"zqfwr033_csins", 0x12B9};
constexpr Control kEject{"zqfwr034_csejc", 0x12BA};
constexpr Control kPrint{"zqfwr035_print", 0x12BB};

constexpr ImdCodes kCsfIn{0x0CB43836, 0x02B33039, 0x0BBD3836, true};
constexpr ImdCodes kCsfOut{0x0CB63836, 0x02B43039, 0x0CB03836, true};
constexpr ImdCodes kFeed{0x0BB73836, 0x02B23039, 0x0BB93836, true};
constexpr ImdCodes kPrintNow{0x0BB83836, 0x02B23039, 0x0BBA3836, true};
constexpr ImdCodes kReadFeed{0x02BB3836, 0x02B23039, 0x0BBB3836, true};

using ImdRoutine = int32_t (*)(ZqErrCtx*, Ditbl*, WinDevtbl*);

// Device class 1 goes to the control's own identification routine; any other class only has its
// page checked. The cancel code is set here, but a failed identification routine has already set
// its code, so that branch adds just a trace entry.
int32_t device_control(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const Control& control, ImdRoutine imd) {
  if (ditbl->device.device_class != 1) {
    if (zqfwr_PageCheck(ditbl, dev) == 0) return 0;
    set_error(ctx, result_code("92", control.cancel_detail), control.routine);
    ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, control.routine, ctx, "zqfwr_PageCheck", 0);
    return -1;
  }
  if (imd(ctx, ditbl, dev) == 0) return 0;
  ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, control.routine, ctx, nullptr, 0);
  return -1;
}

// Returns the library's raw status, 0 for success; callers turn the rest into codes through
// imd_failed. The library must be bound, which each caller tests first.
uint16_t print(WinDevtbl* dev, int32_t feed) { return imd_entry<ImppPrint>(dev, kImppPrint)(dev->draw_dc, feed); }

// The feed from the last printed position to `position`, in 1/1440 inch.
int32_t feed_to(const WinDevtbl* dev, int32_t position) { return (position - dev->imd->last_printed - 1) / 5; }

// Adds the outer routine to the trace without touching the result code, which the failed callee
// has set. It returns -1 so that callers can return it directly.
int32_t routine_failed(ZqErrCtx* ctx, const char* routine, const char* callee, int32_t line) {
  ZqLogEnt_CallTrace(ctx->log, kImdSource, line, routine, ctx, callee, 0);
  return -1;
}

// Both ends of the range belong to the row: 775 and 776 share one code.
struct ErrorRow {
  uint32_t first, last;
  uint32_t code;
};
constexpr ErrorRow kErrors[] = {
    {768, 768, result_code("88", 0x02B1)},   {775, 776, result_code("88", 0x02B3)},
    {1032, 1033, result_code("88", 0x02B3)}, {777, 777, result_code("87", 0x02B0)},
    {784, 784, result_code("87", 0x02B0)},   {849, 849, result_code("88", 0x02B0)},
    {1025, 1025, result_code("88", 0x02B2)}, {1028, 1028, result_code("88", 0x02B2)},
    {1030, 1030, result_code("88", 0x02B2)}, {1536, 1536, result_code("93", 0x02B0)},
    {1537, 1537, result_code("94", 0x0270)}, {1538, 1538, result_code("94", 0x0271)},
    {4352, 4353, result_code("21", 0x02B5)}, {5376, 5377, result_code("21", 0x02B5)},
};

}  // namespace

// The common end of a failed library call: chooses the code, records the status, marks the device
// as failed and traces. `codes` belongs to the calling routine, so the same status can give
// different codes for a feed and an insert. The return is always -1.
int32_t imd_failed(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, uint16_t status, const ImdCodes& codes,
                   const char* routine, const char* entry, int32_t line) {
  uint32_t code = 0;
  if (status == 1) code = codes.status1;
  else if (status == 2) code = codes.status2;
  else if (status == 8) code = codes.status8;
  if (code != 0) set_error(ctx, code, entry, status);
  else if (status == kImdCheckError && codes.detail256) zqfwr095_imderr(ctx, dev);
  // A status without a code of its own keeps an earlier failure's code;
  // without one the failure is still reported, as the library's.
  const uint16_t earlier = status_of(ctx->primary.code);
  // This also catches a detail query that found nothing, since zqfwr095_imderr then sets no code.
  if (earlier == 0 || earlier == kSuccess) set_error(ctx, kUnknownError, entry, status);
  // Done last, so the value is the call's status even when an earlier code is kept or the detail
  // query has stored its own number.
  ctx->primary.value = status;
  // From here on zqfwr054_imejc leaves the sheet alone, and the close retries instead of starting
  // the print.
  settings_of(ditbl).imd_status |= kImdStatusDevice;
  ZqLogEnt_CallTrace(ctx->log, kImdSource, line, routine, ctx, entry, status);
  return -1;
}

// `dev` may be null, but `ditbl` must not be, nor its `prinf` for a device of class 1, as these
// are read first.
bool imd_device(const Ditbl* ditbl, const WinDevtbl* dev) {
  return ditbl->device.device_class == 1 && (ditbl->prinf->imd_opened & kImdOpenedBit) != 0 && dev != nullptr &&
         dev->imd != nullptr;
}

bool imd_sheet_feeder(const Ditbl* ditbl) {
  const ImdPageSettings& imd = ditbl->printer.imd;
  return imd.sheet_feeder == 1 && imd.paper_feed == 1;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr033_csins(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  return device_control(ctx, ditbl, dev, kInsert, zqfwr043_imcsins);
}
extern "C" int32_t zqfwr034_csejc(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  return device_control(ctx, ditbl, dev, kEject, zqfwr044_imcsejc);
}
extern "C" int32_t zqfwr035_print(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  return device_control(ctx, ditbl, dev, kPrint, zqfwr045_imprint);
}

extern "C" int32_t zqfwr053_imins(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (dev->imd == nullptr) return 0;
  // The two settings add up independently: the insert option with paper feed 3 gives 0x8004,
  // neither gives 0.
  const int32_t mode = (settings_of(ditbl).imd.insert_option != 0 ? 0x8000 : 0) +
                       (ditbl->device.page.paper_feed == 3 ? 4 : 0);
  const uint16_t status = imd_entry<ImppMode>(dev, kImppCsfIn)(dev->draw_dc, mode);
  if (status != 0) return imd_failed(ctx, ditbl, dev, status, kCsfIn, "zqfwr053_imins", "Impp_Csf_in", __LINE__);
  // Set only after a successful insert; without this flag the eject does nothing.
  dev->dev_flags |= kDevImdSheet;
  return 0;
}

// After a library error the sheet stays where it is.
extern "C" int32_t zqfwr054_imejc(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  // Having nothing to eject counts as success, so callers need not test for a sheet first.
  if (dev->imd == nullptr || (dev->dev_flags & kDevImdSheet) == 0 ||
      (settings_of(ditbl).imd_status & kImdStatusDevice) != 0)
    return 0;
  const int32_t mode = settings_of(ditbl).imd.output_bin == 3 ? 1 : 0;
  const uint16_t status = imd_entry<ImppMode>(dev, kImppCsfOut)(dev->draw_dc, mode);
  if (status != 0) return imd_failed(ctx, ditbl, dev, status, kCsfOut, "zqfwr054_imejc", "Impp_Csf_out", __LINE__);
  // Cleared only once the sheet is out, so a second eject returns at once.
  dev->dev_flags &= ~kDevImdSheet;
  return 0;
}

// Insert; a blank page the duplex side asks for goes out as a sheet of its
// own; then the page is prepared.
extern "C" int32_t zqfwr043_imcsins(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (dev->imd == nullptr) return 0;
  if (zqfwr053_imins(ctx, ditbl, dev) != 0) return routine_failed(ctx, "zqfwr043_imcsins", "zqfwr053_imins", __LINE__);
  // The sheet just inserted serves as the blank page: it is ejected unprinted and another is
  // inserted for the real page. The pending flag falls only after the eject returns 0, so a failed
  // eject leaves the blank page still owed.
  if ((dev->dev_flags & kDevBlankPagePending) != 0) {
    if (zqfwr054_imejc(ctx, ditbl, dev) != 0)
      return routine_failed(ctx, "zqfwr043_imcsins", "zqfwr054_imejc", __LINE__);
    dev->dev_flags &= ~kDevBlankPagePending;
    if (zqfwr053_imins(ctx, ditbl, dev) != 0)
      return routine_failed(ctx, "zqfwr043_imcsins", "zqfwr053_imins", __LINE__);
  }
  // Comes last, so that the preparation applies to the sheet the page will be printed on.
  if (zqfwr050_iminscom(ctx, ditbl, dev) != 0)
    return routine_failed(ctx, "zqfwr043_imcsins", "zqfwr050_iminscom", __LINE__);
  return 0;
}

extern "C" int32_t zqfwr044_imcsejc(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (dev->imd == nullptr || (dev->dev_flags & kDevImdSheet) == 0) return 0;
  if (zqfwr054_imejc(ctx, ditbl, dev) != 0) return routine_failed(ctx, "zqfwr044_imcsejc", "zqfwr054_imejc", __LINE__);
  return 0;
}

// Feeds to the current line (printed 2/15 inch higher unless the vertical
// offset is set), then prints; the page's fonts start afresh.
extern "C" int32_t zqfwr045_imprint(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (dev->imd == nullptr) return 0;
  // Positions are in 1/7200 inch. A line at 3000 moves up by 960 to 2040; with the last print at
  // 1000 the feed is (2040 - 1000 - 1) / 5 = 207. Lines at 960 or less are held at 0.
  int32_t position = dev->current_y;
  if (settings_of(ditbl).imd.vertical_offset == 0) position = position > kPrintOffset ? position - kPrintOffset : 0;
  const int32_t feed = feed_to(dev, position);
  // The division drops small moves: up to 5 units give a feed of 0 and no call. Feeds backwards
  // are left out here, unlike in zqfwr056_devprt.
  if (position != dev->imd->last_printed && feed > 0) {
    const uint16_t status = print(dev, feed);
    if (status != 0) return imd_failed(ctx, ditbl, dev, status, kFeed, "zqfwr045_imprint", "Impp_Print", __LINE__);
  }
  // A feed of 0 prints where the paper stands.
  const uint16_t status = print(dev, 0);
  if (status != 0) return imd_failed(ctx, ditbl, dev, status, kPrintNow, "zqfwr045_imprint", "Impp_Print", __LINE__);
  // The next feed is measured from here, so the raised position is stored and not current_y.
  dev->imd->last_printed = position;
  // The default font is chosen after the release, and only while there is a device context to
  // select it into.
  if (dev->fonttbl != nullptr) {
    zqfwr_ReleaseFont(dev, dev->fonttbl);
    if (dev->draw_dc != nullptr) zqfwr_SetDefaultFont(ditbl, dev);
  }
  return 0;
}

// The feed to the read's line, backwards too.
extern "C" int32_t zqfwr056_devprt(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const BarReadRequest* request) {
  if (dev->imd == nullptr || request == nullptr) return 0;
  const uint16_t status = print(dev, feed_to(dev, request->line));
  if (status != 0) return imd_failed(ctx, ditbl, dev, status, kReadFeed, "zqfwr056_devprt", "Impp_Print", __LINE__);
  dev->imd->last_printed = request->line;
  return 0;
}

// Asks the library for the detail behind its last error and stores the matching code. Without a
// detail the context stays untouched, and imd_failed then supplies a code of its own.
extern "C" void zqfwr095_imderr(ZqErrCtx* ctx, WinDevtbl* dev) {
  if (dev->imd == nullptr) return;
  const uint16_t detail = imd_entry<ImppGetError>(dev, kImppGetError)(dev->draw_dc);
  if (detail == 0) return;
  // Kept for a detail outside the table, such as 800. The rows do not overlap, so at most one
  // replaces it: 1033 gives "88" 0x02B3.
  uint32_t code = kUnknownError;
  for (const ErrorRow& row : kErrors)
    if (detail >= row.first && detail <= row.last) code = row.code;
  set_error(ctx, code, "Impp_GetError", detail);
  ZqLogEnt_CallTrace(ctx->log, kImdSource, __LINE__, "zqfwr095_imderr", ctx, "Impp_GetError", detail);
}
