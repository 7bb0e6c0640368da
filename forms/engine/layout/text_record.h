// The text records of the device command stream, laid out for a device.
#pragma once

#include "forms/engine/devices/device_family.h"
#include "forms/engine/session/session_block.h"

namespace formengine {

// Lays out and writes the record's text (`args`: the text and the field
// width) at *x, which moves to the end of what was written. `placed`: the
// device main writer (code 31) rather than a plain write.
int32_t layout_text_record(ZqErrCtx* ctx, Ditbl* ditbl, int32_t* x, const DeviceArgs& args, bool placed);

}  // namespace formengine
