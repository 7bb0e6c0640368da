// The PDF device (stream device type 15): its device table, the binding of
// the outside PDF library pair, the document's start, pages and close.
// Pages are written in PDF user space: points, the origin at the bottom
// left; the engine's top-down positions are turned with the page height.
#pragma once

#include <cstdint>

#include "forms/engine/pdf/pdf_library.h"
#include "forms/engine/streams/stream_device.h"

namespace formengine {

// The library entries, in their table order; the first two are the
// document start library's (module id 34), the others the drawing
// library's (35).
enum PdfEntry : int {
  kPdfInitF, kPdfInitFL,
  kPdfBpag, kPdfEpag, kPdfMoji, kPdfGogo, kPdfQFontInfo,
  kPdfDate, kPdfCmnt, kPdfSize, kPdfTitl, kPdfSbtt, kPdfAutr, kPdfBovp, kPdfEovp, kPdfDoov, kPdfYjov, kPdfLnes,
  kPdfArcl, kPdfCarc, kPdfEcll, kPdfCecl, kPdfRect, kPdfPlgn, kPdfEimg, kPdfFimg, kPdfBcde, kPdfMbcd, kPdfRead,
  kPdfBcdeGetFunc, kPdfBcdeQuery, kPdfVersion, kPdfArctocurve, kPdfPath, kPdfMoji2, kPdfQFontInfo2, kPdfQgogo,
  kPdfOlol, kPdfDdxy, kPdfFimm, kPdfV80kab, kPdf20cai, kPdfEancvsadj, kPdfLink, kPdfMbcdQuery, kPdfQFontInfo3,
  kPdfQRQR, kPdfEntryCount
};
extern const char* const kPdfEntryNames[kPdfEntryCount];

// Device flag bits.
inline constexpr uint32_t kPdfPageOpen = 0x02;

// Sizes of the device-table block's parts.
inline constexpr uint32_t kPdfTableSize = 2400;
inline constexpr uint32_t kPdfOverlayControl = 21080;
inline constexpr uint32_t kPdfWorkBuffer = 65535;
inline constexpr uint32_t kPdfMediaArea = 3144;
inline constexpr uint32_t kPdfFontEntrySize = 12416;

// One font entry of the font table (12,416 bytes).
struct PdfFont {
  int32_t number;
  char name[kPdfFaceName];
  char alt_name[kPdfFaceName];
  uint8_t width_kind;           // 1: 256 single-byte widths, 2: by code ranges
  uint8_t proportional;
  uint8_t style;                // 0x01 bold, 0x02 italic
  uint8_t vertical;
  int32_t descent;
  int32_t height;
  int32_t widths[256];
  int32_t range_values;
  int32_t ranges[kPdfRangeValues];
  int32_t default_width;
  int32_t* side_ranges;         // the second and third font information forms
  uint8_t reserved[kPdfFontEntrySize - 4 - 2 * kPdfFaceName - 4 - 8 - 1024 - 4 - 4 * kPdfRangeValues - 4 - 8];
};
static_assert(sizeof(PdfFont) == kPdfFontEntrySize);

// The roles of the default faces.
enum PdfFaceRole : int { kFaceHalfMincho, kFaceFullMincho, kFaceHalfGothic, kFaceFullGothic, kFaceVertical = 4,
                         kFaceVerticalExtendedGothic = 8, kFaceRoles = 9 };

struct PdfDevtbl {
  Devtbl stream;                // eye-catcher "DEVTBL", block, session, position and origin
  // The character-code conversion (iconv library, its entries and handles)
  // and the host-code library.
  ModHandle code_library;
  void* code_entries[3];
  void* conversions[14];
  ModHandle host_library;
  void* host_entries[2];
  // The PDF libraries and their entries.
  ModHandle libraries[2];
  void* entries[kPdfEntryCount];
  void (*lock)();
  void (*unlock)();
  char document[kStreamPath];   // the output file
  const char* start;            // the stream environment file
  alignas(8) uint8_t context[kPdfContextSize];
  double page_width;            // hundredths of a point, divided by the scale
  double page_height;
  double page_origin[2];        // points, divided by the scale
  double page_scale[2];
  uint32_t flags;               // kPdfPageOpen
  uint32_t finished_pages;
  uint8_t delete_document;      // 1: the close deletes what it wrote
  uint8_t text_entry;           // kPdfMoji2 or kPdfMoji
  MemHandle media_handle;       // of the media block "STMVDI" (stream.media)
  PdfFont* fonts;
  uint32_t font_count;
  MemHandle font_handle;
  int32_t* side_table;
  MemHandle side_handle;
  int32_t faces[kFaceRoles];
  // The font entries chosen for the write: half-width, full-width.
  int32_t chosen[2];
  uint8_t chosen_vertical[2];
  void* overlays;               // the overlay table's memory handle
  uint32_t overlay_capacity;
  uint32_t overlay_count;
  int32_t overlay_current;
  double overlay_size[2];       // of the current overlay, points
  uint8_t* barcode_buffer;
  uint8_t barcode_modes[3];
  // The other parts of the block.
  uint8_t* overlay_control;     // "OVLCTL"
  uint8_t* work;
  char* font_names[2];          // half-width and full-width faces a write names
  uint8_t* work2;
  uint8_t* buffer32k;
  uint8_t* buffer128;
  uint8_t* buffer288;
  MemHandle barcode_handle;     // of `barcode_buffer`
};
static_assert(sizeof(PdfDevtbl) <= kPdfTableSize);

extern "C" {
// Prepares the PDF output description (its lead bytes and the library version's capabilities).
void zqpdf_prepare(ZqErrCtx* ctx, Ditbl* ditbl);
// Opens the PDF device: its work area with the libraries bound and the document started, or null.
PdfDevtbl* zqpdf_open(ZqErrCtx* ctx, Ditbl* ditbl);
// Ends the open page of the document.
int32_t zqpdf_pgset(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device);
// Begins a page of the document at the page's size and scale.
int32_t zqpdf_pgstr(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device);
// Starts the page when none is open: its overlay registered, the page begun, the overlay placed.
int32_t zqpdf_pgctl(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device);
// Ends the document and frees the device; the result is the document's write.
int32_t zqpdf_close(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device);
}

// The capabilities the library's version adds to the output description;
// false when calls need not be serialised any longer (6010 on).
bool zqpdf_version_caps(StreamOutput& out, uint32_t version);
// Binds the version entry's answer (0 without the entry) and installs the
// lock routines.
uint32_t zqpdf_apply_version(Ditbl* ditbl, PdfDevtbl* device);
// Installs the serialising lock routines.
void zqpdf_serialise(PdfDevtbl* device);

// Loads the library of a module id; a failure is `code` with the system's
// error.
ModHandle pdf_load_module(ZqErrCtx* ctx, Ditbl* ditbl, int32_t id, uint32_t code, const char* routine);
// Loads and binds the two libraries.
int32_t zqpdf_LoadPdf(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device);
// Unloads the libraries and forgets their entries.
void zqpdf_FreePdf(PdfDevtbl* device);

// A library call's failure: the status by value (-4 "18", -3 "21", else
// "9M") with `detail`, the entry's name as callee.
int32_t pdf_call_failure(ZqErrCtx* ctx, int32_t result, uint32_t detail, const char* source, int32_t line,
                         const char* routine, PdfEntry entry);

// Runs a library call between the device's lock and unlock routines.
template <typename Call> auto pdf_locked(PdfDevtbl* device, Call call) {
  device->lock();
  auto result = call();
  device->unlock();
  return result;
}

// The document start (initF or initFL) into the cleared context.
int32_t zqpdf_StartPdf(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device);
// The trial document of the open.
int32_t zqpdf_ChkOutPdf(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device);

// Frees the font table, the media work area and the device-table block.
void zqpdf_release(PdfDevtbl* device);

// The page's size and scale from DITBL (hundredths of a point).
struct PdfPageGeometry {
  double width;
  double height;
  double scale[2];
  double origin[2];             // points
};
// The page's size, scale and origin from DITBL.
PdfPageGeometry zqpdf_page_geometry(const Ditbl* ditbl);
// The portrait sides of a paper code (false: not a known code).
bool zqpdf_paper_sides(uint16_t code, uint32_t* width, uint32_t* height);

// The device family that answers the PDF device's routines.
DeviceFamily& pdf_family();

}  // namespace formengine
