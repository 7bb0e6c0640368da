// The GDI print driver's data: the per-file state (its work area, hung on
// the FileControlBlock and chained like every driver's), the page state, the
// process-wide state on the PCB and its shared cache of scalable fonts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/log_font.h"
#include "print/files/printfiles.h"

namespace platform::gdi {
class DeviceContext;
class Font;
}  // namespace platform::gdi

namespace printfiles {

using FontHandle = platform::gdi::Font*;

// A font description as the printer lists it (60 bytes, byte-exact): the
// size lists, the special faces and the font table's enumerated fonts.
using PrintFontRecord = platform::gdi::LogFont;

inline constexpr int kSizeClasses = 12;
inline constexpr int kFaceNameField = 36;
inline constexpr int kSpecialFaces = 12;

// GdiPageState: 256 bytes per file.
struct GdiPageState {
  uint8_t settings;                     // PAGE_* below
  uint8_t overlay_color_mode;           // 0 AUTO, 1 COLOR, 2 MONO, 3 not given
  uint8_t page_side_flags;
  uint8_t overlay_flags;                // 0x20 offset VALID, 0x40 hatch transparent, 0x80 line quality HIGH
  uint8_t text_flags;                   // 0x80 the pitch changed within the line
  uint8_t hopper_flags;                 // 0x80 HOPPER_COMPATIBILITY ON
  uint16_t last_pitch;
  uint32_t next_column;
  int32_t saved_channel1_line;
  int32_t saved_channel1_y;
  int32_t pages_started;
  char document_name[130];              // at most 128 characters, NUL-terminated
  char overlay_name[4];                 // four blanks: none
  uint8_t reserved[98];
};
static_assert(sizeof(GdiPageState) == 256, "the page state is 256 bytes");

#define PAGE_TEXT_TOP 0x80
#define PAGE_FCB_LINES 0x40
#define PAGE_BINDING_SHIFT 0x20         // the form set-up put a binding shift in force
#define PAGE_DOCUMENT_NAME 0x10
#define PAGE_PRINT_MONITOR 0x08
#define PAGE_FRESH 0x04                 // the form set-up prepared this page: no overflow eject yet
// GdiPageState.page_side_flags
#define PAGE_SHIFT_EVEN 0x80
#define PAGE_SHIFT_ODD 0x40
#define PAGE_BLANK_FIRST 0x20           // one empty page precedes the next page started
// GdiPageState.text_flags
#define PAGE_PITCH_CHANGED 0x80

// The process-wide state (GdiSharedState.head.settings).
#define SHARED_OUTLINE_MAKE_TYPE 0
#define SHARED_FONT_FALLBACK 1
#define SHARED_ANK_SIZE 2
#define SHARED_NATIONAL_MODE 3
inline constexpr uint32_t kSharedStateSize = 256;

// The shared cache of scalable fonts: one block of 4,096 entries.
struct FontCacheEntry {
  int16_t size;                         // tenths of a point
  uint8_t style;                        // 8 x orientation class + half-width term + magnification
  uint8_t unused;
  FontHandle font;
};
inline constexpr uint32_t kFontCacheEntries = 4096;
struct SharedFontCache {
  SharedFontCache* previous;
  SharedFontCache* next;
  uint32_t count;
  FontCacheEntry entries[kFontCacheEntries];
};

// GdiFileState.face_flags etc.: one bit per typeface 1 to 4.
inline constexpr uint8_t typeface_bit(int typeface) { return static_cast<uint8_t>(0x80 >> (typeface - 1)); }
inline constexpr uint8_t font_set_bit(int typeface) { return static_cast<uint8_t>(0x08 >> (typeface - 1)); }
#define FACE_NAMES_GIVEN 0x08           // face_flags: "@PrinterFontName" is set
#define FACE2_TWO_TYPES 0x80            // face_flags2: a size list met a second font type
#define FACE2_COURIER_NEW 0x40          // face_flags2: "Courier New" exists
#define FACE2_DOCUMENT_STARTED 0x20
#define AREA_ALLOCATED 0x80
#define PAGE_FLAG_STARTED 0x08          // StartPage done, EndPage not yet
#define PAGE_FLAG_OVERLAY_PRINTED 0x04  // an overlay went through the plug-in: its closing commands are owed
#define PAGE_FLAG_NO_OVERLAY_FOLDER 0x02
// GdiFileState.write_flags
#define WRITE_FIRST_DONE 0x80           // the page model is set up
#define WRITE_FCB_LOADED 0x40           // lpi_in_use and channel_in_use are a loaded FCB
#define WRITE_EIGHT_LPI 0x20
#define WRITE_TOP_SKIP 0x10             // after an eject the first line counted is 2 or 3
#define WRITE_ORIGIN_AT_CORNER 0x08     // positions count from the paper corner
#define WRITE_BOUNDARY 0x04             // the spool ran out of space: every WRITE fails
inline constexpr int kBuiltInLpiSize = 128;
inline constexpr int kBuiltInChannelSize = 67;
#define GDI_OPEN_DONE 0x8000
// GdiFileState.overlay_library_flags
#define OVERLAY_LIBRARY_SET 0x04        // an overlay is set
#define OVERLAY_LIBRARY_SCALED 0x02     // a scale is set

struct GdiFileState {
  FileWorkArea header;                  // eye-catcher "PGDI"; see file_work_area.h for the shared fields
  void* record_area;
  void* record_area_wide;               // Unicode programs: twice the record length
  uint8_t area_flags;                   // AREA_ALLOCATED
  uint8_t page_flags;                   // PAGE_FLAG_NO_OVERLAY_FOLDER and the WRITE path's
  uint8_t face_flags;                   // typeface_bit: scalable; FACE_NAMES_GIVEN
  uint8_t printer_faces;                // raster faces found: 0x80 printer Mincho, 0x40 its "@", 0x20 Gothic, 0x10 its "@"
  uint8_t system_faces;                 // 0x08 "明朝", 0x04 "@明朝", 0x80/0x40 MS Mincho, 0x20/0x10 MS Gothic
  uint8_t font_sets;                    // typeface_bit: configured face exists; font_set_bit: set built
  uint8_t face_flags2;                  // FACE2_*
  uint8_t language_flags;               // 0x80 language code 1, 0x40 3, 0x20 4, 0x10 5, 0x08 6
  int32_t devmode_size;
  struct PrinterSettings* devmode_current;  // the printer's own settings
  struct PrinterSettings* devmode_work;     // what the device context is made with
  struct PrinterSettings* devmode_saved;    // what the form set-up changes
  PrintFontRecord* face_sizes[4];       // up to 12 records each
  platform::gdi::DeviceContext* printer_dc;
  void* printer_handle;                 // the chosen printer (platform::print::Printer)
  FontHandle font_sets_by_class[4][kSizeClasses];  // font_set1 .. font_set4
  int32_t physical_offset_x, physical_offset_y;
  int32_t dpi_y, dpi_x;
  char direction_code[4];               // "LLLL"
  RCB* enum_rcb;
  int32_t enum_phase;                   // 0, 4, 8, 12, 16, 91 to 103
  uint32_t* advance_widths;             // 4 bytes per character of the maximum record
  char face_name1[kFaceNameField];
  char face_name1_vertical[kFaceNameField];
  char face_name2[kFaceNameField];
  char face_name2_vertical[kFaceNameField];
  int32_t face_name1_length, face_name1_vertical_length, face_name2_length, face_name2_vertical_length;
  char* printer_name;                   // into printer_strings
  char* driver_name;
  char* port_name;
  char printer_strings[2048];
  void* overlay_request;                // 68 bytes
  uint8_t special_faces;                // 0x80, 0x40, 0x20, 0x10
  PrintFontRecord* special_face_fonts[kSpecialFaces];
  int32_t jis_code_type;                // 0 JIS78 .. 4 BASE
  int32_t collected_font_type;
  char missing_face[kFaceNameField];
  GdiPageState* page_state;
  char print_info_file[1024];
  int32_t print_info_file_length;
  char font_table_file[1024];
  int32_t font_table_file_length;
  // The WRITE path: the line model, the page and the document.
  uint8_t write_flags;                  // WRITE_*
  char overlay_in_force[4];             // four blanks: none
  char plugin_letter;                   // the overlay plug-in's letter ('G' draws on the page)
  char overlay_suffix[4];               // "." and up to 3 characters (NUL padded) once the first overlay is read
  uint8_t overlay_library_flags;        // OVERLAY_LIBRARY_*: what the overlay print library holds for the printer
  int32_t x, y;                         // device units; y the bottom of the line (its top when top-aligned)
  int32_t origin_x, origin_y, origin_third;
  int32_t binding_shift_x, binding_shift_y;
  uint32_t line;
  uint32_t page_length;                 // device units
  int32_t fcb_form_length;              // tenths of an inch, of the loaded FCB
  uint32_t accumulation_start;          // first line whose height a non-uniform FCB move adds
  uint8_t* lpi_table;                   // 200 bytes each, made on the first WRITE that finds an FCB
  uint8_t* channel_table;
  uint8_t* record_lpi_table;            // the form set-up's pair
  uint8_t* record_channel_table;
  const uint8_t* lpi_in_use;            // one of the pairs above, or the built-in image
  const uint8_t* channel_in_use;
  uint8_t builtin_lpi[kBuiltInLpiSize];
  uint8_t builtin_channels[kBuiltInChannelSize];
  void* print_job;                      // platform::print::PrintJob of the document
  void* overlay_plugin;                 // OverlayPluginHandle, the form overlays'
  void* printer_command_table;
  void* overlay_chain;
  // The form set-up of print control records.
  char record_fcb_name[4];              // the FCB a record loaded; blanks after a record without FCB
  uint32_t restart_error;               // the system error of a failed document restart (no device context)
  // tail: program name, assignment name and class name texts
};

// The device context's settings record (the printer's page defaults, with
// room to change them): media, orientation, copies, sides, scale, source,
// colour and resolution.
struct PrinterSettings {
  char media[64];                       // PWG media name
  int32_t width, length;                // hundredths of a millimetre
  int32_t left, top, right, bottom;     // margins
  int32_t orientation;                  // 1 portrait, 2 landscape
  int32_t copies;
  int32_t sides;                        // 1 one-sided, 2 long edge, 3 short edge
  int32_t scale;                        // percent
  char source[32];
  int32_t color;                        // 1 monochrome, 2 colour
  int32_t dpi_x, dpi_y;
  int32_t paper_size;                   // paper code of `media` (paper_codes.h)
};

inline GdiFileState* gdi_state_of(FileControlBlock* file) { return static_cast<GdiFileState*>(file->work_area); }
inline bool per_thread(const GdiFileState* state) { return (state->header.option_flags & 0xA0) != 0; }

}  // namespace printfiles
