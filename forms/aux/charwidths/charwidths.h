// charwidths: country information, character classes and character width
// classes for the forms print side. The print platform imports the entries
// by their ordinals on the original system; ELF binds by name, and the
// ordinals stay here as documentation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/device_context.h"

#define CHARWIDTHS_API extern "C" __attribute__((visibility("default")))

namespace charwidths {

enum CharwidthsOrdinal : int {
  kOrdinalGetCharType = 2,
  kOrdinalGetCountryInfo = 3,
  kOrdinalGetCountryCode = 4,
  kOrdinalGetUcs2DoubleSpace = 5,
  kOrdinalGetCharWidth = 7,
};

using Hdc = platform::gdi::DeviceContext*;

// The 728-byte country record, filled for the caller. Text slots hold a
// zero-terminated string in the country's code page, zero after it; numbers
// are little-endian. Byte-exact: the print platform reads it by offset.
struct MdwCountryInfo {
  uint16_t countryCode;        // the number read from the setting
  char code[16];               // the entry's code as decimal text
  char fullWidthSpace[16];
  char insertMark[16];
  char blankMark[16];
  char alphabeticMode[16];
  char numericMode[16];
  char kanaMode[16];
  char editLabel[16];
  char copyLabel[16];
  char pasteLabel[16];
  char communicating[16];
  char displayFont[16];
  uint8_t reserved1[112];
  char progressTitle[16];
  char printing[16];
  char cancelLabel[16];
  char progressFont[16];
  uint8_t reserved2[16];
  char secondFont[16];
  uint8_t reserved3[194];
  uint32_t screenLengths[11];  // of fullWidthSpace .. displayFont
  uint8_t reserved4[24];
  uint32_t progressLengths[4];  // of progressTitle .. progressFont
  uint32_t secondFontLength;
  uint8_t reserved5[44];
};
static_assert(sizeof(MdwCountryInfo) == 728);
static_assert(offsetof(MdwCountryInfo, code) == 2);
static_assert(offsetof(MdwCountryInfo, displayFont) == 178);
static_assert(offsetof(MdwCountryInfo, progressTitle) == 306);
static_assert(offsetof(MdwCountryInfo, secondFont) == 386);
static_assert(offsetof(MdwCountryInfo, screenLengths) == 596);
static_assert(offsetof(MdwCountryInfo, progressLengths) == 664);
static_assert(offsetof(MdwCountryInfo, secondFontLength) == 680);

}  // namespace charwidths

CHARWIDTHS_API int32_t MdwGetCountryInfo(charwidths::MdwCountryInfo* info);
CHARWIDTHS_API uint16_t MdfGetCountryCode();
CHARWIDTHS_API int32_t MdwGetCharType(const uint8_t* byte);
CHARWIDTHS_API uint16_t MdfGetUcs2DoubleSpace();
CHARWIDTHS_API void MdwGetCharWidth(charwidths::Hdc hdc, uint8_t* table);
