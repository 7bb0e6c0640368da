// The bins and papers of a printer: the driver is asked first how many it
// has, one block is taken for all arrays, and then the driver fills them.
// Every filling call is bounded by the room the first count made, so a
// printer that gains trays between the two calls cannot overflow the block;
// for editions 7 and 8 (whose code arrays hold 32 more than the names) a
// driver giving more codes than that fails the query.
#include "forms/engine/printerinfo/printer_caps.h"

#include <algorithm>
#include <cstring>

#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"

namespace printerinfo {
namespace {

using printplatform::kCapabilityBinNames;
using printplatform::kCapabilityBins;
using printplatform::kCapabilityPaperNames;
using printplatform::kCapabilityPapers;
using printplatform::kCapabilityPaperSize;

constexpr int kLongestPrinterName = 519;

struct Counts {
  uint32_t bin_names = 0, paper_names = 0, bin_codes = 0, paper_codes = 0;
};

uint32_t at_least_zero(int32_t count) { return count < 0 ? 0 : static_cast<uint32_t>(count); }

bool extended_codes(int32_t edition) { return edition == 7 || edition == 8; }

// The code counts of step one: 32 more than the names for editions 7 and 8,
// else what the driver counts.
void count_codes(const CapsDriver& driver, const char* printer, int32_t edition, Counts& counts, bool bins,
                 uint32_t* error) {
  if (extended_codes(edition)) {
    if (bins) counts.bin_codes = counts.bin_names == 0 ? 0 : counts.bin_names + 32;
    else counts.paper_codes = counts.paper_names == 0 ? 0 : counts.paper_names + 32;
    return;
  }
  const uint16_t capability = bins ? kCapabilityBins : kCapabilityPapers;
  (bins ? counts.bin_codes : counts.paper_codes) =
      at_least_zero(driver.ansi(printer, capability, nullptr, 0, error));
}

bool allocate(PrinterCapsList* list, const Counts& counts, uint32_t* error) {
  PrinterCapsList made{};
  ZqSpgetList parts[] = {
      {&made.raw_bin_names, (counts.bin_names + 1) * kRawBinName},
      {&made.paper_names, (counts.paper_names + 1) * kCapsSlot},
      {&made.bin_codes, counts.bin_codes * 2},
      {&made.paper_codes, counts.paper_codes * 2},
      {&made.paper_sizes, counts.paper_codes * 8},
      {&made.raw_wide_bin_names, (counts.bin_names + 1) * kRawBinName * 2},
      {&made.bin_names, counts.bin_names * kCapsSlot},
      {nullptr, printplatform::kSpgetListEnd},
  };
  made.handle = ExZqMemSpget(parts, error);
  if (made.handle == nullptr) return false;
  made.bin_name_count = static_cast<uint16_t>(counts.bin_names);
  made.paper_name_count = static_cast<uint16_t>(counts.paper_names);
  made.bin_code_count = static_cast<uint16_t>(counts.bin_codes);
  made.paper_code_count = static_cast<uint16_t>(counts.paper_codes);
  *list = made;
  return true;
}

// Fills a code array bounded by its room; false when an edition 7 or 8
// driver gives more than the room.
bool fill_codes(const CapsDriver& driver, const char* printer, uint16_t capability, uint16_t* codes,
                uint16_t& count, int32_t edition, uint32_t* error) {
  if (count == 0) return true;
  const int32_t given = driver.ansi(printer, capability, reinterpret_cast<char*>(codes), count, error);
  if (!extended_codes(edition)) return true;
  if (given > static_cast<int32_t>(count)) return false;
  count = static_cast<uint16_t>(given < 1 ? 0 : given);
  return true;
}

// The papers: names, codes and sizes. False as fill_codes.
bool fill_papers(const CapsDriver& driver, const char* printer, PrinterCapsList* list, int32_t edition,
                 uint32_t* error) {
  if (list->paper_name_count == 0) return true;
  const int32_t names =
      driver.ansi(printer, kCapabilityPaperNames, list->paper_names[0], list->paper_name_count, error);
  list->paper_name_count = static_cast<uint16_t>(std::clamp<int32_t>(names, 0, list->paper_name_count));
  if (!fill_codes(driver, printer, kCapabilityPapers, list->paper_codes, list->paper_code_count, edition, error)) {
    return false;
  }
  if (list->paper_code_count > 0) {
    driver.ansi(printer, kCapabilityPaperSize, reinterpret_cast<char*>(list->paper_sizes), list->paper_code_count,
                error);
  }
  return true;
}

// The driver's names kept as given: the count is what the driver gave this
// time, never more than the room.
void settle_name_count(PrinterCapsList* list, int32_t given) {
  list->bin_name_count = static_cast<uint16_t>(std::clamp<int32_t>(given, 0, list->bin_name_count));
}

bool convert(ExZqTbl* context, uint8_t from, uint8_t to, const void* source, uint32_t length, uint8_t* target) {
  ZqCodConvRequest request{};
  request.source_code = from;
  request.target_code = to;
  request.source = static_cast<const uint8_t*>(source);
  request.source_length = length;
  request.target = target;
  return ExZqCodStrConv(context, &request) == 0;
}

int32_t query_ansi(const CapsDriver& driver, const char* printer, PrinterCapsList* list, uint32_t* error) {
  const int32_t edition = driver.edition();
  Counts counts;
  counts.bin_names = at_least_zero(driver.ansi(printer, kCapabilityBinNames, nullptr, 0, error));
  counts.paper_names = at_least_zero(driver.ansi(printer, kCapabilityPaperNames, nullptr, 0, error));
  count_codes(driver, printer, edition, counts, true, error);
  count_codes(driver, printer, edition, counts, false, error);
  if (counts.bin_names == 0 && counts.paper_names == 0 && counts.bin_codes == 0 && counts.paper_codes == 0) {
    *list = PrinterCapsList{};
    return 0;
  }
  if (!allocate(list, counts, error)) return -1;
  if (list->bin_name_count > 0) {
    settle_name_count(list, driver.ansi(printer, kCapabilityBinNames, list->raw_bin_names[0],
                                        list->bin_name_count, error));
    for (uint16_t i = 0; i < list->bin_name_count; ++i) {
      char name[kRawBinName + 1] = {};
      std::memcpy(name, list->raw_bin_names[i], kRawBinName);
      ExZqStrNCopy(list->bin_names[i], name, kRawBinName);
    }
  }
  if (!fill_codes(driver, printer, kCapabilityBins, list->bin_codes, list->bin_code_count, edition, error) ||
      !fill_papers(driver, printer, list, edition, error)) {
    pinf_free_printer_caps(list);
    return -1;
  }
  return 0;
}

// The bin names in UTF-16 through the driver, each converted to the
// system's code into its slot; false when a conversion fails.
bool fill_wide_bin_names(const CapsDriver& driver, const char16_t* wide_name, PrinterCapsList* list,
                         ExZqTbl* context, uint32_t* error) {
  settle_name_count(list, driver.wide(wide_name, kCapabilityBinNames, list->raw_wide_bin_names[0],
                                      list->bin_name_count, error));
  for (uint16_t i = 0; i < list->bin_name_count; ++i) {
    const char16_t* raw = list->raw_wide_bin_names[i];
    const uint32_t length = static_cast<uint32_t>(std::find(raw, raw + kRawBinName, u'\0') - raw);
    uint8_t converted[kRawBinName * 4 + 4] = {};
    if (!convert(context, printplatform::kCodeUcs2Little, printplatform::kCodeSystem, raw, length * 2, converted)) {
      return false;
    }
    ExZqStrNCopy(list->bin_names[i], reinterpret_cast<const char*>(converted), kCapsSlot - 1);
    list->bin_names[i][kCapsSlot - 1] = '\0';
  }
  return true;
}

int32_t query_wide(const CapsDriver& driver, const char* printer, PrinterCapsList* list, ExZqTbl* context,
                   uint32_t* error) {
  const int32_t edition = driver.edition();
  Counts counts;
  char16_t wide_name[kLongestPrinterName + 2] = {};
  const size_t name_length = std::strlen(printer);
  bool named = false;
  if (name_length <= static_cast<size_t>(kLongestPrinterName)) {
    uint8_t converted[(kLongestPrinterName + 2) * 2] = {};
    named = convert(context, printplatform::kCodeSystem, printplatform::kCodeUcs2Little, printer,
                    static_cast<uint32_t>(name_length), converted);
    if (named) std::memcpy(wide_name, converted, sizeof wide_name - sizeof(char16_t));
  }
  if (named) {
    counts.bin_names = at_least_zero(driver.wide(wide_name, kCapabilityBinNames, nullptr, 0, error));
    count_codes(driver, printer, edition, counts, true, error);
  }
  counts.paper_names = at_least_zero(driver.ansi(printer, kCapabilityPaperNames, nullptr, 0, error));
  count_codes(driver, printer, edition, counts, false, error);
  if (counts.bin_names == 0 && counts.paper_names == 0 && counts.bin_codes == 0 && counts.paper_codes == 0) {
    *list = PrinterCapsList{};
    return 0;
  }
  if (!allocate(list, counts, error)) return -1;
  bool bins_kept = true;
  if (list->bin_name_count > 0 && !fill_wide_bin_names(driver, wide_name, list, context, error)) {
    list->bin_name_count = list->bin_code_count = 0;
    bins_kept = false;
  }
  if ((bins_kept &&
       !fill_codes(driver, printer, kCapabilityBins, list->bin_codes, list->bin_code_count, edition, error)) ||
      !fill_papers(driver, printer, list, edition, error)) {
    pinf_free_printer_caps(list);
    return -1;
  }
  return 0;
}

int32_t platform_edition() { return ExZqModGetExecProductID(); }

}  // namespace

const CapsDriver& pinf_platform_caps_driver() {
  static const CapsDriver driver = {ExApi_DeviceCapabilitiesBounded, ExApi_DeviceCapabilitiesBoundedW,
                                    platform_edition, ExZqEnvUnicodeSys};
  return driver;
}

int32_t pinf_query_printer_caps(const char* printer, PrinterCapsList* list, uint32_t* error, void*,
                                ExZqTbl* context, const CapsDriver& driver) {
  uint32_t spare = 0;
  if (error == nullptr) error = &spare;
  if (printer == nullptr) printer = "";
  uint32_t ignored = 0;
  if (driver.unicode(&ignored) == 1) return query_wide(driver, printer, list, context, error);
  return query_ansi(driver, printer, list, error);
}

void pinf_free_printer_caps(PrinterCapsList* list) {
  if (list->handle == nullptr) return;
  ExZqMemSpdel(list->handle);
  *list = PrinterCapsList{};
}

}  // namespace printerinfo
