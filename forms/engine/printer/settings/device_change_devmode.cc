// The working settings record brought in line with the page: orientation,
// paper, copies, source and duplex in the standard mode, or the explicit
// paper mode's bin and paper; each field written only when the page asks
// for another value than the record holds, its change bit returned.
#include <cstring>

#include "forms/engine/printer/settings/device_change.h"
#include "forms/engine/printer/jobs/page_cycle.h"

namespace formengine {
namespace {

using printplatform::DevMode;

constexpr uint16_t kUserPaper = 256;
constexpr uint16_t kSourceUnchanged = 16;
// The paper and bin map's entries.
constexpr int kEntryUserPaper = 9;
constexpr int kEntryExplicitBin = 10;
constexpr int kEntryOtherBin = 11;
constexpr int kEntryForcedBin = 15;
constexpr int kEntryBinInForce = 16;
constexpr int kEntryAutomaticBin = 17;
// The printer information's paper names by paper-size code: slots 0 to 11,
// then the one of the user-defined sizes.
constexpr uint16_t kNamedPapers[kPaperNames] = {2, 3, 4, 5, 6, 19, 20, 21, 22, 32, 33, 128};
// Source names by paper-source code: 1 to 15, 17 to 19, 240; 255 the
// single name of another source.
constexpr uint16_t kNamedSources[kSourceNames] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 240};

template <typename T, typename V>
bool write(T& field, V value) {
  if (field == static_cast<T>(value)) return false;
  field = static_cast<T>(value);
  return true;
}

bool has(const WinDevtbl* dev, uint32_t field) { return (dev->devmode_fields & field) != 0; }
uint16_t entry(const WinDevtbl* dev, int index) { return dev->paper_bin_map != nullptr ? dev->paper_bin_map[index] : 0; }

const char* paper_name(const PageSettings& page) {
  if (page.paper_size == 240 || page.paper_size == 255) return page.single_names[0];
  for (int i = 0; i < kPaperNames; ++i)
    if (kNamedPapers[i] == page.paper_size) return page.paper_names[i];
  return "";
}
const char* source_name(const PageSettings& page) {
  if (page.paper_feed == 255) return page.single_names[1];
  for (int i = 0; i < kSourceNames; ++i)
    if (kNamedSources[i] == page.paper_feed) return page.source_names[i];
  return "";
}

// The paper the driver lists with its size; false when it lists none.
bool listed_paper(const WinDevtbl* dev, uint16_t paper) {
  const CapabilityMap& map = dev->caps;
  for (uint16_t i = 0; i < map.paper_code_count; ++i)
    if (map.paper_codes[i] == paper) return map.paper_sizes[i][0] != 0 && map.paper_sizes[i][1] != 0;
  return false;
}

// The table entry of a paper-size code; 0 when the code asks for no paper.
uint16_t paper_by_code(const WinDevtbl* dev, uint16_t code) {
  switch (code) {
    case 3: return entry(dev, 0);
    case 5: return entry(dev, 2);
    case 6: return entry(dev, 3);
    case 20: return entry(dev, 4);
    case 21: return entry(dev, 5);
    case 33: return entry(dev, 6);
    case 128: return entry(dev, 7);
    case 32: return entry(dev, 8);
    default: return entry(dev, 1);
  }
}

// Length and width in tenths of a millimetre.
bool write_size(DevMode* mode, int32_t length, int32_t width) {
  bool changed = write(mode->paper_length, length);
  changed |= write(mode->paper_width, width);
  return changed;
}

}  // namespace
}  // namespace formengine

using namespace formengine;
using printplatform::DevMode;

extern "C" int32_t zqfpg_DriverNumber(WinDevtbl* dev, const char* name, int32_t kind) {
  return static_cast<int16_t>(paper_number(dev->caps, name, kind));
}

extern "C" int32_t zqfpg_BinByName(Ditbl* ditbl, WinDevtbl* dev, int32_t kind) {
  const char* name = kind == 1 ? settings_of(ditbl).explicit_bin : source_name(ditbl->device.page);
  return zqfpg_DriverNumber(dev, name, 1);
}

extern "C" int32_t zqfpg_PaperByName(Ditbl* ditbl, WinDevtbl* dev) {
  return zqfpg_DriverNumber(dev, paper_name(ditbl->device.page), 2);
}

extern "C" int32_t zqfpg_ExplicitBin(Ditbl* ditbl, WinDevtbl* dev) {
  return entry(dev, kEntryBinInForce) != 0 || ditbl->prinf->paper_feed == 1 || settings_of(ditbl).explicit_bin[0] != '\0'
             ? 1
             : 0;
}

extern "C" int32_t zqfpg_DevmodeOrient(Ditbl* ditbl, WinDevtbl* dev, DevMode* mode) {
  const uint8_t direction = ditbl->device.page.print_format;
  if (!has(dev, printplatform::kFieldOrientation) || direction == 0) return 0;
  return write(mode->orientation, direction == 2 || direction == 3 ? 2 : 1) ? 1 : 0;
}

extern "C" int32_t zqfpg_DevmodeCopies(Ditbl* ditbl, WinDevtbl* dev, DevMode* mode) {
  // A count of 0 keeps the printer's own.
  if (!has(dev, printplatform::kFieldCopies) || ditbl->device.page.copies == 0) return 0;
  return write(mode->copies, ditbl->device.page.copies) ? 1 : 0;
}

// The reserved hook between source and duplex: it never changes anything.
extern "C" int32_t zqfpg_DevmodeSpare(Ditbl*, WinDevtbl*, DevMode*) { return 0; }

extern "C" int32_t zqfpg_DevmodeDuplex(Ditbl* ditbl, WinDevtbl* dev, DevMode* mode) {
  if (settings_of(ditbl).draw_mode != kRoutePrinter || !has(dev, printplatform::kFieldDuplex) ||
      (ditbl->prinf->features & kFeatureDuplex) == 0 || ditbl->device.page.duplex == 0)
    return 0;
  return write(mode->duplex, zqfpg_DuplexSide(ditbl, dev)) ? 1 : 0;
}

extern "C" int32_t zqfpg_DevmodePaper(Ditbl* ditbl, WinDevtbl* dev, DevMode* mode, int32_t* forced_bin) {
  if (!has(dev, printplatform::kFieldPaperSize)) return 0;
  const PageSettings& page = ditbl->device.page;
  const int32_t length = to_tenth_mm(static_cast<int32_t>(page.page_length));
  const int32_t width = to_tenth_mm(static_cast<int32_t>(page.page_width));
  bool dimensions_differ = false;
  int32_t paper = zqfpg_PaperByName(ditbl, dev);
  if (paper == 0) {
    if (page.paper_size == 0) return 0;
    if (page.paper_size == 240 || page.paper_size == 255) {
      if (length == 0 || width == 0) return 0;
      paper = paper_by_size(dev->caps, width, length);
      if (paper == 0 && entry(dev, kEntryUserPaper) != 0 && entry(dev, kEntryForcedBin) != 0) {
        paper = entry(dev, kEntryUserPaper);
        *forced_bin = 1;
        dimensions_differ = mode->paper_length != length || mode->paper_width != width;
      }
      if (paper == 0) return 0;
    } else {
      paper = paper_by_code(dev, page.paper_size);
    }
  }
  bool changed = false;
  if (paper != 0 && listed_paper(dev, static_cast<uint16_t>(paper))) {
    if (dimensions_differ) changed |= write_size(mode, length, width);
    if (write(mode->paper_size, paper)) {
      changed = true;
      if (paper != kUserPaper) write_size(mode, 0, 0);
    }
  } else if (mode->paper_size == kUserPaper && length != 0 && width != 0) {
    changed |= write_size(mode, length, width);
  }
  return changed ? 1 : 0;
}

extern "C" int32_t zqfpg_DevmodeSource(Ditbl* ditbl, WinDevtbl* dev, DevMode* mode, int32_t forced_bin) {
  if (!has(dev, printplatform::kFieldDefaultSource)) return 0;
  int32_t bin = 0;
  if (forced_bin != 0) {
    bin = entry(dev, kEntryForcedBin);
  } else if ((bin = zqfpg_BinByName(ditbl, dev, 2)) == 0) {
    switch (ditbl->device.page.paper_feed) {
      case 2: bin = entry(dev, 12); break;
      case 3: bin = entry(dev, kEntryForcedBin); break;
      case 6: bin = entry(dev, 13); break;
      case 7: bin = entry(dev, 14); break;
      case 255: bin = entry(dev, kEntryAutomaticBin); break;
      case 0:  // no source asked for
      case kSourceUnchanged: return 0;
      default: bin = zqfpg_ExplicitBin(ditbl, dev) == 1 ? entry(dev, kEntryBinInForce) : entry(dev, kEntryOtherBin);
    }
  }
  return bin != 0 && write(mode->default_source, bin) ? 1 : 0;
}

extern "C" uint32_t zqfpg_DevmodeStandard(Ditbl* ditbl, WinDevtbl* dev, DevMode* mode) {
  int32_t forced_bin = 0;
  uint32_t changes = 0;
  if (zqfpg_DevmodeOrient(ditbl, dev, mode) != 0) changes |= kChangeOrientation;
  if (zqfpg_DevmodePaper(ditbl, dev, mode, &forced_bin) != 0) changes |= kChangePaper;
  if (zqfpg_DevmodeCopies(ditbl, dev, mode) != 0) changes |= kChangeCopies;
  if (zqfpg_DevmodeSource(ditbl, dev, mode, forced_bin) != 0) changes |= kChangeSource;
  zqfpg_DevmodeSpare(ditbl, dev, mode);
  if (zqfpg_DevmodeDuplex(ditbl, dev, mode) != 0) changes |= kChangeDuplex;
  return changes;
}

extern "C" uint32_t zqfpg_DevmodeExplicit(Ditbl* ditbl, WinDevtbl* dev, DevMode* mode) {
  const PageSettings& page = ditbl->device.page;
  const PrinterSettings& settings = settings_of(ditbl);
  uint32_t changes = 0;
  if (write(mode->orientation, 1)) changes |= kChangeOrientation;
  if (page.paper_feed != kSourceUnchanged && page.paper_feed != 0) {
    int32_t bin = zqfpg_BinByName(ditbl, dev, 1);
    if (bin == 0) bin = entry(dev, kEntryExplicitBin);
    if (bin != 0 && write(mode->default_source, bin)) changes |= kChangeSource;
  }
  if (zqfpg_DevmodeCopies(ditbl, dev, mode) != 0) changes |= kChangeCopies;
  zqfpg_DevmodeSpare(ditbl, dev, mode);
  if (page.paper_size == 0) return changes;
  const bool user_entry = entry(dev, kEntryUserPaper) == kUserPaper;
  if (settings.paper_name_mode == 1) {
    const int32_t paper = zqfpg_PaperByName(ditbl, dev);
    if (paper != 0 && write(mode->paper_size, paper)) {
      changes |= kChangePaper;
      const DevMode* device = dev->devmode.record;
      if (paper == kUserPaper && device != nullptr) write_size(mode, device->paper_length, device->paper_width);
      else write_size(mode, 0, 0);
    }
    return changes;
  }
  int32_t paper = 0;
  int32_t length = 0;
  int32_t width = 0;
  const int32_t user_length = to_tenth_mm(static_cast<int32_t>(page.page_length));
  const int32_t user_width = to_tenth_mm(static_cast<int32_t>(page.page_width));
  if (!user_entry && settings.custom_size_mode == 0) {
    paper = zqfpg_PaperByName(ditbl, dev);
  } else if (settings.custom_size_mode == 1 || (settings.custom_size_mode == 0 && page.paper_size != 255)) {
    // The page's extent from the device's origin.
    width = to_tenth_mm(dev->origin_x + static_cast<int32_t>(page.page_width));
    length = to_tenth_mm(dev->origin_y + static_cast<int32_t>(page.page_length));
    paper = paper_by_size(dev->caps, width, length);
  } else {
    length = user_length;
    width = user_width;
    paper = user_entry ? 0 : zqfpg_PaperByName(ditbl, dev);
    if (paper == 0) paper = paper_by_size(dev->caps, width, length);
  }
  if (paper != 0) {
    if (write(mode->paper_size, paper)) changes |= kChangePaper;
  } else if (user_entry && mode->paper_size != kUserPaper) {
    mode->paper_size = kUserPaper;
    changes |= kChangePaper;
  }
  if (write_size(mode, length, width)) changes |= kChangePaper;
  return changes;
}

extern "C" uint32_t zqfpg_DevmodeUpdate(Ditbl* ditbl, WinDevtbl* dev) {
  DevMode* mode = settings_of(ditbl).draw_mode == kRouteMerge ? dev->copies[1].record : dev->copies[0].record;
  if (mode == nullptr) return 0;
  if (settings_of(ditbl).explicit_feed == 1 && zqfpg_ExplicitBin(ditbl, dev) == 1)
    return zqfpg_DevmodeExplicit(ditbl, dev, mode);
  return zqfpg_DevmodeStandard(ditbl, dev, mode);
}
