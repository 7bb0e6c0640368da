// The printer's papers and bins as its driver names them (the capability
// map), and the paper and bin map that gives, for each of the engine's 10
// paper kinds and 8 source kinds, the driver's number; the conversions
// between 1/7200 inch and the driver's tenths of a millimetre.
#pragma once

#include <cstdint>

#include "forms/platform/printplatform.h"

namespace formengine {

struct Ditbl;

inline constexpr int kPaperKinds = 10;
inline constexpr int kEngineKinds = 18;     // 0-9 papers, 10-17 sources
inline constexpr int kMapNameSlot = 64;
inline constexpr int kRawBinName = 24;
inline constexpr int kManualFeedKind = 15;

struct PaperSize {
  int32_t width;   // tenths of a millimetre
  int32_t height;
};

struct CapabilityMap {
  MemHandle handle;          // null when the driver reported nothing
  uint16_t bin_name_count;
  uint16_t paper_name_count;
  char (*bin_names)[kMapNameSlot];
  char (*paper_names)[kMapNameSlot];
  uint16_t bin_count;
  uint16_t paper_count;
  uint16_t* bin_numbers;
  uint16_t* paper_numbers;
  PaperSize* paper_sizes;
  char* raw_bin_names;
};

// The driver's answers that the capability query asks for, one per query
// (a test double stands in for the printer's).
class CapabilitySource {
 public:
  virtual ~CapabilitySource() = default;
  // The narrow query, writing at most `most` items: the driver's count,
  // or below 0 on failure.
  virtual int32_t query(uint16_t capability, char* output, uint32_t most) = 0;
  // The wide bin names (24 UTF-16 units each), at most `most`; the count,
  // or below 0 on failure.
  virtual int32_t wide_bin_names(char16_t* output, uint32_t most) = 0;
};

// Builds the map from the source: 0, or -1 when the map cannot be had or
// a count passes the room made for it.
int32_t build_capability_map(CapabilityMap* map, CapabilitySource& source, bool unicode, int32_t edition,
                             uint32_t* error);
void free_capability_map(CapabilityMap* map);
// The source of a printer by name, through the platform's spooler members.
class PrinterCapabilities : public CapabilitySource {
 public:
  // `timing`: the session whose "PRT" timing switch times each query.
  PrinterCapabilities(const char* printer, int32_t edition, Ditbl* timing = nullptr)
      : printer_(printer), edition_(edition), timing_(timing) {}
  int32_t query(uint16_t capability, char* output, uint32_t most) override;
  int32_t wide_bin_names(char16_t* output, uint32_t most) override;

 private:
  void timed(const class CallTimer& timer, uint16_t capability, bool counting) const;
  const char* printer_;
  int32_t edition_;
  Ditbl* timing_;
};
// The driver number for an engine kind, 0 when none.
uint16_t lookup_kind(const CapabilityMap& map, int kind);
void build_paper_bin_map(const CapabilityMap& map, uint16_t* paper_bin_map);
// The first paper within 1 % of the size, 0 when none.
uint16_t paper_by_size(const CapabilityMap& map, int32_t width, int32_t height);
// The driver paper number of a map name (63 bytes compared); 0 when none.
uint16_t paper_number(const CapabilityMap& map, const char* name, int bins);

// 1/7200 inch to tenths and hundredths of a millimetre, rounded up.
int32_t to_tenth_mm(int32_t value);
int32_t to_hundredth_mm(int32_t value);
// Tenths of a millimetre to 1/7200 inch, truncated.
int32_t from_tenth_mm(int32_t value);

}  // namespace formengine
