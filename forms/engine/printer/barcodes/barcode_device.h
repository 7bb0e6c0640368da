// Bar codes on the Windows printer device: the bar code commands of the
// stream (66 basic, 67 extended items) read from their bytes, the bindings
// of the bar code library (module 20) and the postal bar code library
// (module 21), and the routines that fill the libraries' option records,
// fit the rectangles and draw. Every rectangle handed to a library is in
// device pixels, drawn with the device context in MM_TEXT and black text.
// A symbol that cannot be drawn keeps the session's first kept error and
// the job goes on.
#pragma once

#include <cstdint>

#include "forms/barcode/barcode.h"
#include "forms/engine/printer/barcodes/barcode_defaults.h"
#include "forms/engine/result/error_context.h"
#include "forms/platform/printplatform.h"

namespace formengine {

struct Ditbl;
struct WinDevtbl;

inline constexpr uint32_t kBarItemHead = 12;    // command 66
inline constexpr uint32_t kBarItemExHead = 44;  // command 67
inline constexpr uint32_t kBarDataLimit = 63;   // basic items and POSTNET: a 64-byte buffer
inline constexpr uint32_t kPostBarDataLimit = 20;
inline constexpr uint32_t kBarAddOnLimit = 5;

// The basic bar code item of command 66 (a 12-byte head, then the data).
struct ZqBarItem {
  uint8_t kind;          // 1 NW-7, 2 and 3 EAN, 4 Code 39, 5 Industrial 2 of 5, other ITF
  uint8_t flags;         // bit 0 no check digit, bits 1 and 2 options
  uint16_t length;
  int32_t module_width;  // 1/7200 inch, 0 default
  int32_t height;        // 1/7200 inch, 0 from the height table
  const uint8_t* data;
};

// The extended bar code item of command 67 (a 44-byte head, then the data).
struct ZqBarItemEx {
  uint8_t code;
  uint8_t flags;         // bit 0 no check digit, 1 and 2 options, 3 postal, 6 no bit-14 value, 7 add-on
  uint8_t rotation;      // 0 none, 1 270, 2 180, 3 90 degrees
  char add_on[kBarAddOnLimit];
  uint16_t add_on_length;
  uint16_t length;
  int32_t height;        // 1/7200 inch
  int32_t width;         // 1/7200 inch
  uint8_t level_2d, count_2d, option_2d;
  uint8_t options;       // bits 0 and 1
  uint8_t micrometres[4];  // code 11: ratio tenths, narrow and wide width in µm, flag byte
  uint8_t ratio_narrow, ratio_wide, ratio_tenths;
  uint16_t module_width;   // 1/7200 inch, 0 for the library's choice
  int32_t gap;             // 1/7200 inch
  uint8_t text_mode;       // 0 default, 1 off, 2 on
  const uint8_t* data;
};

// The items read from a command's bytes: false when the head is short or
// the data length (with the add-on digits) runs past the bytes given.
bool read_bar_item(const void* bytes, uint32_t size, ZqBarItem* item);
// Reads the extended item's head fields from their offsets and its data from byte 44.
bool read_bar_item_ex(const void* bytes, uint32_t size, ZqBarItemEx* item);

// The bar code library's entries, bound in this order by their names of
// the engine's string table.
enum BarEntry : uint8_t {
  kGetFunc, kDraw2, kGetSize2, kMultiDraw, kDraw2Ex, kUspDraw, kGetUspSize, kFimDraw, kGetFimSize,
  k2DDraw, k2DGetFunc, kGet2DSize, kPdfDraw, kPdfDrawEx, kMaxiDraw, kMaxiDrawEx, kGetSize2Ex, kBarEntries
};
enum PostEntry : uint8_t { kPostGetSize, kPostDraw, kPostEntries };

// The postal bar code library's block (32 bytes on the 32-bit system; the
// data pointer is native here).
struct PostBarCodeBlock {
  int32_t left, top, right, bottom;  // pixels
  const char* data;                  // NUL-terminated, at most 20 characters
  int32_t unit;                      // 90
  int32_t angle;                     // 0, 90, 180, 270
  int32_t flag;                      // bit 3 of the item's flags
};

// The bar code state of the device, kept while it is open.
struct BarDeviceState {
  ModHandle library;
  void* entries[kBarEntries];
  ModHandle postal;
  void* postal_entries[kPostEntries];
  uint8_t drawn;               // a bar code command reached the device
  uint8_t correction_allowed;  // the payment-form correction may be used
};

extern "C" {
using GetFuncEntry = uint32_t (*)();
using Draw2Entry = decltype(&FBarCodeDraw2);
using Draw2ExEntry = decltype(&FBarCodeDraw2Ex);
using GetSize2Entry = decltype(&FGetBarCodeSize2);
using GetSize2ExEntry = decltype(&FGetBarCodeSize2Ex);
using MultiDrawEntry = int32_t (*)(barsymbols::Hdc, BarCodeRect*, uint32_t, const char*, void*, uint16_t*);
using UspDrawEntry = decltype(&FUspBarCodeDraw);
using GetUspSizeEntry = decltype(&FGetUspBarCodeSize);
using FimDrawEntry = decltype(&FFIMDraw);
using GetFimSizeEntry = decltype(&FGetFIMSize);
using TwoDDrawEntry = decltype(&F2DCodeDraw);
using Get2DSizeEntry = decltype(&FGet2DCodeSize);
using PdfDrawExEntry = decltype(&F2DPDF417CodeDrawEx);
using MaxiDrawExEntry = decltype(&F2DMaxiCodeDrawEx);
using PostGetSizeEntry = int32_t (*)(void* dc, PostBarCodeBlock* block, int32_t* size, uint16_t* error);
using PostDrawEntry = int32_t (*)(void* dc, PostBarCodeBlock* block, uint16_t* error);
}

// The main symbol's and the add-on's options of FMultiBarCodeDraw (76 bytes).
struct BarCodeMultiRequest {
  uint32_t word;
  BarCodeOptions main;
  BarCodeOptions add_on;
  uint8_t reserved[8];
};
static_assert(sizeof(BarCodeMultiRequest) == 76);

// The first kept error of the session: stored only when none is kept yet.
void keep_bar_error(ZqErrCtx* ctx, uint32_t code, uint32_t detail, const char* routine);
// A library error: `data_code` for 1 and 16 to 19, else `other`.
uint32_t bar_library_code(uint16_t error, uint32_t data_code, uint32_t other);
// A call trace under the bar code source names.
void bar_trace(ZqErrCtx* ctx, const char* routine, const char* callee, int32_t line, uint32_t value = 0);
// A call trace under the two-dimensional symbols' source name.
void bar2d_trace(ZqErrCtx* ctx, const char* routine, const char* callee, int32_t line, uint32_t value = 0);
// Pixels of a length in 1/7200 inch at a resolution.
inline int32_t bar_pixels(int64_t units, int32_t dpi) { return static_cast<int32_t>(units * dpi / 7200); }
// The printer's horizontal dots per inch.
int32_t dpi_x(const Ditbl* ditbl);
// The printer's vertical dots per inch.
int32_t dpi_y(const Ditbl* ditbl);
// The angle of a rotation code (0, 270, 180, 90).
int32_t bar_angle(uint8_t rotation);

// The device context saved, in black text and MM_TEXT, restored when the
// scope ends. `failed_call` names the call that failed (null: ready).
class BarDrawState {
 public:
  explicit BarDrawState(void* dc);
  ~BarDrawState();
  BarDrawState(const BarDrawState&) = delete;
  BarDrawState& operator=(const BarDrawState&) = delete;
  const char* failed_call() const { return failed_; }
  uint32_t error() const { return error_; }

 private:
  void* dc_;
  int32_t saved_ = 0;
  const char* failed_ = nullptr;
  uint32_t error_ = 0;
};

// A memory device context compatible with the device's, in black text and
// MM_TEXT with a 1 x 1 bitmap selected, for a trial drawing; given back
// when the scope ends. `failed_call` names the call that failed.
class BarMeasureDc {
 public:
  explicit BarMeasureDc(void* reference, bool want_size = false);
  ~BarMeasureDc();
  BarMeasureDc(const BarMeasureDc&) = delete;
  BarMeasureDc& operator=(const BarMeasureDc&) = delete;
  barsymbols::Hdc dc() const { return static_cast<barsymbols::Hdc>(dc_); }
  const char* failed_call() const { return failed_; }
  uint32_t error() const { return error_; }
  int32_t horz_res() const { return horz_; }
  int32_t vert_res() const { return vert_; }

 private:
  void* dc_ = nullptr;
  void* bitmap_ = nullptr;
  void* previous_ = nullptr;
  const char* failed_ = nullptr;
  uint32_t error_ = 0;
  int32_t horz_ = 0, vert_ = 0;
};

// An item that cannot be drawn as given: "9K" kept, traced; 0.
int32_t refuse_bar_item(ZqErrCtx* ctx, const char* routine, const char* check, int32_t line);
// The bar code library bound for a routine: false with 0x02B13434 and the
// system error kept (traced under the 2D source name when `two_d`).
bool bar_library_bound(ZqErrCtx* ctx, WinDevtbl* dev, const char* routine, bool two_d = false);
// The drawing state ready: false with `code` and the system error kept.
bool bar_state_ready(ZqErrCtx* ctx, const BarDrawState& state, uint32_t code, const char* routine,
                     bool two_d = false);
// A two-dimensional symbol's rectangle from the current position and the
// item's width and height.
BarCodeRect item_rect_2d(const Ditbl* ditbl, const WinDevtbl* dev, const ZqBarItemEx* item);
// Releases the bindings (the device close).
void release_bar_libraries(WinDevtbl* dev);
// Binds the postal library: 0, or -1 with the system error and the label.
int32_t bind_postal_library(WinDevtbl* dev, uint32_t* error, const char** label);

}  // namespace formengine

using formengine::ZqBarItem;
using formengine::ZqBarItemEx;

extern "C" {
// Draws a basic item's bar code at the current place; 0 (a failure kept as the session's), -1 job cancelled.
int32_t zqfwr049_wrbcd(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev, const void* bytes,
                       uint32_t size);
// Draws an extended item: linear with add-on, postal or 2D by its code; 0 (failures kept), -1 job cancelled.
int32_t zqfwr030_wrrbc(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev, const void* bytes,
                       uint32_t size);
// Binds the bar code library's entries unless bound; 0, or -1 with `system_error` and a trace.
int32_t zqfwr036_barcd(ZqErrCtx* ctx, formengine::WinDevtbl* dev, uint32_t* system_error);
// Fills `options` from a basic (`mode` 0) or extended item, its add-on digits put after the data; 0, else refused.
int32_t zqfwr040_SetBarParam(int32_t mode, const void* item, BarCodeOptions2* options, uint32_t type,
                             int32_t module_width, char* data, uint32_t* length, int32_t* add_on, ZqErrCtx* ctx,
                             formengine::Ditbl* ditbl);
// Sets the options of a width given in micrometres: module, gap and ratio in pixels, the turn, text; 0.
int32_t zqfwr_SetBarParamUm(formengine::Ditbl* ditbl, const ZqBarItemEx* item, BarCodeOptions2* options);
// The bar height in 1/100 inch: the item's own, or by module width and kind from the table of defaults.
uint8_t zqfwr_BarHeight(int32_t height, int32_t vertical_dpi, int32_t module_width, uint8_t kind);
// Copies the data into `buffer` (a payment code's check digit added); its length for Code 128 kinds, else 0.
uint32_t zqfwr_BarData(formengine::Ditbl* ditbl, uint32_t type, const uint8_t* data, uint32_t length, char* buffer,
                       uint32_t size);
// Fits `rect` to the symbol drawn from its corner (measured, or drawn on a trial context); 1, or 0 kept.
int32_t zqfwr107_BcdArea(int32_t multi, ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                         const ZqBarItemEx* item, uint32_t type, uint32_t length, const char* data, void* options,
                         BarCodeRect* rect);
// Draws a postal bar code at the current place through the postal library; 1 drawn, 0 failure kept.
int32_t zqfwr050_wrpst(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev, const ZqBarItemEx* item);
// Draws a US postal bar code or facing identification mark at the current place; 1 drawn, 0 failure kept.
int32_t zqfwr100_wruspost(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                          const ZqBarItemEx* item);
// Draws a QR Code family symbol (model 1, 2 or Micro) of the item's level, turn and module; 1 drawn, 0 failure kept.
int32_t zqfwr101_wr2dbar(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                         const ZqBarItemEx* item);
// Draws a PDF417 symbol of the item's turn and module width at its place; 1 drawn, 0 failure kept.
int32_t zqfwr102_wrpdfbar(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                          const ZqBarItemEx* item);
// Draws a MaxiCode symbol in the item's mode (level 2-5) and turn at its place; 1 drawn, 0 failure kept.
int32_t zqfwr103_wrmaxibar(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                           const ZqBarItemEx* item);
// The QR Code symbol's rectangle at the item's place, sized by the library when a module size is set; 1 or 0.
int32_t zqfwr104_BcdAreaQR(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                           const ZqBarItemEx* item, uint32_t kind, const barsymbols::TwoDCodeItem* block,
                           barsymbols::TwoDCodeOptions* options, BarCodeRect* rect);
// The PDF417 symbol's rectangle at the item's place, measured on a trial context when anchored; 1 or 0.
int32_t zqfwr105_BcdAreaPDF(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                            const ZqBarItemEx* item, uint32_t length, const char* data,
                            barsymbols::Pdf417Options* options, BarCodeRect* rect);
// The MaxiCode symbol's rectangle at the item's place, measured on a trial context when anchored; 1 or 0.
int32_t zqfwr106_BcdAreaMAXI(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                             const ZqBarItemEx* item, uint32_t length, const char* data,
                             barsymbols::MaxiCodeOptions* options, BarCodeRect* rect);
}
