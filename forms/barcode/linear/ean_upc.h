// The EAN/UPC family: EAN-13 and EAN-8 (the data length decides between
// them), UPC-A and UPC-E, and the add-on symbol of 2 or 5 digits that stands
// beside them. These symbologies print their own human-readable digits: the
// guard bars reach into the digit line, the digits stand on white bands.
#pragma once

#include "forms/barcode/frame/request.h"

namespace barsymbols {

int EanDraw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int EanSize(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int UpcADraw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int UpcASize(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int UpcEDraw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int UpcESize(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
// The add-on has no size routine: it is measured only as part of a
// composite, which gives its module width.
int AddOnDraw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);

}  // namespace barsymbols
