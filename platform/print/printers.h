// The printers of the system, through the CUPS client: which exist (in the
// order CUPS lists them), which is the default, the port each is known by,
// the page settings a printer uses when a job asks for nothing, and the
// raster fonts the printer holds in its own memory.
//
// A printer's port is the option "port" of its destination (set with
// lpoptions, "LPT1:" for example), else its device URI. Its raster device
// fonts are the option "raster-fonts": faces separated by ';', each
// "face:height,height,..." with the heights in device units.
//
// The setting COBPLAT_PRINTERS names a file in the form of a CUPS lpoptions
// file ("Dest name option=value ..." and one "Default name ..." line). When
// it is set, the printers are those of the file and nothing asks the
// scheduler; a destination with an option "device-uri" is then asked for its
// defaults directly at that URI (an IPP printer such as ippeveprinter). A
// destination of the file with the option "local-printer=yes" answers for
// itself, for tests that need a printer but no print server: ISO A4 without
// margins at 600 dpi, one side, monochrome, no paper sources, copies and
// orientation taken, PDF documents; its jobs stay in the spool folder
// unless they are sent to the print system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::print {

struct RasterFontFace {
  std::string face;                     // UTF-8
  std::vector<int32_t> heights;         // device units, in the order the printer gives them
};

struct Printer {
  std::string name;
  std::string driver;                   // the destination's make and model, else "CUPS"
  std::string port;
  bool is_default = false;
  std::vector<RasterFontFace> raster_fonts;
};

std::vector<Printer> printers();
std::optional<Printer> default_printer();
// The printers of the print server on `host` ("name" or "name:port"), as
// its scheduler lists them; nothing when it does not answer.
std::optional<std::vector<Printer>> printers_on_server(std::string_view host);
// The printer of that name, the letters compared in either case.
std::optional<Printer> printer_named(std::string_view name);

// Page settings, in the units of the print system: lengths in hundredths of
// a millimetre.
struct PageDefaults {
  std::string media;                    // PWG name, "na_letter_8.5x11in"
  int32_t width = 0;
  int32_t length = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // margins
  int32_t dpi_x = 0, dpi_y = 0;
  int32_t orientation = 1;              // 1 portrait, 2 landscape
  int32_t copies = 1;
  int32_t sides = 1;                    // 1 one-sided, 2 two-sided long edge, 3 short edge
  int32_t color = 1;                    // 1 monochrome, 2 colour
  int32_t scale = 100;                  // percent
  std::string source;                   // media-source keyword, empty when the printer names none
};

// Asks the printer for its defaults: 0, or the system error code of the
// failure (also left as the last error).
uint32_t read_page_defaults(const Printer& printer, PageDefaults& defaults);

// A paper the printer lists, in the units of PageDefaults.
struct MediaSize {
  std::string name;                     // as the printer lists it: a PWG name, with its tray when it names one
  std::string keyword;                  // the PWG name a job asks for it by
  int32_t width = 0, length = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// What a printer can do, as far as a job's settings need it: its papers in
// the order it lists them, its paper sources (media-source-supported
// keywords, in its order), whether it prints on both sides, and which job
// settings it takes at all.
struct PrinterCapabilities {
  std::vector<MediaSize> media;
  std::vector<std::string> sources;
  bool two_sided = false;
  bool orientation = false;             // orientation-requested-supported
  bool copies = false;                  // copies-supported beyond 1
  bool scaling = false;                 // print-scaling-supported
  bool custom_size = false;             // a custom_min_/custom_max_ size in media-supported
  bool resolution = false;              // printer-resolution-supported
  bool color = false;                   // color-supported
};

// Asks the printer for its papers, sources and settings: 0, or the system
// error code of the failure (also left as the last error).
uint32_t read_capabilities(const Printer& printer, PrinterCapabilities& capabilities);

// What a printer tells of itself beside its pages: its description, its
// state, its queue and what it accepts.
struct PrinterStatus {
  std::string info;                     // printer-info
  std::string location;                 // printer-location
  int32_t state = 3;                    // printer-state: 3 idle, 4 processing, 5 stopped
  std::vector<std::string> reasons;     // printer-state-reasons, "none" left out
  int32_t queued_jobs = 0;              // queued-job-count
  std::vector<std::string> document_formats;   // document-format-supported
  std::vector<std::pair<int32_t, int32_t>> resolutions;   // printer-resolution-supported, dots per inch
  int32_t most_copies = 1;              // upper bound of copies-supported
  bool landscape = false;               // orientation-requested-supported holds landscape
};

// Asks the printer for its status (Get-Printer-Attributes): 0, or the
// system error code of the failure (also left as the last error).
uint32_t read_status(const Printer& printer, PrinterStatus& status);

// The size of a paper known by its PWG name (margins 0); false for a name
// that is not one.
bool standard_media_size(std::string_view name, MediaSize& size);

// Parses a "raster-fonts" value; damaged entries (no ':', a height that is
// not a positive number) are left out.
std::vector<RasterFontFace> parse_raster_fonts(std::string_view value);

}  // namespace platform::print
