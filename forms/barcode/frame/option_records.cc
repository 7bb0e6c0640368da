/*
 * Moves option fields one for one between the caller's record and the request.
 */
#include "forms/barcode/frame/option_records.h"

namespace barsymbols {

void ReadOptions(const BarCodeOptions& o, BarCodeRequest& r) {
  r.flags = o.flags;
  r.module_width = o.module_width;
  r.character_gap = o.character_gap;
  r.rotation = o.rotation;
  r.extension = o.extension;
  r.element_ratio = o.element_ratio;
}

void WriteOptions(const BarCodeRequest& r, BarCodeOptions& o, bool bar_height_always) {
  o.flags = r.flags;
  o.module_width = r.module_width;
  o.character_gap = r.character_gap;
  o.rotation = r.rotation;
  o.extension = r.extension;
  o.element_ratio = r.element_ratio;
  // When neither condition holds, the caller's bar_height keeps the value it came with.
  if (bar_height_always || (r.flags & kFlagBarHeight)) o.bar_height = r.bar_height;
}

}  // namespace barsymbols
