// The media output mode of a session once its form's media kind is known:
// metafiles (1), pictures (5), the type-9 device (2), overlays through the
// device overlay library (6) or as printer commands (3), else drawn (4).
#include <strings.h>

#include <initializer_list>

#include "forms/engine/printer/media/media_files.h"

using namespace formengine;

namespace {

constexpr uint8_t kDeviceTypeNine = 9;
constexpr uint8_t kDeviceTypeEleven = 11;
constexpr uint32_t kOverlayCommandsBit = 0x1;

bool one_of(const char* kind, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (strcasecmp(kind, name) == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" uint8_t zqfwr_SetMediaMode(Ditbl* ditbl, const char* kind, uint8_t overlay_commands) {
  PrinterSettings& settings = settings_of(ditbl);
  const uint8_t type = ditbl->prinf->device_type;
  uint8_t mode = 4;
  if (kind != nullptr && one_of(kind, {"WMF", "EMF"})) {
    mode = 1;
  } else if (kind != nullptr && one_of(kind, {"BMP", "JPG", "TIF"})) {
    mode = 5;
  } else if (type == kDeviceTypeNine) {
    mode = 2;
  } else if (settings.draw_mode == 1 && overlay_commands == 2) {
    mode = 6;
  } else if (settings.draw_mode == 2) {
    mode = 4;
  } else if ((ditbl->prinf->printer.position_flags & kOverlayCommandsBit) != 0 && type != kDeviceTypeEleven) {
    mode = 3;
  }
  ditbl->device.overlay_mode = mode;
  return mode;
}
