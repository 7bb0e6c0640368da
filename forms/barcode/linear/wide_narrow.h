// Code 39 and NW-7 (Codabar): discrete symbologies of narrow and wide
// elements, drawn by one engine with a parameter set per symbology.
#pragma once

#include "forms/barcode/frame/linear_layout.h"
#include "forms/barcode/frame/request.h"

namespace barsymbols {

struct WideNarrowParams {
  const PatternEntry* table;
  const PatternIndex* index;  // the table's
  uint32_t accepted_flags;
  char start_stop;  // 0: none
  int elements;     // per character
  int check_kind;   // 1 modulo 16, 2 modulo 43
};

extern const PatternEntry kCode39Table[];
extern const PatternEntry kNw7Table[];
extern const PatternIndex kCode39Index;
extern const PatternIndex kNw7Index;
extern const WideNarrowParams kCode39Params;
extern const WideNarrowParams kNw7Params;

int WideNarrowDraw(Hdc dc, BarCodeRequest* request, const WideNarrowParams& params);
int WideNarrowSize(Hdc dc, BarCodeRequest* request, const WideNarrowParams& params);

int Code39Draw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int Code39Size(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int NW7Draw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int NW7Size(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);

}  // namespace barsymbols
