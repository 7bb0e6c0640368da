// Duplex sides page by page and the way a device change is made.
#include "forms/engine/printer/settings/device_change.h"

#include "forms/engine/printer/jobs/cycle_steps.h"
#include "forms/engine/printer/jobs/page_cycle.h"

namespace formengine {
namespace {

constexpr uint16_t kDuplexRequested = 0x200;
constexpr uint16_t kBackSide = 0x002;
constexpr uint8_t kLandscape = 2;
constexpr int32_t kOneSide = 1;
constexpr int32_t kLongEdge = 2;
constexpr int32_t kShortEdge = 3;

// The side state after a page of the request: a page in duplex that asks
// for the back side lands there, any other duplex page on the side that
// follows the previous page, a one-sided page on a fresh sheet; a blank
// page goes out first when the previous page leaves the sheet on the wrong
// side. The duplex request without the back side (0x201) is what every
// page of a two-sided form asks (the long-edge kind): taken as the front
// of a new sheet, it would put a blank back side after every page.
void follow_page(WinDevtbl* dev, bool duplex, bool back) {
  const bool was_duplex = (dev->duplex_side & kSideDuplex) != 0;
  const bool was_back = (dev->duplex_side & kSideBack) != 0;
  const bool after_front = was_duplex && !was_back;
  bool blank = false;
  if (duplex && back) blank = !after_front;
  else if (!duplex) blank = after_front;
  const bool lands_back = duplex && (back || after_front);
  if (blank) dev->dev_flags |= kDevBlankPagePending;
  dev->duplex_side = static_cast<uint8_t>((duplex ? kSideDuplex : 0) | (lands_back ? kSideBack : 0));
}

int32_t skip_page(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (zqfpg293_pgskip(ctx, ditbl, dev) == 0) return 0;
  cycle_trace(ctx, "zqfpg292_chgsel", "zqfpg293_pgskip", __LINE__, 0);
  return -1;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfpg_DuplexSide(Ditbl* ditbl, WinDevtbl* dev) {
  const PageSettings& page = ditbl->device.page;
  const bool duplex = (page.duplex & kDuplexRequested) != 0;
  if (ditbl->device.page_suppressed == 0) follow_page(dev, duplex, (page.duplex & kBackSide) != 0);
  if (!duplex) return kOneSide;
  // The binding switches of the page: portrait and landscape.
  if (page.print_format == kLandscape) return page.long_edge != 0 ? kLongEdge : kShortEdge;
  return page.binding_switch != 0 ? kShortEdge : kLongEdge;
}

extern "C" int32_t zqfpg292_chgsel(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, uint32_t changes,
                                   int32_t overlay_pending) {
  const uint8_t way = settings_of(ditbl).contspool;
  if (way == kContNewJob || overlay_pending != 0 || (way != kContWithinJob && way != kContUnlessSides)) return 0;
  if (way == kContUnlessSides && (changes & (kChangeCopies | kChangeDuplex)) != 0) return 0;
  const bool was_duplex = (dev->duplex_side & kSideDuplex) != 0;
  const bool was_back = (dev->duplex_side & kSideBack) != 0;
  if (ditbl->device.page_suppressed != 0) {
    if (was_duplex && !was_back) {
      if (skip_page(ctx, ditbl, dev) != 0) return -1;
      const uint16_t duplex = ditbl->device.page.duplex;
      const bool asks_back = (duplex & kDuplexRequested) != 0 && (duplex & kBackSide) != 0;
      if (!asks_back) dev->duplex_side |= kSideBack;
    }
  } else if ((dev->dev_flags & kDevBlankPagePending) != 0) {
    if (!was_back) {
      if (skip_page(ctx, ditbl, dev) != 0) return -1;
      dev->dev_flags &= ~kDevBlankPagePending;
    }
  } else if (was_back && skip_page(ctx, ditbl, dev) != 0) {
    return -1;
  }
  return 1;
}
