#include "forms/platform/members/printer_setup.h"

#include <algorithm>
#include <string>
#include <utility>

#include "forms/platform/error_numbers.h"
#include "forms/platform/members/metric_lengths.h"
#include "forms/platform/members/paper_codes.h"

namespace printplatform {
namespace {

constexpr int16_t kUserPaper = 256;
constexpr int16_t kLandscape = 2;
constexpr int32_t kMostResolution = 9600;
constexpr int32_t kMostCopies = 9999;

bool given(const DevMode& record, uint32_t field) { return (record.fields & field) != 0; }

// The sheet in hundredths of a millimetre with its margins.
struct Sheet {
  int32_t width = 0, length = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The paper the record names: one of the printer's by number, or its own
// size. False when it names none (the printer's default stays).
bool chosen_paper(const platform::print::PrinterCapabilities& caps, const DevMode& record, Sheet& sheet,
                  std::string& keyword) {
  if (given(record, kFieldPaperSize) && record.paper_size != 0 && record.paper_size != kUserPaper) {
    for (size_t i = 0; i < caps.media.size(); ++i) {
      const platform::print::MediaSize& m = caps.media[i];
      if (paper_code(m.keyword, i) != static_cast<uint16_t>(record.paper_size)) continue;
      sheet = {m.width, m.length, m.left, m.top, m.right, m.bottom};
      keyword = m.keyword;
      return true;
    }
  }
  // A size of its own, in tenths of a millimetre; the default's margins.
  if (given(record, kFieldPaperLength) && given(record, kFieldPaperWidth) && record.paper_length > 0 &&
      record.paper_width > 0) {
    sheet.width = record.paper_width * 10;
    sheet.length = record.paper_length * 10;
    return true;
  }
  return false;
}

// The source keyword of a number the record gives; empty for none.
std::string chosen_source(const platform::print::PrinterCapabilities& caps, const DevMode& record) {
  if (!given(record, kFieldDefaultSource) || record.default_source == 0) return {};
  for (size_t i = 0; i < caps.sources.size(); ++i)
    if (bin_code(caps.sources[i], i) == static_cast<uint16_t>(record.default_source)) return caps.sources[i];
  return {};
}

// The record's fields over the defaults.
uint32_t apply_record(const platform::print::PrinterCapabilities& caps, const DevMode& record,
                      platform::print::PageDefaults& defaults, Sheet& sheet, PrinterSetup& setup) {
  if (record.size < sizeof(DevMode)) return kErrorInvalidParameter;
  std::string keyword;
  Sheet chosen = sheet;
  if (given(record, kFieldPaperSize | kFieldPaperLength | kFieldPaperWidth) &&
      chosen_paper(caps, record, chosen, keyword)) {
    sheet.width = chosen.width;
    sheet.length = chosen.length;
    if (!keyword.empty()) sheet = chosen;
    setup.job.media = keyword;
  }
  setup.job.source = chosen_source(caps, record);
  if (given(record, kFieldOrientation) && (record.orientation == 1 || record.orientation == kLandscape))
    setup.job.orientation = record.orientation;
  if (given(record, kFieldCopies) && record.copies > 0) setup.job.copies = std::min<int32_t>(record.copies, kMostCopies);
  // Two sides on a printer that prints one prints one, as a driver does:
  // asking the queue for them would refuse the whole job.
  if (given(record, kFieldDuplex) && record.duplex >= 1 && record.duplex <= 3)
    setup.job.sides = record.duplex == 1 || caps.two_sided ? record.duplex : 1;
  if (given(record, kFieldPrintQuality) && record.print_quality > 0 && record.print_quality <= kMostResolution) {
    defaults.dpi_x = record.print_quality;
    defaults.dpi_y = record.print_quality;
  }
  if (given(record, kFieldYResolution) && record.y_resolution > 0 && record.y_resolution <= kMostResolution)
    defaults.dpi_y = record.y_resolution;
  return 0;
}

}  // namespace

uint32_t settings_setup(platform::print::PageDefaults defaults, const platform::print::PrinterCapabilities& caps,
                        const DevMode* record, PrinterSetup& setup) {
  setup = PrinterSetup{};
  Sheet sheet{defaults.width, defaults.length, defaults.left, defaults.top, defaults.right, defaults.bottom};
  if (record != nullptr) {
    if (const uint32_t failure = apply_record(caps, *record, defaults, sheet, setup); failure != 0) return failure;
  }
  // Landscape pages are the sheet turned a quarter to the left: its right
  // edge becomes the top.
  if (setup.job.orientation == kLandscape) {
    sheet = {sheet.length, sheet.width, sheet.top, sheet.right, sheet.bottom, sheet.left};
  }
  platform::gdi::PrinterPage& page = setup.page;
  page.dpi_x = defaults.dpi_x;
  page.dpi_y = defaults.dpi_y;
  page.sheet_width = hundredths_mm_to_pixels(sheet.width, page.dpi_x);
  page.sheet_height = hundredths_mm_to_pixels(sheet.length, page.dpi_y);
  page.offset_x = hundredths_mm_to_pixels(sheet.left, page.dpi_x);
  page.offset_y = hundredths_mm_to_pixels(sheet.top, page.dpi_y);
  page.printable_width = page.sheet_width - page.offset_x - hundredths_mm_to_pixels(sheet.right, page.dpi_x);
  page.printable_height = page.sheet_height - page.offset_y - hundredths_mm_to_pixels(sheet.bottom, page.dpi_y);
  // A sheet no larger than its margins has nothing to print on.
  if (page.dpi_x <= 0 || page.dpi_y <= 0 || page.printable_width <= 0 || page.printable_height <= 0)
    return kErrorInvalidParameter;
  return 0;
}

uint32_t printer_setup(const platform::print::Printer& printer, const DevMode* record, PrinterSetup& setup) {
  platform::print::PageDefaults defaults;
  if (const uint32_t failure = platform::print::read_page_defaults(printer, defaults); failure != 0) return failure;
  // The printer's papers, sources and sides only when the record names one.
  platform::print::PrinterCapabilities caps;
  if (record != nullptr && record->size >= sizeof(DevMode) &&
      (given(*record, kFieldPaperSize | kFieldPaperLength | kFieldPaperWidth | kFieldDefaultSource) ||
       (given(*record, kFieldDuplex) && record->duplex >= 2))) {
    if (const uint32_t failure = platform::print::read_capabilities(printer, caps); failure != 0) return failure;
  }
  return settings_setup(std::move(defaults), caps, record, setup);
}

void add_default_codes(const platform::print::Printer& printer, DevMode& record) {
  // The record holds both settings; 0 leaves them to the printer.
  record.fields |= kFieldPaperSize | kFieldDefaultSource;
  platform::print::PageDefaults defaults;
  platform::print::PrinterCapabilities caps;
  if (platform::print::read_page_defaults(printer, defaults) != 0 ||
      platform::print::read_capabilities(printer, caps) != 0)
    return;
  for (size_t i = 0; i < caps.media.size(); ++i) {
    if (caps.media[i].keyword != defaults.media) continue;
    record.paper_size = static_cast<int16_t>(paper_code(caps.media[i].keyword, i));
    break;
  }
  for (size_t i = 0; i < caps.sources.size(); ++i) {
    if (caps.sources[i] != defaults.source) continue;
    record.default_source = static_cast<int16_t>(bin_code(caps.sources[i], i));
    break;
  }
}

}  // namespace printplatform
