// The capability map: the driver's bins and papers with their names,
// numbers and sizes in one allocation. Every list is asked for with the
// room made for it, so a driver that answers more the second time than it
// counted the first writes no further than that room.
#include <cstring>
#include <optional>
#include <string>

#include "forms/engine/log_entries/call_timer.h"
#include "forms/engine/printer/paper_map.h"
#include "forms/engine/session/session_block.h"
#include "forms/platform/api_members.h"
#include "forms/platform/spooler_records.h"
#include "forms/platform/text_services.h"
#include "platform/os/codepages/code_page.h"

namespace formengine {
namespace {

using printplatform::kCapabilityBinNames;
using printplatform::kCapabilityBins;
using printplatform::kCapabilityPaperNames;
using printplatform::kCapabilityPapers;
using printplatform::kCapabilityPaperSize;

constexpr uint32_t kExtraEntries = 32;
constexpr uint32_t kNotEnoughMemory = 8;

// A count as the driver gives it: a result with bit 15 set is none.
uint16_t count_of(int32_t result) {
  if (result < 0 || (result & 0x8000) != 0) return 0;
  return result > 0x7FFF ? 0x7FFF : static_cast<uint16_t>(result);
}

bool counted_edition(int32_t edition) { return edition == 7 || edition == 8; }

}  // namespace

// Each query's timing line is named by its place among the queries:
// "DeviceCapabilities-1" to "DeviceCapabilities-11".
void PrinterCapabilities::timed(const CallTimer& timer, uint16_t capability, bool counting) const {
  if (timing_ == nullptr || timing_->timing_prt == 0) return;
  const bool counted = counted_edition(edition_);
  int number = 11;
  switch (capability) {
    case kCapabilityBinNames: number = counting ? 1 : 5; break;
    case kCapabilityBins: number = counting ? 2 : counted ? 6 : 7; break;
    case kCapabilityPaperNames: number = counting ? 3 : 8; break;
    case kCapabilityPapers: number = counting ? 4 : counted ? 9 : 10; break;
    default: break;
  }
  const std::string name = "DeviceCapabilities-" + std::to_string(number);
  timer.line("PRT", true, name.c_str(), timing_->session);
}

int32_t PrinterCapabilities::query(uint16_t capability, char* output, uint32_t most) {
  uint32_t error = 0;
  const CallTimer timer;
  const int32_t result = ExApi_DeviceCapabilitiesBounded(printer_, capability, output, most, &error);
  timed(timer, capability, output == nullptr);
  return result;
}

int32_t PrinterCapabilities::wide_bin_names(char16_t* output, uint32_t most) {
  std::optional<std::u16string> name = platform::os::ansi_to_utf16(printer_ == nullptr ? "" : printer_);
  if (!name || name->size() > 519) return -1;
  uint32_t error = 0;
  const CallTimer timer;
  const int32_t result = ExApi_DeviceCapabilitiesBoundedW(name->c_str(), kCapabilityBinNames, output, most, &error);
  timed(timer, kCapabilityBinNames, false);
  return result;
}

int32_t build_capability_map(CapabilityMap* map, CapabilitySource& source, bool unicode, int32_t edition,
                             uint32_t* error) {
  std::memset(map, 0, sizeof *map);
  *error = 0;
  const bool counted = counted_edition(edition);
  uint16_t bin_names = count_of(source.query(kCapabilityBinNames, nullptr, 0));
  uint16_t bins = counted ? (bin_names != 0 ? bin_names + kExtraEntries : 0)
                          : count_of(source.query(kCapabilityBins, nullptr, 0));
  const uint16_t paper_names = count_of(source.query(kCapabilityPaperNames, nullptr, 0));
  uint16_t papers = counted ? (paper_names != 0 ? paper_names + kExtraEntries : 0)
                            : count_of(source.query(kCapabilityPapers, nullptr, 0));
  if (bin_names == 0 && bins == 0 && paper_names == 0 && papers == 0) return 0;

  void* raw = nullptr;
  void* paper_slots = nullptr;
  void* bin_numbers = nullptr;
  void* paper_numbers = nullptr;
  void* sizes = nullptr;
  void* wide = nullptr;
  void* bin_slots = nullptr;
  printplatform::ZqSpgetList list[] = {
      {&raw, static_cast<uint32_t>((bin_names + 1) * kRawBinName)},
      {&paper_slots, static_cast<uint32_t>((paper_names + 1) * kMapNameSlot)},
      {&bin_numbers, static_cast<uint32_t>(bins * 2 + 2)},
      {&paper_numbers, static_cast<uint32_t>(papers * 2 + 2)},
      {&sizes, static_cast<uint32_t>(papers * sizeof(PaperSize) + sizeof(PaperSize))},
      {&wide, static_cast<uint32_t>((bin_names + 1) * kRawBinName * 2)},
      {&bin_slots, static_cast<uint32_t>(bin_names * kMapNameSlot + kMapNameSlot)},
      {nullptr, printplatform::kSpgetListEnd}};
  map->handle = ExZqMemSpget(list, error);
  if (map->handle == nullptr) {
    if (*error == 0) *error = kNotEnoughMemory;
    return -1;
  }
  map->raw_bin_names = static_cast<char*>(raw);
  map->paper_names = static_cast<char(*)[kMapNameSlot]>(paper_slots);
  map->bin_numbers = static_cast<uint16_t*>(bin_numbers);
  map->paper_numbers = static_cast<uint16_t*>(paper_numbers);
  map->paper_sizes = static_cast<PaperSize*>(sizes);
  map->bin_names = static_cast<char(*)[kMapNameSlot]>(bin_slots);

  if (bin_names != 0) {
    bool names_read = true;
    if (unicode) {
      auto* units = static_cast<char16_t*>(wide);
      names_read = source.wide_bin_names(units, bin_names) >= 0;
      for (uint16_t i = 0; names_read && i < bin_names; ++i) {
        const char16_t* unit = units + i * kRawBinName;
        std::u16string text(unit, std::char_traits<char16_t>::length(unit) < kRawBinName
                                      ? std::char_traits<char16_t>::length(unit)
                                      : kRawBinName);
        std::optional<std::string> name = platform::os::utf16_to_ansi(text);
        if (!name || name->size() >= kMapNameSlot) {
          names_read = false;
          break;
        }
        std::memcpy(map->bin_names[i], name->c_str(), name->size() + 1);
      }
    } else {
      source.query(kCapabilityBinNames, map->raw_bin_names, bin_names);
      for (uint16_t i = 0; i < bin_names; ++i)
        ExZqStrNCopy(map->bin_names[i], map->raw_bin_names + i * kRawBinName, kRawBinName);
    }
    if (!names_read) {
      bin_names = 0;
      bins = 0;
    }
    map->bin_name_count = bin_names;
    if (names_read && bins != 0) {
      const int32_t answered = source.query(kCapabilityBins, reinterpret_cast<char*>(map->bin_numbers), bins);
      if (counted) {
        if (answered > bins) {
          free_capability_map(map);
          return -1;
        }
        bins = answered < 1 ? 0 : static_cast<uint16_t>(answered);
      } else if (answered < 0) {
        bins = 0;
      }
    }
  }
  // Without names the numbers are not asked for: the count stays, so the
  // map builder takes the default numbers.
  map->bin_count = bins;

  if (paper_names != 0) {
    source.query(kCapabilityPaperNames, reinterpret_cast<char*>(map->paper_names), paper_names);
    for (uint16_t i = 0; i < paper_names; ++i) map->paper_names[i][kMapNameSlot - 1] = '\0';
    const int32_t answered = source.query(kCapabilityPapers, reinterpret_cast<char*>(map->paper_numbers), papers);
    if (counted) {
      if (answered > papers) {
        free_capability_map(map);
        return -1;
      }
      papers = answered < 1 ? 0 : static_cast<uint16_t>(answered);
    } else if (answered < 0) {
      papers = 0;
    }
    if (papers != 0 && source.query(kCapabilityPaperSize, reinterpret_cast<char*>(map->paper_sizes), papers) < 0)
      std::memset(map->paper_sizes, 0, papers * sizeof(PaperSize));
  }
  map->paper_name_count = paper_names;
  map->paper_count = papers;
  return 0;
}

void free_capability_map(CapabilityMap* map) {
  if (map->handle != nullptr) ExZqMemSpdel(map->handle);
  std::memset(map, 0, sizeof *map);
}

}  // namespace formengine
