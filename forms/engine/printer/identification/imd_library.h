// The identification printer library (module id 28): its sixteen entries,
// bound by name, the device routines that drive a printer through it (open,
// the page cycle with its page output control, sheet insert and eject,
// print and feed, identification and mail-code output, the identification
// and bar-code reads, close) and the requests the reads fill.
#pragma once

#include <cstdint>

#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

// The entries in their binding order.
enum ImdEntry : int {
  kImppOpen, kImppClose, kImppWriteId, kImppWriteBar, kImppReadId, kImppReadBar, kImppMailCode, kImppMailLoc,
  kImppCsfIn, kImppCsfOut, kImppOcr, kImppPoc, kImppStartPrint, kImppPrint, kImppGetError, kImppRetry,
  kImdEntryCount
};
extern const char* const kImdEntryNames[kImdEntryCount];

// The entries' shapes; every result is 16-bit, 0 success.
using ImppOpen = uint16_t (*)(int32_t zero, void** dc, const char* printer, const void* request, int32_t one);
using ImppPlain = uint16_t (*)(void* dc);
using ImppMode = uint16_t (*)(void* dc, int32_t mode);         // Impp_Csf_in, Impp_Csf_out, Impp_Retry
using ImppPrint = uint16_t (*)(void* dc, int32_t feed);        // feed in 1/1440 inch, 0 prints
using ImppPoc = uint16_t (*)(void* dc, const uint16_t* record);
using ImppWriteId = uint16_t (*)(void* dc, uint16_t word, const uint8_t* data);
using ImppMailLoc = uint16_t (*)(void* dc, int16_t x, int16_t y);
using ImppMailCode = uint16_t (*)(void* dc, int32_t kind, const char* text);
using ImppReadId = uint16_t (*)(void* dc, int32_t option, uint8_t* buffer);
using ImppReadBar = uint16_t (*)(void* dc, int32_t mode, int32_t kind, int32_t height, int32_t column, int32_t zero,
                                 uint8_t* buffer);
using ImppGetError = uint16_t (*)(void* dc);                    // the detailed error, 0 none
using ImppRetry = ImppMode;

inline constexpr uint16_t kImdCheckError = 256;   // the detailed error is the library's to tell
inline constexpr uint8_t kImdStatusDevice = 0x20;
inline constexpr uint8_t kImdStatusRead = 0x10;
inline constexpr uint8_t kImdOpenedBit = 0x01;    // of PRINF's IMD byte
inline constexpr uint32_t kIdBuffer = 16;
inline constexpr uint32_t kBarBuffer = 40;

inline constexpr int kPocWords = 17;

struct ImdLibrary {
  MemHandle handle;
  ModHandle module;
  void* entries[kImdEntryCount];
  // The page output control record `Impp_Poc` gets, and the position
  // (1/7200 inch) the printer has printed or fed to on this page.
  uint16_t poc[kPocWords];
  int32_t last_printed;
};

// The library statuses a routine has codes for (0: none of its own).
struct ImdCodes {
  uint32_t status1;
  uint32_t status2;
  uint32_t status8;
  bool detail256;        // 256: the library's detailed error gives the code
};

// A failed library call of a page routine: the code of its status (a
// status without one keeps an earlier code, else "86" 0x02BC), the status
// as the error value, the device error flag and a call trace; -1.
int32_t imd_failed(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, uint16_t status, const ImdCodes& codes,
                   const char* routine, const char* entry, int32_t line);
// Whether the session prints through the library (an identification
// printer whose library is open).
bool imd_device(const Ditbl* ditbl, const WinDevtbl* dev);
// Sheet-feeder mode: cut sheets from the feeder.
bool imd_sheet_feeder(const Ditbl* ditbl);

// The identification read request: the length and the identification the
// read gives back; `option` is the form's identification option.
struct IdReadRequest {
  uint16_t length;
  uint8_t option;
  uint8_t spare;
  uint8_t data[kIdBuffer];
};

// The bar-code read request: the field's place (1/7200 inch), the kind and
// flags, and the length and data the read gives back.
struct BarReadRequest {
  int32_t column;
  int32_t line;
  int32_t height;        // field height + 720
  uint8_t kind;
  uint8_t flags;
  uint16_t length;
  uint8_t data[kBarBuffer];
};

// The library's kind code of a bar-code read.
int32_t imd_bar_kind(uint8_t kind, uint8_t flags);
// The identification bytes a buffer holds: its length byte less the byte
// itself, kept within the buffer and `room`.
uint32_t imd_id_length(const uint8_t* buffer, uint32_t room);
// The bar-code bytes a buffer holds from byte 2: its length byte less the
// two head bytes, kept within the buffer and `room`.
uint32_t imd_bar_length(const uint8_t* buffer, uint32_t room);

template <typename Entry>
// A bound entry of the identification library, typed as the caller names it.
Entry imd_entry(const WinDevtbl* dev, ImdEntry entry) {
  return reinterpret_cast<Entry>(dev->imd->entries[entry]);
}

// Unloads the library and frees its blocks (nothing when not bound).
void imd_unbind(WinDevtbl* dev);

}  // namespace formengine

extern "C" {
// Loads the identification library and binds its entries into a block of the device; 0, or -1 with the code.
int32_t zqfop351_imdld(ZqErrCtx* ctx, formengine::WinDevtbl* dev);
// Opens the printer through the library: its device context, a work block, the printer's facts; 0 or -1.
int32_t zqfop041_imdop(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
// Sheet insert: the library's on an identification printer, else only the cancel check; 0 or -1.
int32_t zqfwr033_csins(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
// Sheet eject: the library's on an identification printer, else only the cancel check; 0 or -1.
int32_t zqfwr034_csejc(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
// Print: the library's on an identification printer, else only the cancel check; 0 or -1.
int32_t zqfwr035_print(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
// Inserts a sheet (a pending blank one ejected and another inserted first) and starts its page; 0 or -1.
int32_t zqfwr043_imcsins(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
// Ejects the inserted sheet, when one is in; 0 or -1.
int32_t zqfwr044_imcsejc(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
// Feeds to the current line (2/15 inch above it without a vertical offset), prints, renews the fonts; 0 or -1.
int32_t zqfwr045_imprint(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
// Feeds to the read request's line before a bar-code read.
int32_t zqfwr056_devprt(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                        const formengine::BarReadRequest* request);
// Feeds a sheet in (mode by the insert option and paper source 3) and marks one inserted; 0 or -1.
int32_t zqfwr053_imins(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
// Feeds the inserted sheet out (to bin 3 when asked) unless the device failed before; 0 or -1.
int32_t zqfwr054_imejc(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
// Starts a sheet's page: origin, mapping, default font, overlay entry and background overlay; 0 or -1.
int32_t zqfwr050_iminscom(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
// Page control: a pending print start sent, the page output control sent when changed, a sheet fed in; 0 or -1.
int32_t zqfwr041_impgctl(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
// Page set: the sheet ejected in sheet-feeder mode, the fonts freed, messages served; 0 or -1.
int32_t zqfwr042_impgset(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
// 1 when a word of the page output control record changed, else 0.
int32_t zqfwr_ImdPocSet(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
// Sets the code of the library's detailed error (by its table of ranges) and traces it; nothing without one.
void zqfwr095_imderr(ZqErrCtx* ctx, formengine::WinDevtbl* dev);
// Writes the identification item (16-bit word, then the data from byte 3)
// when the library is open; 0 also when it is not.
int32_t zqfwr048_wrid(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev, const uint8_t* command,
                      uint32_t length);
// Writes the mail-code item (flags, kind, 16-bit x and y in 1/7200 inch,
// the text from byte 6) at its place when the library is open.
int32_t zqfwr046_post(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev, const uint8_t* item,
                      uint32_t length);
// Reads the inserted sheet's identification into `request`; 0 (also with no sheet in), or -1.
int32_t zqfrd040_idrd(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                      formengine::IdReadRequest* request);
// Feeds to the request's line and reads the bar code there into `request`; 0 (also with no library), or -1.
int32_t zqfrd041_bcdrd(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                       formengine::BarReadRequest* request);
// Closes the printer: the sheet started (or the failed one retried), the library closed and unloaded; 0/-1.
int32_t zqfcl302_imdcls(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev);
}
