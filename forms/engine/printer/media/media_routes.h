// The media routines of the device dispatch on the Windows printer device:
// a loaded medium kept by the device between its load, draw and release,
// the fixed images kept for a merged sheet, OLE objects and the temporary
// metafiles.
#pragma once

#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

// Runs a media routine: `zqfmd021_vdget` (args.name the file, args.value
// the media kind), `zqfmd025_vdwrt` and `zqfmd027_vddel` (args.data the
// draw request), `zqfmd029_vdend`, `zqfmd403_vdfxwrite`, `zqfol_ole2wrt`
// (args.data a MediaRect, when given) and `zqfmt_windeltmpf` (args.value
// 1: the page still recorded closed first; the session's page files).
int32_t run_media_routine(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, DeviceRoutine routine, const DeviceArgs& args);

// Draws the fixed images kept for the merged sheet and empties the list;
// 0, or -1 at the first that cannot be drawn.
int32_t draw_fixed_images(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);

// The loaded medium given back (the end of media use, the device close).
void release_loaded_media(WinDevtbl* dev);

}  // namespace formengine
