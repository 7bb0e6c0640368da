// Fonts of the Windows printer device: the character layer's font request,
// the selection of a logical font for it in the device's twips, the face
// check through the device's font enumeration, creation and release.
#pragma once

#include <cstdint>

#include "forms/engine/printer/device/printer_device.h"
#include "forms/platform/members/drawing_records.h"

namespace formengine {

// Bits of a font request.
inline constexpr uint8_t kMagnifyFactors = 0x80;      // `magnify`: mag_x and mag_y apply
inline constexpr uint8_t kStyleItalic = 0x01;
inline constexpr uint8_t kStyleBold = 0x02;
inline constexpr uint8_t kSizeHalfWidth = 0x01;
inline constexpr uint8_t kSizeHalfBoth = 0x02 | 0x04;
inline constexpr uint8_t kSizeDoubleWidth = 0x10;
inline constexpr uint8_t kSizeDoubleHeight = 0x20;
inline constexpr uint8_t kPitchFixed = 0x02;
inline constexpr uint8_t kFaceGothic = 1;
inline constexpr uint8_t kFaceProportional = 2;
inline constexpr uint8_t kCheckFace = 0x01;
inline constexpr uint8_t kCharDoubleByte = 2;
inline constexpr uint8_t kShiftJisCharset = 128;
inline constexpr uint32_t kFaceBuffer = 512;          // the ANK and kanji face buffers of DEVTBL

// What the character layer asks for at a font change. Sizes are tenths of a
// point; the face holds up to 32 bytes and its terminator.
struct FontRequest {
  int16_t size;
  uint16_t angle;            // degrees; 0 follows the page rotation
  uint8_t magnify;
  uint8_t style;
  uint8_t size_flags;
  uint8_t mag_x;
  uint8_t mag_y;
  uint8_t vertical;          // 1: vertical writing
  uint8_t pitch_flags;
  uint8_t face_kind;         // 1 Gothic, 2 proportional, else Mincho
  int32_t avg_width5;        // five times the measured average width
  uint8_t check_face;
  uint8_t char_kind;
  char face[33];
  printplatform::TextMetricA metrics;  // of the font selected last
  // The character output's part of the request: the attribute pitch and
  // the nominal width of the class (engine units), and whether this is the
  // last fallback of a page's default font (its face is then remembered).
  int32_t attr_pitch;
  int32_t nominal_width;
  uint8_t last_resort;
};

// Font classes of a request (`face_kind`) as the font chains set them.
inline constexpr uint8_t kClassOrdinary = 0;
inline constexpr uint8_t kClassGothic = 1;
inline constexpr uint8_t kClassOcr = 2;

// Modes of the enumeration callback.
enum FontSearchMode : int32_t { kFontCollect = 0, kFontMincho = 1, kFontGothic = 2, kFontProbe = 3 };
// Probe results.
inline constexpr uint8_t kProbeRaster = 1;
inline constexpr uint8_t kProbeDevice = 2;
inline constexpr uint8_t kProbeTrueType = 4;

// The context record of `zqfcm319_fonts`.
struct FontSearch {
  FontTable* fonttbl;
  int32_t mode;
  int32_t count;             // fonts seen
  uint8_t result;            // probe: the font's kind
  uint8_t char_set;          // probe: the font's character set
};

// The enumeration of one face (or of all faces) on the draw context with
// the device's callback; the enumeration's error in `error`.
int32_t enumerate_face(WinDevtbl* dev, const char* face, FontSearch& search, uint32_t* error);
// A face name copied into a 32-byte font description: at most 31 bytes,
// never a lead byte without its trail.
void copy_face(char* to, const char* from);
// The error context of the device's session.
ZqErrCtx* device_error_context(WinDevtbl* dev);

}  // namespace formengine

using formengine::FontRequest;

extern "C" {
// Works out and selects the font of `face` for the request; 0, or -1 (also a double-byte font not in Shift JIS).
int32_t zqfcm310_slfnt(Ditbl* ditbl, WinDevtbl* dev, const char* face, FontRequest* request);
// Selects the requested font: 1 the current one serves, 0 made anew, -1 the face is not found or not made.
int32_t zqfcm311_gtfnt(WinDevtbl* dev, FontRequest* request);
// Creates the requested font, selects it on the draw context and reads its metrics; 0 or -1.
int32_t zqfcm312_crfnt(WinDevtbl* dev, FontRequest* request);
__attribute__((visibility("default"))) int32_t zqfcm319_fonts(const printplatform::LogFontA* font, const printplatform::TextMetricA* metric, uint32_t type,
                       intptr_t search);
// Sets the field's single-byte (`which` not 0) or double-byte face name from `text`; 0.
int32_t zqfwr_SetFontName(Ditbl* ditbl, WinDevtbl* dev, const char* text, int32_t length, int32_t which);
// Deletes the current font (the first one selected again) and clears the requested and current fonts.
void zqfwr_ReleaseFont(WinDevtbl* dev, formengine::FontTable* fonttbl);
}
