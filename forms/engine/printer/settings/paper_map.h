// The printer's papers and bins as its driver names them (the capability
// map, asked of the driver as the printer information's check report asks
// it), and the paper and bin map that gives, for each of the engine's 10
// paper kinds and 8 source kinds, the driver's number; the conversions
// between 1/7200 inch and the driver's tenths of a millimetre.
#pragma once

#include <cstdint>

#include "forms/engine/printerinfo/printer_caps.h"

namespace formengine {

struct Ditbl;

inline constexpr int kPaperKinds = 10;
inline constexpr int kEngineKinds = 18;     // 0-9 papers, 10-17 sources
inline constexpr int kMapNameSlot = printerinfo::kCapsSlot;
inline constexpr int kManualFeedKind = 15;

using CapabilityMap = printerinfo::PrinterCapsList;

// The capability map of a printer through the platform's spooler members;
// each query timed as a "PRT" line ("DeviceCapabilities-1" to "-11") when
// the session's switch asks for it. 0, or -1 with the error.
int32_t query_capability_map(const char* printer, CapabilityMap* map, Ditbl* ditbl, uint32_t* error);
// Frees the memory a capability query took and empties the map.
void free_capability_map(CapabilityMap* map);
// The driver number for an engine kind, 0 when none.
uint16_t lookup_kind(const CapabilityMap& map, int kind);
// Fills the 18 kinds' driver numbers, each group's defaults when its driver names and numbers differ in count.
void build_paper_bin_map(const CapabilityMap& map, uint16_t* paper_bin_map);
// The first paper within 1 % of the size, 0 when none.
uint16_t paper_by_size(const CapabilityMap& map, int32_t width, int32_t height);
// The driver paper number of a map name (63 bytes compared); 0 when none.
uint16_t paper_number(const CapabilityMap& map, const char* name, int bins);

// 1/7200 inch to tenths and hundredths of a millimetre, rounded up.
int32_t to_tenth_mm(int32_t value);
// 1/7200 inch to hundredths of a millimetre, rounded up.
int32_t to_hundredth_mm(int32_t value);
// Tenths of a millimetre to 1/7200 inch, truncated.
int32_t from_tenth_mm(int32_t value);

}  // namespace formengine
