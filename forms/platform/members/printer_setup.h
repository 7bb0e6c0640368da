// What a printer's device context is made or reset with: the sheet of its
// pages and the settings of its print job, from the printer's defaults
// with a settings record's given fields over them.
#pragma once

#include <cstdint>

#include "forms/platform/spooler_records.h"
#include "platform/gdi/device_context.h"
#include "platform/print/print_job.h"
#include "platform/print/printers.h"

namespace printplatform {

struct PrinterSetup {
  platform::gdi::PrinterPage page;
  platform::print::JobOptions job;
};

// The paper (by its number, or a size of its own: number 256 or none with
// length and width), orientation (landscape turns the sheet), resolution,
// copies, sides and paper source the record gives (a null record gives
// none). 0, or the Windows error of a printer that does not answer or a
// record smaller than the settings record.
uint32_t printer_setup(const platform::print::Printer& printer, const DevMode* record, PrinterSetup& setup);

// The same from the printer's defaults and its papers and sources as the
// printer gave them; also a sheet no larger than its margins gives 87.
uint32_t settings_setup(platform::print::PageDefaults defaults, const platform::print::PrinterCapabilities& caps,
                        const DevMode* record, PrinterSetup& setup);

// The numbers of the printer's default paper and source in a record filled
// from its defaults (none when the printer does not say).
void add_default_codes(const platform::print::Printer& printer, DevMode& record);

}  // namespace printplatform
