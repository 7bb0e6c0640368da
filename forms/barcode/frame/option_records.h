// Copying a caller's BarCodeOptions into a per-call request and the values a
// routine used back into the record.
#pragma once

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/request.h"

namespace barsymbols {

// Flags, module width, inter-character gap, rotation, extension and element
// ratio (the bar height is the caller's business: it depends on the entry).
void ReadOptions(const BarCodeOptions& options, BarCodeRequest& request);
// The same values back, and the bar height when `bar_height_always` or when
// flag bit 28 is set.
void WriteOptions(const BarCodeRequest& request, BarCodeOptions& options,
                  bool bar_height_always);

}  // namespace barsymbols
