// Area bar codes on the PDF device: the area bar code command of the
// session's command stream (a 44-byte head, then the data) drawn by the
// library's bar code entries. Positions are in points, Y up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/engine/pdf/pdf_device.h"

namespace formengine {

inline constexpr uint32_t kBarHeadSize = 44;
inline constexpr uint32_t kBarBufferSize = 65536;

// Attribute flags.
inline constexpr uint32_t kBarLibrarySizes = 0x0001;
inline constexpr uint32_t kBarQuietZones = 0x0002;
inline constexpr uint32_t kBarFlag0004 = 0x0004;
inline constexpr uint32_t kBarText = 0x0020;
inline constexpr uint32_t kBarStartStop = 0x0040;
inline constexpr uint32_t kBarAlways = 0x0200;

// The library's bar code attributes (72 bytes).
struct Meta2PdfBarAttr {
  uint32_t flags;
  int32_t rotation;         // degrees: 0, 90, 180, 270
  double bar_size;          // points
  double gap;               // quiet zone or gap, points
  int32_t mode;             // error correction level or mode
  int32_t reserved1;
  double text_size;         // points
  double ratio;             // narrow to wide
  double postal_height;     // points
  uint8_t reserved2[16];
};
static_assert(sizeof(Meta2PdfBarAttr) == 72);

// The extended attributes of a symbol with an add-on (160 bytes): flag 1,
// the main symbol's and the add-on's attributes, and how many of the
// data's bytes at its end are the add-on's.
struct Meta2PdfBarAttrEx {
  int32_t flag;
  int32_t reserved1;
  Meta2PdfBarAttr main;
  Meta2PdfBarAttr add_on;
  int32_t add_on_length;
  int32_t reserved2;
};
static_assert(sizeof(Meta2PdfBarAttrEx) == 160);

extern "C" {
using Meta2PdfBcdeGetFunc = uint32_t (*)();
// The box asked for as two corners, first its top left; the query answers
// the box the symbol takes as its lower left (first) and upper right
// (second) corners.
using Meta2PdfBcdeQuery = int32_t (*)(void* context, Meta2PdfPosition* first, Meta2PdfPosition* second,
                                      uint32_t type, const uint8_t* data, int32_t length, const Meta2PdfBarAttr* attr);
using Meta2PdfMbcdQuery = int32_t (*)(void* context, Meta2PdfPosition* first, Meta2PdfPosition* second,
                                      uint32_t type, const uint8_t* data, int32_t length,
                                      const Meta2PdfBarAttrEx* attr);
using Meta2PdfBcde = int32_t (*)(void* context, const Meta2PdfPosition* first, const Meta2PdfPosition* second,
                                 uint32_t type, const uint8_t* data, int32_t length, const Meta2PdfBarAttr* attr);
using Meta2PdfMbcd = int32_t (*)(void* context, const Meta2PdfPosition* first, const Meta2PdfPosition* second,
                                 uint32_t type, const uint8_t* data, int32_t length, const Meta2PdfBarAttrEx* attr);
// Modes: non-printing quiet zones, Code 128's application identifier
// handling, the customer bar adjustment (a mode, or four pairs of minus
// and plus values) and split QR Code symbols.
using Meta2PdfV80kab = int32_t (*)(void* context, int32_t on);
using Meta2Pdf20cai = int32_t (*)(void* context, int32_t on);
using Meta2PdfEancvsadj = int32_t (*)(void* context, int32_t mode, const int32_t adjust[8]);
using Meta2PdfQRQR = int32_t (*)(void* context, int32_t part, int32_t last);
}

// A symbol prepared for the library.
struct PdfBarSymbol {
  uint8_t kind;
  uint32_t type;
  const uint8_t* head;
  uint8_t* data;            // in the device's bar code buffer
  uint32_t length;
  uint32_t add_on_length;   // > 0: drawn with the add-on entry
  Meta2PdfBarAttr attr;
};

// The type bit of a symbol kind (0: none), with QR Code drawn as PDF417
// when `qr_as_pdf417`.
uint32_t pdf_bar_type(uint8_t kind, bool qr_as_pdf417);
// Error correction level of a QR Code kind's percentage (head byte 20).
int32_t pdf_qr_level(uint8_t kind, uint8_t percent);
// A symbol's box on the page: the two corners the library draws it between.
struct PdfBarBox {
  Meta2PdfPosition p1, p2;
};
// The symbol's box from the field's top left (x0, y0) and size (w, h),
// after the query's lower left `q1` and upper right `q2` corners (ignored
// without a query).
PdfBarBox pdf_bar_box(uint32_t type, uint8_t direction, uint32_t flags, double x0, double y0, double w, double h,
                      const Meta2PdfPosition& q1, const Meta2PdfPosition& q2);
// Whether the symbol's size is asked before it is drawn.
bool pdf_bar_queried(uint32_t type, uint32_t flags);

// The steps of the drawing; each 0 or -1 with the status set.
int32_t zqpdf071_BcdChk(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, PdfBarSymbol* symbol);
// The data of a bar code command into the device's bar code buffer (none for the types without data).
int32_t zqpdf072_BcdData(ZqErrCtx* ctx, PdfDevtbl* device, const uint8_t* data, uint32_t left, PdfBarSymbol* symbol);
// The bar code's attributes (rotation, text, options) from its command's head.
int32_t zqpdf073_BcdAttr(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, PdfBarSymbol* symbol);
// Checks with the newer library that the symbol's data can be printed (nothing with the older one).
int32_t zqpdf075_BcdChkNonPrt(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const PdfBarSymbol& symbol);
// Splits a QR code into its parts when the output and the job ask for it.
int32_t zqpdf_BcdQrParts(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const PdfBarSymbol& symbol);
// Sets the newer library's mode for a symbol of kind 9 (code 128) or 10.
int32_t zqpdf076_BcdModeChg(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const PdfBarSymbol& symbol);
// The bar code's area on the page from the device's position and the command's size.
int32_t zqpdf074_BcdArea(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const PdfBarSymbol& symbol, PdfBarBox* box);

// The entry of a bar code library call and the details of its failures.
struct PdfBarDetails {
  PdfEntry entry;
  uint32_t io, memory, data, other;   // data 0: -2 counts as other
};
// A failed bar code library call: the status by the value (-4 "18", -3
// "21", -2 "47" where the call has it, else "9M") with the call's details;
// always -1.
int32_t pdf_bar_failure(ZqErrCtx* ctx, const PdfBarDetails& details, int32_t result, const char* routine);
// A bar code failure of the device itself.
int32_t pdf_bar_status(ZqErrCtx* ctx, uint32_t code, const char* routine, const char* callee, uint32_t value = 0);
// Whether the library is the newer one (its bar codes 219 and 220, modes).
bool pdf_newer_library(const Ditbl* ditbl);
// Frees the bar code buffer.
void zqpdf_FreeBarcode(PdfDevtbl* device);

extern "C" {
// Draws an area bar code command on the PDF page.
int32_t zqpdf070_wrrbcd(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const uint8_t* command, uint32_t length);
}

}  // namespace formengine
