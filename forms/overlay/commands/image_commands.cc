// The raster image of an overlay as printer commands (ESC Q a and its
// data, placed by FS positions) writes into the work areas itself. Not
// built yet: an overlay holding a raster image is not converted (-1), so
// the caller reports it as not printed rather than printing it without the
// image.
#include "forms/overlay/commands/converters.h"

namespace backdrop::commands {

int32_t fovdimage(const ConverterCall&, OverlayWorkArea**, uint8_t*) { return kOverlayPastData; }

}  // namespace backdrop::commands
