// Forms of the printer driver: a recorded page that a printer's context
// prints under each of its pages when its settings record names it. The
// driver form library records the form and keeps it here; the record
// carries the form's number (DevMode::driver_form).
#pragma once

#include <cstdint>

#include "forms/platform/printplatform.h"
#include "forms/platform/spooler_records.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/metafile.h"

// Takes the recorded form over and gives its number for a settings record
// (above 0); 0 when the form is null or no more forms can be kept, which
// drops it. The form is kept until the last context made or reset with it
// is deleted.
PRINTPLATFORM_API uint32_t ExDrv_KeepForm(platform::gdi::Metafile* form);

namespace printplatform {

inline constexpr uint32_t kMaxDriverForms = 64;

// The context prints the form the record names under its pages; a record
// naming none leaves the context's form as it is (a reset keeps the
// driver's form). An unknown number is no form.
void attach_driver_form(platform::gdi::DeviceContext* dc, const DevMode* record);
// Plays the context's form, if any, onto the page just started: from the
// sheet's corner at the form's own size, under everything drawn after it.
// False when it could not be played.
bool draw_driver_form(platform::gdi::DeviceContext& dc);
void forget_driver_form(platform::gdi::DeviceContext* dc);

}  // namespace printplatform
