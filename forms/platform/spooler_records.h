// The spooler's records as the print libraries read them, in the field
// order of the original system with native pointers, filled from what CUPS
// tells of a printer (platform/print): its name, make and model, port, page
// defaults and resolution.
#pragma once

#include <cstdint>

namespace printplatform {

// Device settings of a printer: lengths in tenths of a millimetre.
struct DevMode {
  char device_name[32];
  uint16_t spec_version;
  uint16_t driver_version;
  uint16_t size;               // sizeof(DevMode)
  uint16_t driver_extra;       // 0: no private bytes follow
  uint32_t fields;             // which of the settings below are given
  int16_t orientation;         // 1 portrait, 2 landscape
  int16_t paper_size;          // 0: the size is paper_length x paper_width
  int16_t paper_length;
  int16_t paper_width;
  int16_t scale;               // percent
  int16_t copies;
  int16_t default_source;
  int16_t print_quality;       // horizontal dots per inch
  int16_t color;               // 1 monochrome, 2 colour
  int16_t duplex;              // 1 simplex, 2 long edge, 3 short edge
  int16_t y_resolution;
  int16_t tt_option;
  int16_t collate;
  char form_name[32];          // the paper's PWG name
  uint16_t log_pixels;
  uint32_t bits_per_pel;
  uint32_t pels_width;
  uint32_t pels_height;
  uint32_t display_flags;
  uint32_t display_frequency;
  uint32_t icm_method;
  uint32_t icm_intent;
  uint32_t media_type;
  uint32_t dither_type;
  uint32_t driver_form;        // the driver form library's form under every page (0: none)
  uint32_t reserved2;
  uint32_t panning_width;
  uint32_t panning_height;
};
static_assert(sizeof(DevMode) == 156, "the device settings keep the size of the original record");

inline constexpr uint32_t kFieldOrientation = 0x1;
inline constexpr uint32_t kFieldPaperLength = 0x4;
inline constexpr uint32_t kFieldPaperWidth = 0x8;
inline constexpr uint32_t kFieldScale = 0x10;
inline constexpr uint32_t kFieldCopies = 0x100;
inline constexpr uint32_t kFieldPrintQuality = 0x400;
inline constexpr uint32_t kFieldColor = 0x800;
inline constexpr uint32_t kFieldDuplex = 0x1000;
inline constexpr uint32_t kFieldYResolution = 0x2000;
inline constexpr uint32_t kFieldFormName = 0x10000;

// DocumentProperties modes.
inline constexpr uint32_t kDmOutBuffer = 2;
inline constexpr uint32_t kDmInBuffer = 8;

struct PrinterInfo1 {
  uint32_t flags;              // PRINTER_ENUM_ICON8 for a printer
  char* description;           // "name,driver,location"
  char* name;
  char* comment;
};
inline constexpr uint32_t kPrinterEnumIcon8 = 0x00800000;

// Capability indices of the device capability query, and the device
// settings fields it reports for kCapabilityFields.
inline constexpr uint16_t kCapabilityFields = 1;
inline constexpr uint16_t kCapabilityPapers = 2;
inline constexpr uint16_t kCapabilityPaperSize = 3;
inline constexpr uint16_t kCapabilityBins = 6;
inline constexpr uint16_t kCapabilityDuplex = 7;
inline constexpr uint16_t kCapabilityBinNames = 12;
inline constexpr uint16_t kCapabilityPaperNames = 16;
inline constexpr uint32_t kFieldPaperSize = 0x2;
inline constexpr uint32_t kFieldDefaultSource = 0x200;
inline constexpr int kBinNameLength = 24;      // characters of a bin name, NUL not counted when full
inline constexpr int kPaperNameLength = 64;

struct PrinterInfo5 {
  char* printer_name;
  char* port_name;
  uint32_t attributes;
  uint32_t device_not_selected_timeout;   // milliseconds
  uint32_t transmission_retry_timeout;
};

struct PrinterInfo2 {
  char* server_name;
  char* printer_name;
  char* share_name;
  char* port_name;
  char* driver_name;
  char* comment;
  char* location;
  DevMode* dev_mode;
  char* sep_file;
  char* print_processor;
  char* datatype;
  char* parameters;
  void* security_descriptor;
  uint32_t attributes;
  uint32_t priority;
  uint32_t default_priority;
  uint32_t start_time;
  uint32_t until_time;
  uint32_t status;
  uint32_t jobs;
  uint32_t average_ppm;
};

inline constexpr uint32_t kPrinterAttributeDefault = 0x4;
inline constexpr uint32_t kPrinterAttributeLocal = 0x40;

// Enumeration flags.
inline constexpr uint32_t kPrinterEnumLocal = 0x2;
inline constexpr uint32_t kPrinterEnumConnections = 0x4;
inline constexpr uint32_t kPrinterEnumName = 0x8;

struct DriverInfo3 {
  uint32_t version;
  char* name;
  char* environment;
  char* driver_path;
  char* data_file;
  char* config_file;
  char* help_file;
  char* dependent_files;       // a list of texts ended by an empty one
  char* monitor_name;
  char* default_datatype;
};

}  // namespace printplatform
