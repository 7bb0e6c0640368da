// Font descriptions and metrics between the drawing layer and the callers'
// records (LOGFONTA, TEXTMETRICA).
#pragma once

#include "forms/platform/members/drawing_records.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/objects.h"

namespace printplatform {

// The description CreateFontIndirect makes of a record: weight 0 (any) is
// normal, and a record without a face takes the drawing layer's default.
platform::gdi::Font::Description description_of(const LogFontA& font);
using platform::gdi::log_font_of;

// The metrics of the font selected into `measured` in the logical units of
// `logical` (the same context, or one whose units the caller uses); false
// when the font cannot be set up.
bool text_metric_of(const platform::gdi::DeviceContext& measured, const platform::gdi::DeviceContext& logical,
                    TextMetricA& out);

}  // namespace printplatform
