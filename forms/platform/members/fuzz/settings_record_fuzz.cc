// libFuzzer target: settings records of arbitrary bytes (and of every
// size up to the record's) over a printer's defaults and its papers and
// sources. A setup that succeeds has a sheet with room to print on, a
// resolution, and job settings within their ranges; a short record is
// refused.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "forms/platform/members/printer_setup.h"

namespace {

platform::print::PrinterCapabilities printer_caps(const uint8_t* data, size_t size) {
  platform::print::PrinterCapabilities caps;
  const uint8_t papers = size > 0 ? data[0] % 4 : 0;
  static const char* const kKeywords[] = {"iso_a4_210x297mm", "na_letter_8.5x11in", "jis_b5_182x257mm", "custom_x"};
  for (uint8_t i = 0; i < papers; ++i) {
    platform::print::MediaSize m;
    m.keyword = m.name = kKeywords[i];
    m.width = i == 3 ? 0 : 21000 - i * 1000;
    m.length = 29700 - i * 1000;
    m.left = m.right = m.top = m.bottom = i * 300;
    caps.media.push_back(m);
  }
  caps.sources = {"auto", "manual", "by-pass-tray", "tray-1"};
  return caps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  printplatform::DevMode record{};
  const size_t taken = size < sizeof record ? size : sizeof record;
  std::memcpy(&record, data, taken);
  platform::print::PageDefaults defaults;
  defaults.width = 21000;
  defaults.length = 29700;
  defaults.left = defaults.right = defaults.top = defaults.bottom = 635;
  defaults.dpi_x = defaults.dpi_y = 300;
  const platform::print::PrinterCapabilities caps = printer_caps(data + taken, size - taken);
  printplatform::PrinterSetup setup;
  const uint32_t failure = printplatform::settings_setup(defaults, caps, &record, setup);
  if (record.size < sizeof record && failure == 0) __builtin_trap();
  if (failure != 0) return 0;
  const platform::gdi::PrinterPage& page = setup.page;
  if (page.printable_width <= 0 || page.printable_height <= 0 || page.dpi_x <= 0 || page.dpi_y <= 0 ||
      page.dpi_x > 9600 || page.dpi_y > 9600)
    __builtin_trap();
  if (page.offset_x + page.printable_width > page.sheet_width || page.offset_y + page.printable_height > page.sheet_height)
    __builtin_trap();
  if (setup.job.copies < 0 || setup.job.copies > 9999 || setup.job.sides < 0 || setup.job.sides > 3) __builtin_trap();
  return 0;
}
