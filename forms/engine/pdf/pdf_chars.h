// The character hooks of the PDF and XLSX devices: one double-byte or
// single-byte character converted between the session's code and Shift
// JIS through the conversion handles of the open, a substitute written
// when a character cannot be converted.
#pragma once

#include <cstdint>

#include "forms/engine/pdf/pdf_device.h"

namespace formengine {

struct PdfConversion {
  uint8_t from_kind;        // code kinds: 1 Shift JIS, 2 EUC, 3 to 6 host codes, 7 "s90", 16 UCS-2
  uint8_t to_kind;
  const uint8_t* source;
  uint32_t source_length;
  uint8_t* target;
  uint32_t capacity;
  uint32_t written;
};

// The substitute of a double-byte character that cannot be converted: the
// full-width low line, in Shift JIS and in EUC.
inline constexpr uint8_t kSjisSubstitute[2] = {0x81, 0x51};
inline constexpr uint8_t kEucSubstitute[2] = {0xA1, 0xB2};
inline constexpr uint8_t kSingleSubstitute = 0x5F;   // "_"

// Converts the request's double-byte character between code kinds; the substitute when it cannot.
void zqpdf_jpn(Ditbl* ditbl, PdfDevtbl* device, PdfConversion* request);
// Converts the request's single-byte character between code kinds; "_" when it cannot.
void zqpdf_ank(Ditbl* ditbl, PdfDevtbl* device, PdfConversion* request);

}  // namespace formengine
