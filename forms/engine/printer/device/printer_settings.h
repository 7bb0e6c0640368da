// What the Windows printer device reads from and writes to the session:
// the printer settings of DITBL (dialog and preview modes, the printer
// names, the settings-record extension libraries, the drawing choices) and
// the printer part of the output description PRINF. Zero is a sound start
// for every field; the session open and the engine settings fill them.
#pragma once

#include <cstdint>

#include "forms/engine/printer/barcodes/barcode_defaults.h"
#include "forms/platform/spooler_records.h"

namespace formengine {

inline constexpr uint32_t kLibraryName = 520;
inline constexpr uint32_t kFaceName = 32;
// A metafile file name, and the "METAFILE" value with its terminator.
inline constexpr uint32_t kMetafileName = 1039;
inline constexpr uint32_t kMetafilePath = 519;

// Bits of `dlg_mode`.
inline constexpr uint8_t kDialogShow = 0x01;
inline constexpr uint8_t kDialogCancelEnds = 0x02;
inline constexpr uint8_t kDialogPreset = 0x04;
inline constexpr uint8_t kDialogNoRanges = 0x08;

// Bits of DITBL's option word (`flags`) that the printer device reads.
inline constexpr uint32_t kOptionAbortDialog = 0x0001;     // the printing-in-progress dialog with Cancel
inline constexpr uint32_t kOptionTypeNine = 0x0008;        // the device type is 9
inline constexpr uint32_t kOptionCancelHonoured = 0x0100;
inline constexpr uint32_t kOptionFamilyPositions = 0x0800;
inline constexpr uint32_t kOptionSessionCancelled = 0x1000;
inline constexpr uint32_t kOptionNoEbcdicLibrary = 0x2000;
inline constexpr uint32_t kOptionCallerSettings = 0x4000;

// What the preview program is started on: the job's trace file, its copy
// of the printer information, the resource folder of its page files, and
// the error of a preview settings file that could not be used.
struct PreviewFiles {
  uint8_t error_marker;        // 1: the preview settings file could not be used
  uint32_t error;
  char failed_file[kLibraryName];
  char trace_file[kLibraryName * 2];
  char info_file[kLibraryName * 2];
  char folder[kLibraryName * 2];
};

// The characters printed where a character cannot be converted: a
// double-byte and a single-byte one in Shift JIS, and the two of the host
// code with their lengths. Zero bytes (or a length of 0) take the
// defaults: "＿" (0x8151), "_", and the host code's 0x426D and 0x6D.
struct OutputSubstitutes {
  uint8_t jpn[2];
  uint8_t ank;
  uint8_t host_jpn[4];
  uint16_t host_jpn_length;
  uint8_t host_ank[4];
  uint16_t host_ank_length;
};

// The faces of the font chains: the printer information's Mincho and
// Gothic faces of each width class, the session's default faces, whether
// the printer's own device fonts are never taken, and whether the Gothic
// chain looks for a Gothic device font.
struct ChainFaces {
  char mincho_jpn[kFaceName];
  char mincho_ank[kFaceName];
  char gothic_jpn[kFaceName];
  char gothic_ank[kFaceName];
  char default_face[kFaceName];
  char default_jpn[kFaceName];
  char default_ank[kFaceName];
  uint8_t no_device_fonts;
  uint8_t gothic_device_fonts;
};

// What the overlay plug-ins are handed of the session: the printer's
// command language ("ESC", "EC3", "EG3" make a type-9 printer's overlay its
// driver's form), the line, window, twips, pen and conversion options, the
// y direction, the font definitions (null: none) and the pair of session
// words the plug-in keeps.
struct OverlayOptions {
  char command_language[8];
  uint8_t line_option;
  uint8_t window_option;
  uint8_t twips_resolution;
  uint8_t pen_option;
  uint8_t conversion;
  uint8_t y_down;
  const uint8_t* font_definitions;
  uint32_t session_words[2];
};

// The identification printer's settings its page cycle reads: the
// sheet-feeder byte of the output description and the paper-feed byte
// (both 1: cut sheets from the feeder), the paper-name mode, the insert
// option, the output-bin code (3: the second bin), the vertical-offset flag
// (1: print positions as they are, else 960 higher), the code byte of word
// 4 of the page output control and the option byte of its word 6.
struct ImdPageSettings {
  uint8_t sheet_feeder;
  uint8_t paper_feed;
  uint8_t paper_name_mode;
  uint8_t insert_option;
  uint8_t output_bin;
  uint8_t vertical_offset;
  uint8_t code;
  uint8_t poc_option;
};

struct PrinterSettings {
  uint8_t dlg_mode;
  uint8_t pre_mode;            // 1 and 2: a preview is asked for
  uint8_t display_out;         // bit 0: the output goes to the screen
  uint8_t no_default_printer;
  uint8_t draw_mode;           // 1 draw on the printer; else each page is recorded first
  uint8_t error_box_off;
  uint8_t uni_mode;
  uint8_t use_uniscribe;
  uint8_t width_source;
  uint8_t color_mode;          // 1 colour, 2 monochrome, else the printer's
  uint8_t image_reso;          // 1: the screen's resolution is read too
  uint8_t printer_flag;        // the printer information names its own printer
  uint8_t kana_setting;
  uint8_t info_option_plane;   // the printer information's option bit 0x10
  uint16_t kana_shift;         // the printer information's kana shift pair
  uint16_t model_setting;      // the printer model's setting word (1: the narrow set)
  uint8_t model_option;        // the printer model's option byte
  // Written by the open.
  uint8_t duplex_state;        // 0 none, 1 one side, 2 both sides
  int32_t copies;              // -1: the printer's own
  const char* chosen_printer;  // null or empty: none
  char info_printer[kLibraryName];
  // The two settings-record extension libraries: bare library names, and
  // whether a printer information read from a URL chose them.
  char ext_devmode_lib[kLibraryName];
  char ext_devmode_arg[kLibraryName];
  char exit_devmode_lib[kLibraryName];
  char exit_devmode_arg[kLibraryName];
  uint8_t ext_devmode_from_url;
  uint8_t exit_devmode_from_url;
  // The exit library's change request ("EXITPAGE!!!"): 1 changes the device
  // before every page, so that the library adjusts each page's settings.
  uint32_t exit_change_request;
  char width_faces[2][kFaceName];
  // The glyph library of web external characters ("GLYPCTLLIB!!!", a bare
  // name of the installation) and its entry ("GLYPCTLPROC!!!").
  char glyph_library[kLibraryName];
  char glyph_entry[kLibraryName];
  char* name_out[2];           // buffers of the session that receive the printer name
  uint32_t prt_error;          // the last error of the printer calls
  // Fonts: heights are cell heights (1) or character heights; the session
  // runs outside Japan; UCS-2 sessions print with Unicode fonts.
  uint8_t cell_height;
  uint8_t overseas;
  uint8_t unicode_font;
  // Figures: every line and box through the overlay drawing library (1),
  // its boxes then kept opaque (`vd_overlay_keep` 1); the two overlay-line
  // options (edge lines of dashes, the system's geometric pens).
  uint8_t vd_by_overlay;
  uint8_t vd_overlay_keep;
  uint8_t overlay_line_options[2];
  // Media: the file's extension chooses the kind even when the caller gives
  // one (1); bitmap resolutions rounded exactly (1); the resolution of
  // pictures that give none (0xFFFF: none); how pictures are sized
  // (`reso_variant`).
  uint8_t extension_kind;
  uint8_t exact_bmp_reso;
  uint8_t reso_variant;
  uint16_t default_image_reso[2];
  // The preview: its start zoom ("P", "W" or 10 to 400) and files.
  char pre_zoom[4];
  uint8_t out_off;             // 1: nothing is output (media and objects skipped)
  uint8_t pattern_skip;        // 1: background patterns are not drawn
  // The printer information's DDOVL: 2 ("M") puts overlays out through the
  // device overlay library when pages are drawn on the printer.
  uint8_t overlay_commands;
  PreviewFiles preview;
  // The page cycle: the data type of the spool job ("WINSPLTYP!!!", empty:
  // the printer's own), the page context's own resolution ("METADC" "DSP"),
  // whether the resolution is read again from each page's context, the
  // cancel being carried out, the document's name and the caller's title
  // of the abort dialog (empty: the module's window title).
  char spool_type[33];
  uint8_t metadc_display;
  uint8_t refresh_resolution;
  uint8_t abort_in_progress;
  char document_name[kLibraryName];
  char dialog_title[kLibraryName];
  // Characters: the substitutes of the output conversion, the faces of the
  // font chains, and whether text is aligned by its top (1) rather than by
  // its base line in vertical writing and at angles.
  OutputSubstitutes substitutes;
  ChainFaces faces;
  uint8_t top_align;
  // The identification printer: the device status bits of its failures
  // (0x20 open, print and close; 0x10 reads).
  uint8_t imd_status;
  // Page metafiles: the kind ("METAOUT": 1 "F", 2 "R", 3 "M", 4 "FP", 5
  // "RP", 6 "MP"; 0 none), the path ("METAFILE": a file, a folder or
  // empty), the base name of page files (the printer information's file
  // name), the digits of page numbers in names ("PRTPAGEDGT!!!", 3 to 5),
  // the name of the current temporary metafile and whether the engine gave
  // it for a page without output.
  uint8_t metafile_kind;
  char metafile_path[kMetafilePath];
  char base_name[kLibraryName];
  uint8_t page_digits;
  uint8_t preview_pages;       // 1: the preview program's page files (".emf")
  char temp_name[kMetafileName + 1];
  uint8_t temp_name_given;
  // The printer information refused a "METAFILE" value too long for its
  // 518 bytes: no page file is named from it.
  uint8_t metafile_refused;
  // How a page changing the printer's settings is printed ("CONTSPOOL": 1
  // "LV1" within the job, 2 "LV2" within it unless copies or sides change,
  // 0x23 "LVZ" a new job).
  uint8_t contspool;
  // The explicit paper mode (`explicit_feed` 1): papers by name only
  // (`paper_name_mode` 1), the custom size's mode and the bin named for it.
  uint8_t explicit_feed;
  uint8_t paper_name_mode;
  uint8_t custom_size_mode;
  char explicit_bin[64];
  BarDefaults bars;            // bar code defaults of the session
  OverlayOptions overlays;
  ImdPageSettings imd;         // the identification printer's page settings
};

// Raster capability bits of `raster_caps`.
inline constexpr uint32_t kRasterBlockTransfer = 0x20;
inline constexpr uint32_t kRasterStretchDib = 0x40;
// Position flags: bit 0 is cleared for overseas sessions.
inline constexpr uint32_t kPositionJapanese = 0x01;

struct PrinterOutput {
  uint32_t raster_caps;
  uint8_t continuous_form;
  uint8_t colour;
  uint8_t duplex;
  uint32_t position_flags;     // capability word 7
  uint16_t overlay_flags;      // kPrinterCommandMode, kDriverFormSet
};

// `PrinterOutput::overlay_flags`: the overlay is turned into printer
// commands; the overlay is the driver's form (set once per device).
inline constexpr uint16_t kPrinterCommandMode = 0x0001;
inline constexpr uint16_t kDriverFormSet = 0x4000;

}  // namespace formengine
