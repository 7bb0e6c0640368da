// The device state of a session kept in DITBL: the device kind's page
// switches, the overlay selection, the deferred device error, the page
// origin values, the fixed media images, the button image files and the
// page settings that page control fills for the device. Zero is a sound
// start for every field; the session open sets the rest.
#pragma once

#include <cstdint>

namespace formengine {

class DeviceFamily;

inline constexpr int kFixedMediaLimit = 32;
inline constexpr int kOverlayBlockSlots = 16;
inline constexpr uint32_t kDevicePath = 1040;
inline constexpr int kFontNameBytes = 32;
// The printer information's printer-side names: papers A2 to LG, paper
// sources H1 to AT, and the single names of another paper, another
// source and the form kind.
inline constexpr int kPaperNames = 12;
inline constexpr int kSourceNames = 19;
inline constexpr int kSingleNames = 3;
inline constexpr int kSettingBlock = 64;

// Change bits of the font names.
inline constexpr uint8_t kFontChangedKanji = 0x01;
inline constexpr uint8_t kFontChangedAnk = 0x02;

// Overlay flag bits.
inline constexpr uint8_t kOverlayLoad = 0x01;
inline constexpr uint8_t kOverlayRelease = 0x10;
inline constexpr uint8_t kOverlayUnchanged = 0x20;
inline constexpr uint8_t kOverlayDeferred = 0x40;
inline constexpr uint8_t kOverlayModeChanged = 0x80;

// Fixed media flag bits of the device flags.
inline constexpr uint32_t kFixedMediaAsked = 0x01;

struct OverlaySlot {
  char name[8];
  uint8_t number;
};

// The overlay block of the device work area.
struct OverlayBlock {
  uint8_t print_count;
  uint8_t shown_count;
  uint8_t registered;
  uint8_t current;
  uint8_t sia_first_name;
  uint8_t previous_mode;
  uint8_t mode_before;
  OverlaySlot slots[kOverlayBlockSlots];
};

struct FixedMedia {
  int32_t values[2];
  char name[8];
};

// A fixed image kept for the merged sheet: its box (1/7200 inch), media
// type, draw flags and file, drawn on the sheet before its pages.
inline constexpr uint32_t kFixedImageName = 1041;
struct FixedImage {
  int32_t box[4];
  uint16_t kind;
  uint32_t flags;
  char name[kFixedImageName];
};

// The settings of one page, filled by page control from the printer
// information, the form, the page control record and the requests.
struct PageSettings {
  uint8_t print_format;     // 1 portrait, 2 landscape, 3 line-printer mode
  uint8_t form_kind;
  uint8_t paper_feed;       // 1, 2, 6 hoppers, 255 automatic, 3 manual
  uint16_t paper_size;      // 255: the custom width and length
  uint16_t paper_value;
  uint32_t page_width;      // 1/7200 inch
  uint32_t page_length;
  uint16_t duplex;          // 256 one side, 513 and 514 the duplex kinds
  uint8_t duplex_change_pending;  // a BOTH change takes effect on this page
  uint16_t orientation;     // four 4-bit settings
  uint8_t binding_switch;
  uint8_t long_edge;
  uint8_t offset;
  uint8_t unload;
  uint8_t reduction;        // percent
  uint8_t print_side;
  uint16_t copies;          // 0: the printer's setting
  uint16_t page_value;
  uint16_t word16;
  uint16_t word68;
  uint16_t word14;
  char paper_code[4];
  char overlay_name[8];
  char kanji_font[kFontNameBytes];
  char ank_font[kFontNameBytes];
  uint8_t font_changed;     // kFontChanged* bits
  // The overlay folder, the page's first overlay (a path joined with the
  // folder; on the SIA device the 8-character name) and the suffix.
  char overlay_folder[kDevicePath];
  char first_overlay[kDevicePath];
  char overlay_suffix[kDevicePath];
  // The printer-side names with a change bit each (bit n: name n given).
  char paper_names[kPaperNames][kSettingBlock];
  char source_names[kSourceNames][kSettingBlock];
  char single_names[kSingleNames][kSettingBlock];
  uint16_t paper_names_changed;
  uint32_t source_names_changed;
  uint8_t single_names_changed;
  uint8_t layout_bit14;
  uint8_t form_colours[16][4];
};

// The device classes of a session.
inline constexpr uint8_t kClassImdPrinter = 1;       // a printer driven through the IMD library
inline constexpr uint8_t kClassOrdinaryPrinter = 2;

struct DeviceState {
  DeviceFamily* stream_family;    // null: the quiet family
  DeviceFamily* printer_family;
  uint8_t device_class;           // 1 IMD library printer, 2 ordinary printer
  uint16_t output_mode;           // the printer information's sides: 256, 512, 768
  // The device's own full-width and half-width font names (empty: none).
  char own_fonts[2][kFontNameBytes];
  uint8_t prt_class;              // 3: character-grid printer
  uint8_t page_suppressed;
  uint8_t fit_check;              // `suppress_out` while a group is fit-checked
  uint8_t out_off;                // the session's output is suppressed
  uint8_t overlay_flags;
  uint8_t overlay_mode;
  uint8_t overlay_defer;
  uint8_t overlay_cache;
  uint32_t deferred_code;
  uint32_t deferred_value;
  uint8_t orientation_locked;
  uint8_t resolution_swapped;
  uint8_t newly_opened;
  uint8_t format_applied;         // the print format the resolution follows
  int32_t origin[3][2];           // device types 1, 2, 3; -1 none
  int32_t binding[3];
  uint8_t binding_side;           // 1 left, 2 top
  int32_t physical_offset[2];     // of the printer's page, 1/7200 inch
  uint32_t device_flags;
  uint16_t fixed_count;
  FixedMedia fixed[kFixedMediaLimit];
  uint16_t fixed_image_count;
  FixedImage fixed_images[kFixedMediaLimit];
  uint8_t fine_pitch;             // `DITBL`'s fine-pitch switch
  uint8_t line_flag;              // the output description's line flag
  uint8_t value_switch;           // code 102 is stored while 1
  uint8_t grp_sel_mode;
  uint8_t first_output;
  uint8_t first_page_marker;
  uint8_t first_page_armed;
  uint8_t sheet_side;
  uint8_t eject_kind;
  uint8_t cache_allowed;
  uint32_t page_limit;            // highest page that can be selected
  // Button image files: kinds 1 to 4, sizes small, medium, large.
  char button_files[4][3][kDevicePath];
  // Retry settings of the printer open and of the other spooler calls.
  uint16_t open_retries;
  uint16_t open_interval;
  uint16_t call_retries;
  uint16_t call_interval;
  uint8_t dot_correction;
  uint8_t transparent_method;
  uint8_t preview_mode;
  uint8_t glyph_kept;
  // The printer information's page selection (bit 7 of byte 0 switches it
  // on) and the glyph bitmaps of the external character folder.
  const uint8_t* page_map;
  uint32_t page_map_size;
  uint8_t glyph_normal[8192];
  uint8_t glyph_vertical[8192];
  char glyph_folder[kDevicePath];
  // The session's four downloaded work files, 3,120 bytes apart.
  char downloads[12480];
  PageSettings page;
};

}  // namespace formengine
