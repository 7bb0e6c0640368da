// Output character conversion of the Windows printer device: one character
// of the record's code converted to the Shift JIS the device draws (or the
// plane character of an extra plane), or from Shift JIS to the record's
// host code, through the iconv library, the host-code library and the
// character information library the open bound. A converter never fails
// its caller: what cannot be converted becomes the session's substitute.
#pragma once

#include <cstdint>

#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

// One character to convert. `result_length` and `plane` are written.
struct CodeRequest {
  uint8_t from;              // code type of the source (1 Shift JIS, 2 EUC, 3 to 6 host, 7 second EUC, 16 Unicode)
  uint8_t to;                // code type of the target
  const uint8_t* source;
  int32_t source_length;
  uint8_t* target;
  int32_t result_length;
  uint8_t plane;             // 1 when a plane character was produced
  int32_t capacity;          // bytes of the target
};

// The iconv handles of the device table by role.
enum ConversionSlot : int { kEucConverter = 0, kEbcdicToSjisConverter = 1, kKanaKindConverter = 2,
                            kAsciiKindConverter = 3 };

// The session flag: EUC records print through the plane characters.
inline constexpr uint32_t kOptionEucThroughPlanes = 0x0010;

// What the user-area rule makes of an EUC character.
enum class UserArea { kNotApplicable, kMapped, kSubstitute };
// The rule on (row, cell) with the area's first row byte `base`; the two
// Shift JIS bytes in `out` when mapped.
UserArea user_area_rule(uint8_t row, uint8_t cell, uint8_t base, uint8_t out[2]);

// One iconv conversion with API lock 0 held: false when the library or the
// handle is missing or the call does not succeed; the result length
// written on success.
bool iconv_character(WinDevtbl* dev, void* handle, const uint8_t* source, int32_t length, CodeRequest* request);
// Bytes copied into the target (no further than its capacity).
void put_result(CodeRequest* request, const uint8_t* bytes, int32_t length);

// The converter the device's hooks choose for a double-byte or a
// single-byte character, run on the request; a character the hooks give
// no converter is copied.
void convert_jpn(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request);
// Runs the single-byte converter the hooks choose for the request's codes, or copies the character.
void convert_ank(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request);

}  // namespace formengine

using formengine::CodeRequest;

extern "C" {
// EUC double-byte to Shift JIS through the EUC converter; four row F7 characters mapped directly.
void zqfwr_EucJpnToSjis(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request);
// EUC double-byte to Shift JIS: user rows by rule without installed iconv (rows past them substituted), else iconv.
void zqfwr_EucJpnConv(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request);
// The second EUC's double-byte character to Shift JIS through the EUC converter, else the substitute.
void zqfwr_Euc2JpnToSjis(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request);
// A host double-byte code to a 4-byte plane character by the character information library, else substitute.
void zqfwr_EbcJpnToGlyph(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request);
// Shift JIS double-byte to the host code through iconv, else the host double-byte substitute.
void zqfwr_SjisJpnToEbc(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request);
// EUC single-byte to Shift JIS: the byte after a single shift 2, else the byte itself.
void zqfwr_EucAnkToSjis(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request);
// Shift JIS single-byte to EUC: a byte from 0x80 behind a single shift 2, below it as it is.
void zqfwr_SjisAnkToEuc(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request);
// A host single-byte code to Shift JIS through the host-code library, else the single-byte substitute.
void zqfwr_EbcAnkToSjis(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request);
// Shift JIS single-byte to the host code through the host-code library, else the host substitute.
void zqfwr_SjisAnkToEbc(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request);
// A host single-byte code to Shift JIS through iconv, else the single-byte substitute.
void zqfwr_EbcAnkToSjisIconv(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request);
// Shift JIS single-byte to the host code (its ASCII or kana kind) through iconv, else the host substitute.
void zqfwr_SjisAnkToEbcIconv(Ditbl* ditbl, WinDevtbl* dev, CodeRequest* request);
// The plane of a character information font kind: 1 -> 2, 2 -> 3, 3 -> 4,
// any other -> 1.
uint8_t zqfwr_PlaneOfKind(int32_t kind);
}
