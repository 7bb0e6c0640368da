// The session's current form settings applied to a settings record the
// print dialog is preset with: the explicit paper mode's bin and paper when
// the session asks for an explicit bin, else the standard mode's
// orientation, paper, copies and source, as page control brings the
// working record in line with a page.
#include <utility>

#include "forms/engine/printer/settings/device_change.h"
#include "forms/engine/printer/device/printer_steps.h"

using namespace formengine;

extern "C" uint32_t zqfpg_ApplyForm(Ditbl* ditbl, WinDevtbl* dev, printplatform::DevMode* mode, CapabilityMap* map) {
  if (mode == nullptr) return 0;
  // The printer's capabilities are the preset's own: the device has not
  // chosen its printer yet.
  std::swap(dev->caps, *map);
  const uint32_t changes = settings_of(ditbl).explicit_feed == 1 && zqfpg_ExplicitBin(ditbl, dev) == 1
                               ? zqfpg_DevmodeExplicit(ditbl, dev, mode)
                               : zqfpg_DevmodeStandard(ditbl, dev, mode);
  std::swap(dev->caps, *map);
  return changes;
}
