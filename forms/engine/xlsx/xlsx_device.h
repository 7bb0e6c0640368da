// The XLSX device (stream device type 20): a print job becomes a book of
// the outside XLSX library, a sheet per page, each field write a cell
// string with its format, ruled lines, boxes and shading drawing calls.
// Positions reach the library in 1/1440 inch (engine units divided by 5).
#pragma once

#include <cstdint>

#include "forms/engine/characters/char_ctl_table.h"
#include "forms/engine/pdf/pdf_drawing.h"
#include "forms/engine/streams/stream_device.h"
#include "forms/engine/xlsx/xlsx_library.h"

namespace formengine {

// The library's entries, in the order they are bound.
enum XlsxEntry : int {
  kXlsxInitFL, kXlsxPart, kXlsxCell, kXlsxBsht, kXlsxEsht, kXlsxMojix, kXlsxGogo, kXlsxVersion, kXlsxLnesx,
  kXlsxRectx, kXlsxLink, kXlsxEntryCount
};
extern const char* const kXlsxEntryNames[kXlsxEntryCount];

using XlsxInitFL = int32_t (*)(uint8_t* ctx, int32_t code_kind, const char* env);
using XlsxCellCall = int32_t (*)(uint8_t* ctx, const uint8_t* data, int32_t length);
using XlsxBsht = int32_t (*)(uint8_t* ctx, const uint8_t* sheet);
using XlsxEsht = int32_t (*)(uint8_t* ctx);
using XlsxPart = int32_t (*)(uint8_t* ctx, const uint8_t* partition);
using XlsxMojix = int32_t (*)(uint8_t* ctx, const XlsxCellFormat* format, double x, double y, const XlsxString* text);
using XlsxLnesx = int32_t (*)(uint8_t* ctx, const uint8_t* line, int32_t count, const double* points);
using XlsxRectx = int32_t (*)(uint8_t* ctx, const uint8_t* line, const uint8_t* fill, const double* first,
                              const double* second);
using XlsxGogo = int32_t (*)(uint8_t* ctx, const char* file);

inline constexpr uint32_t kXlsxContextSize = 68;
inline constexpr uint32_t kXlsxFontNameSize = 128;
inline constexpr uint32_t kXlsxTextSize = 32768;
inline constexpr uint32_t kXlsxSheetStartSize = 52;
inline constexpr uint32_t kXlsxPartitionSize = 28;
inline constexpr uint32_t kXlsxLineAttrSize = 32;
inline constexpr uint32_t kXlsxFillAttrSize = 64;
inline constexpr int32_t kXlsxBookId = 42;       // STREAM "XLSX"
inline constexpr int32_t kXlsxBookIdP = 43;      // STREAM "XLSX-P"

// What the device takes from a field write (the record of "zqxlsx_write";
// the run itself is the character control table's current run).
struct XlsxTextClass {
  uint32_t size;              // 1/10 point
  uint8_t emphasis;           // bit 0 italic, bit 1 bold
  uint8_t vertical;           // 1: written vertically
  uint8_t spare[2];
};
struct XlsxFieldItem {
  uint8_t item_class;
  uint8_t subkind;
  uint8_t option;             // bit 0: cell kind 2
  uint8_t pad;                // the pad character
  uint16_t edit_flags;
  uint16_t edit_options;
  uint16_t colour_word;       // bit 15: a colour of its own, its index below
  uint16_t format_word;
  uint8_t trailing_option;
  uint8_t name_length;
  uint8_t edit_length;
  uint8_t spare;
  char name[256];
  char edit[256];
};
struct XlsxTextField {
  uint8_t format_flags;       // bit 1: rebuild the cell format
  uint8_t class_word;         // 2: the single-byte class, else the double-byte one
  uint8_t align_flags;
  uint8_t align_mode;
  uint8_t rotation;           // page rotation 0 to 3
  uint8_t ocr;                // 1: the OCR font
  uint8_t gothic;             // 1: Gothic asked for
  uint8_t decoration;         // bits 0-1 underline, 2-3 strike-through
  uint8_t colour;             // colour index
  uint8_t spare[3];
  XlsxTextClass half;
  XlsxTextClass full;
  uint32_t frame[3];          // the run's cell-frame values
  int32_t inner_width;
  XlsxFieldItem item;
  const uint8_t* edit_strings[2];  // the device's first and second edit strings
  uint32_t edit_lengths[2];
};

// The partition information of the engine (its first three words).
struct XlsxPartitionInfo {
  int32_t position;
  int32_t start;              // -1: none
  int32_t height;
};

struct XlsxDevtbl {
  Devtbl stream;              // eye-catcher "DEVTBL", block, session, position
  ModHandle library;
  void* entries[kXlsxEntryCount];
  char env[kStreamPath];      // STREAMENV
  char file[kStreamPath];     // STREAMFILE
  alignas(8) uint8_t context[72];
  uint8_t sheet_open;
  uint8_t kind_p;             // STREAM "XLSX-P"
  uint8_t takes_cells;        // the book takes cell information
  uint8_t discard;            // the device's discard bit
  int32_t completed_sheets;
  XlsxCellFormat cell_format;
  uint8_t font_name[kXlsxFontNameSize];
  uint8_t text[kXlsxTextSize];
  XlsxPartitionInfo partition;
  uint8_t format_flags;
  uint8_t rotation;
  uint8_t align_flags;
};

extern "C" {
// Opens the XLSX device: its work area with the library loaded and the book started, or null.
XlsxDevtbl* zqxlsx_open(ZqErrCtx* ctx, Ditbl* ditbl);
// Ends the book and frees the device.
int32_t zqxlsx_close(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device);
// Ends the book discarded and frees the device (the close of a failed open).
void zqxlsx_AbortClose(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device);
// Sets the cell grid and starts the page's sheet.
int32_t zqxlsx_pgctl(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device);
// Ends the page's sheet, when one is open.
int32_t zqxlsx_pgset(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device);
// Writes the table's current run as a cell of text.
int32_t zqxlsx_write(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device, const CharCtlTbl* table,
                     const XlsxTextField& field);
// Draws a ruled line on the sheet.
int32_t zqxlsx_ksn(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device, const PdfLineRequest* line);
// Draws a box on the sheet.
int32_t zqxlsx_box(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device, const PdfBoxRequest* box);
// Gives the library the partition the following cells belong to.
int32_t zqxlsx_SetPartition(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device, const XlsxPartitionInfo& info);
}

// The operations whose library results map to statuses of their own.
enum class XlsxOp : uint8_t { kEndXlsx, kStartXlsx, kSetCell, kShtStr, kPgset, kSetPartition, kOutString,
                              kOutLin, kOutRect };
// Sets the status of a library result for `op` (the result as the second
// detail, the entry named in the trace line). Always -1.
int32_t xlsx_failure(ZqErrCtx* ctx, XlsxOp op, int32_t result, XlsxEntry entry, const char* source, int32_t line);
// The result code a library result maps to for `op`.
uint32_t xlsx_result_code(XlsxOp op, int32_t result);

// Loads the library of the STREAM kind and binds the eleven entries.
int32_t zqxlsx_LoadXlsx(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device);
// Unloads the library and forgets its entries.
void zqxlsx_FreeXlsx(XlsxDevtbl* device);
// A library call through its bound entry.
template <typename Entry>
Entry xlsx_entry(const XlsxDevtbl* device, XlsxEntry entry) {
  return reinterpret_cast<Entry>(device->entries[entry]);
}

// The cell format of a write (rebuilt when the format flags ask for it).
void zqxlsx_CellFormat(Ditbl* ditbl, XlsxDevtbl* device, const XlsxTextField& field);
// The text of a write: false when it does not fit the text buffer.
bool zqxlsx_Text(const Ditbl* ditbl, const CharCtlTbl* table, XlsxDevtbl* device, uint32_t* length);

// The red, green, blue, 0 of a colour index of the session's table.
void xlsx_colour(const Ditbl* ditbl, uint32_t index, uint8_t* rgb0);

// The device family that answers the XLSX device's routines.
DeviceFamily& xlsx_family(DeviceFamily& next);

}  // namespace formengine
