// The linear symbologies the library draws, and their routines. A type that
// is not listed is unknown to the drawing and size entries (error 256).
#pragma once

#include "forms/barcode/linear/code128.h"
#include "forms/barcode/linear/code39_data_identifier.h"
#include "forms/barcode/linear/ean_upc.h"
#include "forms/barcode/linear/gs1_128.h"
#include "forms/barcode/linear/payment_form.h"
#include "forms/barcode/frame/request.h"
#include "forms/barcode/linear/two_of_five.h"
#include "forms/barcode/linear/wide_narrow.h"

namespace barsymbols {

// X(type, draw routine, size routine)
#define BARSYMBOLS_LINEAR_SYMBOLOGIES(X)                       \
  X(kTypeEan1, EanDraw, EanSize)                               \
  X(kTypeEan2, EanDraw, EanSize)                               \
  X(kTypeEan8, EanDraw, EanSize)                               \
  X(kTypeEan13, EanDraw, EanSize)                              \
  X(kTypeNw7, NW7Draw, NW7Size)                                \
  X(kTypeCode39, Code39Draw, Code39Size)                       \
  X(kTypeCode128, Code128Draw, Code128Size)                    \
  X(kTypeItf, ItfDraw, ItfSize)                                \
  X(kTypeIndustrial2of5, Industrial2of5Draw, Industrial2of5Size) \
  X(kTypeItf14, Itf14Draw, Itf14Size)                          \
  X(kTypeItf16, Itf16Draw, Itf16Size)                          \
  X(kTypeItf6, Itf6Draw, Itf6Size)                             \
  X(kTypeUpcA, UpcADraw, UpcASize)                             \
  X(kTypeUpcE, UpcEDraw, UpcESize)                             \
  X(kTypeCode39DataIdStrict, Code39DataIdStrictDraw, Code39DataIdStrictSize) \
  X(kTypeCode39DataIdLenient, Code39DataIdLenientDraw, Code39DataIdLenientSize) \
  X(kTypeGs1_128, Gs1Draw, Gs1Size)                            \
  X(kTypeGs1_128Payment, PaymentDraw, PaymentSize)             \
  X(kTypeAddOn, AddOnDraw, nullptr)

}  // namespace barsymbols
