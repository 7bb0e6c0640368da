// The work area of the Windows printer device (DEVTBL) with its companion
// blocks, made in one allocation at open and freed at close, and the
// routines of the device's open and close.
#pragma once

#include <cstdint>

#include "forms/engine/devices/device_family.h"
#include "forms/engine/printer/barcodes/barcode_device.h"
#include "forms/engine/printer/text/char_run.h"
#include "forms/engine/printer/settings/paper_map.h"
#include "forms/engine/printer/device/printer_settings.h"
#include "forms/engine/session/session_block.h"
#include "forms/platform/printplatform.h"
#include "platform/gdi/log_font.h"

namespace formengine {

inline constexpr int kShadingBrushes = 11;
inline constexpr uint32_t kPrinterNameBuffer = 4096;
inline constexpr uint32_t kDialogNameBuffer = 520;
inline constexpr uint32_t kDeviceWorkBuffer = 65535;
inline constexpr int kIconvHandles = 4;

// `dev_flags` bits.
inline constexpr uint32_t kDevDocumentStarted = 0x1;
inline constexpr uint32_t kDevPageStarted = 0x8;
inline constexpr uint32_t kDevDocumentEnded = 0x100;
inline constexpr uint32_t kDevPageInProgress = 0x200;
inline constexpr uint32_t kDevFaceChecked = 0x4;
inline constexpr uint32_t kDevOwnWindow = 0x1000;
inline constexpr uint32_t kDevOverlayDone = 0x40;      // the page's overlay is out
inline constexpr uint32_t kDevPageMetafile = 0x2000;
inline constexpr uint32_t kDevInstalledIconv = 0x400000;
inline constexpr uint32_t kDevCallerSettings = 0x4000000;
inline constexpr uint32_t kDevDialogRanges = 0x8000000;
inline constexpr uint32_t kDevImdSheet = 0x10000000;         // the identification printer holds a sheet
inline constexpr uint32_t kDevImdStartPending = 0x20000000;  // the page output control is set, printing to start
inline constexpr uint32_t kDevDialogSettings = 0x80000000;

// Characters one run may hold: the text buffer takes four bytes each and
// its two closing zero bytes, the plane buffer two bytes each.
inline constexpr uint32_t kRunCharacters = 4096;
inline constexpr int kUspEntries = 7;

struct CharBuffers {
  char text[kRunCharacters * 4 + 2];
  uint16_t index[kRunCharacters];
  uint8_t lengths[kRunCharacters];
  int32_t advances[kRunCharacters + 1];
  char plane[kRunCharacters * 2 + 2];
  // The field the character layout measures and writes, run by run.
  ZqCharRun field;
  ZqCharEntry entries[kRunCharacters];
};

struct ShadingBrush {
  void* bitmap;
  void* brush;
};

using IconvOpenEntry = void* (*)(const char* target, const char* source);
using IconvEntry = size_t (*)(void* handle, char** in, size_t* in_left, char** out, size_t* out_left);
using IconvCloseEntry = int (*)(void* handle);
using SetDevModeExtraEntry = int32_t (*)(printplatform::DevMode* settings, int32_t reserved, const char* argument,
                                         int32_t mode);

// A settings record in use or one of its two copies.
struct SettingsBuffer {
  MemHandle handle;
  printplatform::DevMode* record;
};

// One overlay of the form: its file name or URL and the number the
// printer's overlay commands give it.
struct OverlayEntry {
  char name[1040];
  uint8_t number;
};
inline constexpr int kOverlayEntries = 16;

struct OverlayControl {
  char eye_catcher[8];
  uint8_t current;
  uint8_t count;
  uint8_t counter;
  uint8_t previous_mode;
  OverlayEntry entries[kOverlayEntries];
};

struct FontTable {
  char eye_catcher[8];
  MemHandle allocation;
  void* first_font;              // the draw context's font before the engine's first
  void* cur_font;                // the font the engine created last
  platform::gdi::LogFont requested;
  platform::gdi::LogFont current;
  // Mincho and Gothic searches: the exact name, a name that begins with
  // the word, a name that contains it.
  platform::gdi::LogFont candidates[3];
};

struct WinDevtbl {
  char eye_catcher[8];           // "DEVTBL"
  MemHandle allocation;          // the memory block of this table and its parts
  OverlayControl* ovlctl;        // the overlay control table ("OVLCTL")
  uint8_t* work;                 // the device's general work area
  char* ank_face;                // the face name of single-byte characters
  char* kanji_face;              // the face name of double-byte characters
  FontTable* fonttbl;            // the font table ("FONTTBL")
  ShadingBrush* brushes;         // 11 pairs in the 968-byte table
  char* printer_name;            // the 4,096-byte buffer
  uint8_t* passthrough;          // the buffer of printer pass-through commands (overlays)
  uint8_t* small_work[2];        // two small work areas
  uint8_t* work_buffers[3];      // three work buffers
  uint16_t* paper_bin_map;       // 18 driver numbers by engine kind
  char* dialog_printer;          // 520 bytes
  char* first_face;              // the face a font request asked for first (font log)
  char* missing_face;            // the face it did not find (font log)

  Zelct* session;                // the session that opened the device
  ExZqTbl* module;               // the engine module table
  void* draw_dc;                 // the context drawn on: the printer's or a page metafile's
  void* printer_dc;              // the printer's device context
  void* printer;                 // the open printer handle
  const char* driver_name;       // the printer's driver name
  const char* port_name;         // the printer's port name
  MemHandle info_handle;         // the block of the printer's level-2 record
  uint8_t* info;                 // the level-2 record
  uint32_t info_size;            // that record's size in bytes
  SettingsBuffer devmode;        // the working settings record (device mode)
  uint32_t devmode_size;         // its size with the driver's extra bytes
  SettingsBuffer copies[2];      // working copies: [0] the page's changed record, [1] the merge route's
  uint32_t devmode_fields;       // the fields the driver's settings record declares
  uint32_t dev_flags;            // the device's state bits (kDev*)
  int32_t screen_ppi[2];         // pixels per inch of 1,440 twips
  int32_t screen_logical[2];     // the screen's logical pixels per inch
  CapabilityMap caps;            // the printer's capability map (papers, bins, resolutions)
  // Libraries.
  ModHandle ext_library;         // the settings extension library (ExtDEVMODE) and
  SetDevModeExtraEntry ext_entry;  // its entry
  ModHandle exit_library;        // the settings exit library (ExitMod) and
  SetDevModeExtraEntry exit_entry;  // its entry
  ModHandle iconv_library;       // the code-conversion (iconv) library and
  IconvOpenEntry iconv_open;     // its open,
  IconvEntry iconv;              // conversion
  IconvCloseEntry iconv_close;   // and close entries
  void* iconv_handles[kIconvHandles];  // the conversion handles opened
  ModHandle ebcdic_library;      // the host-code (EBCDIC) library and
  void* chk_ebcd;                // its check entry (ChkEbcd)
  void* cnv_asc_ebc;             // and its conversion entry
  ModHandle charinfo_library;    // the character information library and
  void* charinfo_entry;          // its entry
  uint8_t kana_shift[2];         // KANASHIFT: the shifted form and its offset
  uint8_t kana_mode;             // half-width kana: 0, 1 or 2 from KANASETTING
  // Page-layer state.
  int32_t page_state[2];         // the page layer's two state words, -1 from the open
  uint8_t ank_widths;            // 1: each font made sets the default single-byte widths
  uint8_t ignore_cancel;         // 1: the cancel of the abort dialog is not honoured
  uint8_t user_cancel;           // 1: the user cancelled in the abort dialog
  uint8_t not_default_printer;   // 1: a printer other than the default was chosen
  uint8_t win32_started;         // 1: the platform's API layer was started and must be ended
  uint8_t spooler_cancelled;     // the spooler cancelled the job (error 63)
  void* abort_dialog;            // the abort dialog, null none
  void* owner_window;            // the owner window of the dialogs
  int32_t origin_x;              // the origin's horizontal part (1/7200 inch)
  int32_t current_x;             // the horizontal print position (1/7200 inch)
  // Fonts: the device's scaling in percent (0: none), the page rotation
  // (0 none, 1 90, 2 180, 3 270 degrees), the font option byte (bits 1 and
  // 5 ask for scalable faces), and whether a substitute face was taken.
  uint8_t scale_x;
  uint8_t scale_y;
  uint8_t rotation;
  uint8_t font_opts;
  uint8_t face_substituted;
  // Drawing: the origin's vertical part (1/7200 inch), whether anything of
  // the media was drawn on the page, and the overlay drawing library with
  // its two entries, bound at the first figure that needs it.
  int32_t origin_y;
  uint8_t media_on_page;
  ModHandle overlay_library;
  void* ext_line;
  void* ext_rectangle;
  // Media: transparent bitmaps (switch and colour), the memory context of
  // bitmaps, the image conversion library (0 not tried, 1 bound, 2 none).
  uint8_t transparent_on;
  uint8_t transparent_rgb[3];
  uint8_t conversion_state;
  ModHandle conversion_library;
  void* convert_dpi;
  void* convert_resize;
  // The medium the dispatch's media load gave the device, drawn and
  // released by the next media calls (null: none loaded).
  struct MediaRecord* loaded_media;
  // The page cycle: the error of the printer window's creation, the origin
  // the printable area's offset was taken from (-1 none), the vertical
  // position, and the mark page control leaves on each page.
  uint32_t window_error;
  int32_t remembered_origin[2];
  int32_t current_y;
  uint8_t page_mark;
  // OLE objects: the request block and the object library with its entries.
  MemHandle ole_block;
  ModHandle ole_library;
  void* ole_entries[3];          // POleInit, POleDraw, POleExit
  // Character output: the run buffers (made with the device table), the
  // plane being drawn (1 the ordinary set, 2 to 4 the extra planes),
  // whether the field being measured mixes planes, the cached fonts to
  // drop at the next write after page control, the face the device-font
  // search or the last fallback settled on, and the complex-script
  // library with its seven entries.
  CharBuffers* char_buffers;
  uint8_t current_plane;
  uint8_t mixed_planes;
  uint8_t reset_pending;
  char fallback_face[32];
  ModHandle usp_library;
  void* usp_entries[kUspEntries];
  // The glyph library of web external characters and its entry, bound at
  // the first glyph asked for.
  ModHandle glyph_library;
  void* glyph_entry;
  // The field being written: the attribute sets of its single-byte and
  // double-byte characters, its font kind (1 OCR, 3 Gothic) and whether it
  // asks for Gothic faces.
  CharAttrSet ank_attr;
  CharAttrSet kanji_attr;
  uint8_t field_font_kind;
  uint8_t field_gothic;
  uint8_t colour_index;          // of the session's colour table
  // The identification printer library with its entries (null: not bound)
  // and the 48-byte work block of its open.
  struct ImdLibrary* imd;
  MemHandle imd_work;
  // The page metafiles of the job: the page-numbered names written and the
  // temporary metafiles made (null until the first).
  struct PageMetafileLog* metafile_log;
  // The merge route's reference context: a printer context of the
  // settings record the merged pages are recorded for.
  void* merge_dc;
  // Duplex sides page by page: bit 0 the previous page was printed in
  // duplex, bit 1 it went on the back side.
  uint8_t duplex_side;
  // Bar codes: the libraries' bindings and the command's state.
  BarDeviceState bars;
  // Form overlays: the loader, the plug-in and the libraries of printer
  // overlays with the memory of one read (null until the first overlay).
  struct OverlayDevice* overlays;
};

inline constexpr char kWinDevtblEyeCatcher[] = "DEVTBL";

// The paper size query of the page layer: a paper name in, its size in
// 1/7200 inch out.
struct PaperSizeQuery {
  const char* name;
  int32_t width;
  int32_t height;
};

// The Windows printer family of the device dispatch: the routines of this
// device by name; those of parts of the device not built yet are the quiet
// family's.
DeviceFamily& printer_family();

// The output description of a printer family by its model name.
int32_t set_printer_kind(const char* model, const PrinterSettings& settings, uint32_t options, StreamOutput& out);
// The feature word and line flag of the printer in use, from the colour
// and duplex the open found and the device class.
void printer_features(Ditbl* ditbl);

// The Windows printer device's settings and output description of the
// session.
inline PrinterSettings& settings_of(Ditbl* ditbl) { return ditbl->printer; }

}  // namespace formengine

using formengine::WinDevtbl;
using formengine::Ditbl;

extern "C" {
// Makes the device's work area and opens the printer in it; the device, or null with the code set.
WinDevtbl* zqfop_open(ZqErrCtx* ctx, Ditbl* ditbl);
// Opens the device: dialog, printer (or screen or identification printer), maps, brushes, code libraries; 0/-1.
int32_t zqfop020_open(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Opens the chosen, the information's or the default printer and reads its information; 0, or -1 with the code.
int32_t zqfop300_gtdev(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Makes the settings record (the dialog's, the caller's or the driver's) and its two working copies; 0 or -1.
int32_t zqfop302_edvmd(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Makes the printer's context from the settings record (and a page metafile when recording), its facts read; 0/-1.
int32_t zqfop040_schop(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Takes the screen's context for the device, its resolution in pixels per inch, and its facts; 0 or -1.
int32_t zqfop042_dspop(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Reads the printer's facts: raster caps, continuous form, resolution, colour, duplex, features; 0 or -1.
int32_t zqfop304_stprt(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// When images follow the screen's resolution, reads the screen's logical and real pixels per inch; 0 or -1.
int32_t zqfop355_getreso(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Loads iconv and opens the code type's conversion handles, with the character information library; 0 or -1.
int32_t zqfop330_code(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Loads the host-code library and binds its check and conversion for the code type; 0, 1 not needed, -1.
int32_t zqfop332_kcode(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// The record's code type changed: for the ASCII-based host codes (4, 5)
// without the host-code library, the conversion handles opened again.
int32_t zqfwr33C_chgiconv(Ditbl* ditbl, WinDevtbl* dev, uint8_t code);
// 1 when the printer information asks for stream output, else 0.
int32_t zqfop_chkstream(const PrintInfTbl* info);
// Sets the printer's kind and settings by the model named first in "PRTDEV"; 0.
int32_t zqfop_SetPrinterKind(PrintInfTbl* info, Ditbl* ditbl);
// Closes the device: merged sheet written, overlays ended, document ended, all released, preview run; 0/-1.
int32_t zqfcl_wincls(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// On the printer route, ends the document (retried) and marks it ended; 1, or 0 with the code set.
int32_t zqfwr393_enddoc(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Asks the driver for the printer's capability map into the device; 0, or -1 with the code set.
int32_t zqfop305_gtmap(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Shows the print dialog; its printer, settings and page ranges taken: 1 chosen, 0 cancelled, -1 failed.
int32_t zqfop393_DisplayPrintDialog(Ditbl* ditbl, WinDevtbl* dev);
// Size of the driver's paper `name` in 1/7200 inch: 1 found, 0 no such paper, its number when sizeless.
int32_t zqfwr_getpapersize(WinDevtbl* dev, const char* name, int32_t* width, int32_t* height);
// Carriage return: the current position back to the line's start; 0, or -1 when the job was cancelled.
int32_t zqfwr_cr(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Moves the current position to `n` (1/7200 inch) from the line's start; 0, or -1 when the job was cancelled.
int32_t zqfwr_hpa(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, int32_t n);
}
