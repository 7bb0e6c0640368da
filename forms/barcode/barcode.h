// barsymbols: draws bar code symbols on a device context and measures them.
// This header is the library's contract with its callers: the records they
// pass, the type codes, the option flags, the error codes and the entries.
//
// A device context is the drawing layer's platform::gdi::DeviceContext.
// Rectangles come in the caller's logical units; every length inside a linear
// option record is in device units (pixels of the device).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::gdi {
class DeviceContext;
}

namespace barsymbols {

using Hdc = platform::gdi::DeviceContext*;

// Symbologies of the linear entries (one per call).
enum BarCodeType : uint32_t {
  kTypeEan1 = 0x1,  // EAN-13 or EAN-8 by data length; 0x1-0x8 handled alike
  kTypeEan2 = 0x2,
  kTypeEan8 = 0x4,
  kTypeEan13 = 0x8,
  kTypeNw7 = 0x10,  // Codabar
  kTypeCode39 = 0x20,
  kTypeCode128 = 0x80,
  kTypeItf = 0x100,
  kTypeIndustrial2of5 = 0x200,
  kTypeItf14 = 0x1000,
  kTypeItf16 = 0x2000,
  kTypeItf6 = 0x4000,
  kTypeUpcA = 0x10000,
  kTypeUpcE = 0x40000,
  kTypeCode39DataIdStrict = 0x100000,
  kTypeCode39DataIdLenient = 0x200000,
  kTypeGs1_128 = 0x1000000,
  kTypeGs1_128Payment = 0x2000000,
  kTypeAddOn = 0x800000F,  // EAN/UPC add-on of 2 or 5 digits: drawn, not measured
};
constexpr uint32_t kPublicTypes = 0x33573BF;

// Written through the error argument.
enum BarCodeError : uint16_t {
  kErrNone = 0,
  kErrMemory = 1,
  kErrMaxiMemoryDc = 2,
  kErrMaxiDrawing = 3,
  kErrStockBrush = 4,
  kErrStockPen = 5,
  kErr2DParameter = 16,  // also: a device context or bitmap cannot be created
  kErrLayout = 17,       // the symbol does not fit or cannot be laid out
  kErrMatrixTooSmall = 19,
  kErrParameter = 256,
  kErrLength = 257,
  kErrCharacter = 258,
  kErrCheckCharacter = 259,
  kErrPaymentPrefix = 260,
  kErrPostalTooSmall = 512,
  kErrPostalRange = 513,
};

// Option flags of BarCodeOptions.flags.
enum BarCodeFlag : uint32_t {
  kFlagMeasureOnly = 1u << 0,
  kFlagGapInPattern = 1u << 1,      // Code 39, NW-7
  kFlagFillRectangles = 1u << 2,    // rectangles and brushes instead of lines and pens
  kFlagQuietZonesCount = 1u << 6,   // with bit 25
  kFlagGs1LegacyTable = 1u << 8,
  kFlagOffscreen = 1u << 9,
  kFlagCorrections = 1u << 10,      // second generation
  kFlagHideCheck = 1u << 12,
  kFlagGs1NoParentheses = 1u << 13,
  kFlagExtension = 1u << 14,        // bearer-bar width given
  kFlagTextGap = 1u << 15,
  kFlagAltGlyphs = 1u << 16,        // backslash and tilde shown as yen and overline
  kFlagAddStartStop = 1u << 17,
  kFlagAddCheck = 1u << 18,
  kFlagVerifyCheck = 1u << 19,
  kFlagKeepTextSize = 1u << 20,
  kFlagCheckPlace = 1u << 21,
  kFlagEanLeadingDigit = 1u << 22,
  kFlagNoText = 1u << 23,
  kFlagBarsOnly = 1u << 25,         // rectangle is the bars; quiet zones outside
  kFlagRotation = 1u << 26,
  kFlagAtOrigin = 1u << 27,
  kFlagBarHeight = 1u << 28,
  kFlagElementRatio = 1u << 29,
  kFlagCharacterGap = 1u << 30,
  kFlagModuleWidth = 1u << 31,
};

struct BarCodeRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
static_assert(sizeof(BarCodeRect) == 16);

// Options of the linear entries, read and written back. Lengths in device units.
struct BarCodeOptions {
  uint32_t flags;
  int32_t module_width;       // narrowest element; bit 31; at least 1
  int32_t character_gap;      // Code 39 and NW-7; bit 30; at least 1
  int32_t rotation;           // degrees clockwise; bit 26; reduced to 0/90/180/270
  int32_t reserved1;
  int32_t extension;          // bearer-bar width of the ITF family; bit 14
  uint16_t element_ratio;     // high byte narrow, low byte wide multiplier; bit 29
  uint16_t reserved2;
  int32_t bar_height;         // bit 28; at least 0
};
static_assert(sizeof(BarCodeOptions) == 32);
static_assert(offsetof(BarCodeOptions, element_ratio) == 24);
static_assert(offsetof(BarCodeOptions, bar_height) == 28);

// Options of the second-generation linear entries.
struct BarCodeOptions2 {
  BarCodeOptions options;  // bar height copied in and out whatever bit 28 says
  uint32_t correction_mode;  // bit 10: bit 31 table, else bit 0 (-1/+1), else bit 1 (-2/+2)
  int16_t bar_corrections[4];    // added to bars of 1-4 modules
  uint8_t reserved1[24];
  int16_t space_corrections[4];  // added to spaces of 1-4 modules
  uint8_t reserved2[24];
  uint16_t correction_base;
  uint8_t reserved3[10];
};
static_assert(sizeof(BarCodeOptions2) == 112);
static_assert(offsetof(BarCodeOptions2, correction_mode) == 32);
static_assert(offsetof(BarCodeOptions2, space_corrections) == 68);
static_assert(offsetof(BarCodeOptions2, correction_base) == 100);

// Options of the postal (POSTNET) and mark (FIM) entries: word 0 flags,
// words 1-4 values.
struct PostalOptions {
  uint32_t words[5];
};
static_assert(sizeof(PostalOptions) == 20);

// One data item of a two-dimensional request. Holds a pointer: native width.
struct TwoDCodeItem {
  uint32_t mode;  // explicit form: 1 numeric, 2 alphanumeric, 3 kanji, 4 byte; 0 automatic
  int32_t length;
  const uint8_t* data;
};

enum TwoDCodeFlag : uint32_t {
  k2DFlagVersion = 1u << 31,
  k2DFlagErrorCorrection = 1u << 30,
  k2DFlagStructuredAppend = 1u << 29,
  k2DFlagModuleSize = 1u << 28,
  k2DFlagRotation = 1u << 27,
  k2DFlagNoQuietZone = 1u << 26,
};

struct TwoDCodeOptions {
  uint32_t flags;
  int32_t version;           // kind 1: 1-14; kind 2: 1-40; kind 4: 1-4
  int32_t error_correction;  // percent: 7, 15, 25, 30 (kind 4: 0, 7, 15, 25)
  int32_t module_width;      // logical units
  int32_t module_height;
  int32_t rotation;          // 0, 90, 180, 270
  int32_t append_position;   // 1..total, or -1..-4
  int32_t append_total;      // 2..16
};
static_assert(sizeof(TwoDCodeOptions) == 32);

// Options of FMultiBarCodeDraw: a main symbol and its add-on in one
// rectangle. Read and written back.
enum MultiBarCodeFlag : uint32_t {
  kMultiGapGiven = 1u << 4,        // either bit: the gap field is given
  kMultiGapGivenToo = 1u << 24,
  kMultiAtOrigin = 1u << 27,       // place at the rectangle's origin instead of centring
};
struct MultiBarCodeOptions {
  uint32_t flags;
  BarCodeOptions main;    // the main symbol's options
  BarCodeOptions add_on;  // the add-on's options
  int32_t gap;            // main symbol to add-on, device units
};
static_assert(sizeof(MultiBarCodeOptions) == 72);
static_assert(offsetof(MultiBarCodeOptions, add_on) == 36);
static_assert(offsetof(MultiBarCodeOptions, gap) == 68);
// Options of F2DPDF417CodeDraw(Ex); a null pointer means all zero.
enum Pdf417Flag : uint32_t {
  kPdf417Anchor = 1u << 0,        // at the corner of the symbol's top-left, not centred
  kPdf417OuterQuiet = 1u << 1,    // the rectangle is the symbol; quiet zone painted outside
  kPdf417RowHeight = 1u << 2,
  kPdf417ModuleWidth = 1u << 3,
  kPdf417Columns = 1u << 4,
  kPdf417Rows = 1u << 5,
  kPdf417Rotation = 1u << 6,
};
struct Pdf417Options {
  uint32_t flags;
  int32_t module_width;  // logical units
  int32_t row_height;    // logical units
  int32_t rotation;      // degrees clockwise
  int32_t columns;       // 1-30
  int32_t rows;          // 3-90
};
static_assert(sizeof(Pdf417Options) == 24);
// MaxiCodeOptions.flags.
enum MaxiCodeFlag : uint32_t {
  kMaxiAnchor = 1u << 0,      // at a corner of the rectangle instead of centred
  kMaxiOuterQuiet = 1u << 1,  // the rectangle is the symbol; quiet zone painted outside
  kMaxiMode = 1u << 2,        // the mode field is given
  kMaxiRotation = 1u << 3,    // the rotation field is given
};
struct MaxiCodeOptions {
  uint32_t flags;
  int32_t mode;      // 0 standard, 1 enhanced error correction, 2 structured carrier
  int32_t rotation;  // degrees clockwise
};
static_assert(sizeof(MaxiCodeOptions) == 12);

}  // namespace barsymbols

#define BARSYMBOLS_API extern "C" __attribute__((visibility("default")))

using barsymbols::BarCodeOptions;
using barsymbols::BarCodeOptions2;
using barsymbols::BarCodeRect;
using barsymbols::Hdc;

BARSYMBOLS_API uint32_t FBarCodeGetFunc();
BARSYMBOLS_API int32_t FGetBarCodeInfo(uint32_t, uint32_t, uint32_t, uint32_t);
BARSYMBOLS_API int32_t FBarCodeDraw(Hdc hdc, BarCodeRect* rect, uint32_t type, const char* data,
                                    BarCodeOptions* options, uint16_t* error);
BARSYMBOLS_API int32_t FBarCodeDrawEx(Hdc hdc, BarCodeRect* rect, uint32_t type,
                                      const char* data, uint32_t length,
                                      BarCodeOptions* options, uint16_t* error);
BARSYMBOLS_API int32_t FGetBarCodeSize(Hdc hdc, uint32_t type, const char* data,
                                       BarCodeOptions* options, uint16_t* error);
BARSYMBOLS_API int32_t FGetBarCodeSizeEx(Hdc hdc, uint32_t type, const char* data,
                                         uint32_t length, BarCodeOptions* options,
                                         uint16_t* error);
BARSYMBOLS_API int32_t FBarCodeDraw2(Hdc hdc, BarCodeRect* rect, uint32_t type, const char* data,
                                     BarCodeOptions2* options, uint16_t* error);
BARSYMBOLS_API int32_t FBarCodeDraw2Ex(Hdc hdc, BarCodeRect* rect, uint32_t type,
                                       const char* data, uint32_t length,
                                       BarCodeOptions2* options, uint16_t* error);
BARSYMBOLS_API int32_t FGetBarCodeSize2(Hdc hdc, uint32_t type, const char* data,
                                        BarCodeOptions2* options, uint16_t* error);
BARSYMBOLS_API int32_t FGetBarCodeSize2Ex(Hdc hdc, uint32_t type, const char* data,
                                          uint32_t length, BarCodeOptions2* options,
                                          uint16_t* error);
BARSYMBOLS_API int32_t FMultiBarCodeDraw(Hdc hdc, BarCodeRect* rect, uint32_t type,
                                         const char* data,
                                         barsymbols::MultiBarCodeOptions* options,
                                         uint16_t* error);
BARSYMBOLS_API int32_t FUspBarCodeDraw(Hdc hdc, BarCodeRect* rect, const char* digits,
                                       barsymbols::PostalOptions* options, uint16_t* error);
BARSYMBOLS_API int32_t FUspBarCodeDrawEx(Hdc hdc, BarCodeRect* rect, const char* digits,
                                         barsymbols::PostalOptions* options, uint16_t* error);
BARSYMBOLS_API int32_t FGetUspBarCodeSize(Hdc hdc, int32_t digit_count, int32_t* size,
                                          barsymbols::PostalOptions* options, uint16_t* error);
BARSYMBOLS_API int32_t FGetUspBarCodeSizeEx(Hdc hdc, int32_t digit_count,
                                            barsymbols::PostalOptions* options, int32_t* size,
                                            uint16_t* error);
BARSYMBOLS_API int32_t FFIMDraw(Hdc hdc, BarCodeRect* rect, int32_t mark_kind,
                                barsymbols::PostalOptions* options, uint16_t* error);
BARSYMBOLS_API int32_t FFIMDrawEx(Hdc hdc, BarCodeRect* rect, int32_t mark_kind,
                                  barsymbols::PostalOptions* options, uint16_t* error);
BARSYMBOLS_API int32_t FGetFIMSize(Hdc hdc, int32_t* size, uint16_t* error);
BARSYMBOLS_API int32_t FGetFIMSizeEx(Hdc hdc, barsymbols::PostalOptions* options, int32_t* size,
                                     uint16_t* error);
BARSYMBOLS_API uint32_t F2DCodeGetFunc();
BARSYMBOLS_API int32_t F2DCodeDraw(Hdc hdc, BarCodeRect* rect, uint32_t kind, int32_t item_count,
                                   const barsymbols::TwoDCodeItem* items,
                                   const barsymbols::TwoDCodeOptions* options, uint16_t* error);
BARSYMBOLS_API int32_t FGet2DCodeSize(Hdc hdc, uint32_t kind, int32_t item_count,
                                      const barsymbols::TwoDCodeItem* items,
                                      const barsymbols::TwoDCodeOptions* options, int32_t* size,
                                      uint16_t* error);
BARSYMBOLS_API int32_t F2DPDF417CodeDraw(Hdc hdc, BarCodeRect* rect, const char* data,
                                         barsymbols::Pdf417Options* options, uint16_t* error);
BARSYMBOLS_API int32_t F2DPDF417CodeDrawEx(Hdc hdc, BarCodeRect* rect, const char* data,
                                           uint32_t length, barsymbols::Pdf417Options* options,
                                           uint16_t* error);
BARSYMBOLS_API int32_t F2DMaxiCodeDraw(Hdc hdc, BarCodeRect* rect, const char* data,
                                       barsymbols::MaxiCodeOptions* options, uint16_t* error);
BARSYMBOLS_API int32_t F2DMaxiCodeDrawEx(Hdc hdc, BarCodeRect* rect, const char* data,
                                         uint32_t length, barsymbols::MaxiCodeOptions* options,
                                         uint16_t* error);
