// The module patterns of the EAN/UPC family (EAN-13, EAN-8, UPC-A, UPC-E and
// the 2- and 5-digit add-on): number sets, parity rows, the conversion of a
// module list into bar and space widths, and the frame that turns a box laid
// out upright into device units at the symbol's rotation.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/barcode/frame/linear_fit.h"
#include "forms/barcode/frame/linear_layout.h"
#include "forms/barcode/frame/linear_state.h"
#include "forms/barcode/frame/request.h"
#include "platform/gdi/types.h"

namespace barsymbols {

// One entry per module in drawing order: 1 dark, 0 light.
using ModuleList = std::vector<uint8_t>;

// Appends a pattern written as "0" and "1" characters.
void AppendModules(ModuleList& modules, const char* pattern);
// Appends the seven modules of `digit` ("0" to "9") in number set 'A', 'B'
// or 'C'. 0, or 258 for a byte that is not a digit.
uint16_t AppendDigitModules(ModuleList& modules, char digit, char number_set);

// Number sets of the six left-half digits of EAN-13, keyed by the leading
// digit ("AABABB" for "1").
const char* Ean13ParityRow(char leading);
// Number sets of the six UPC-E data digits (number system 0), keyed by the
// check digit ("BBBAAA" for "0").
const char* UpcEParityRow(char check);
// Parity value of an add-on of 2 or 5 digits: (10 x d1 + d2) mod 4, or
// (3 x (d1 + d3 + d5) + 9 x (d2 + d4)) mod 10.
int AddOnParityValue(const char* digits, int count);
// Number sets of the add-on's digits for its parity value.
const char* AddOnParityRow(int count, int value);

// Merges runs of dark and light modules into a BarRunList (a run of k
// modules is k x module width wide), ending at the first empty run. 0, or
// 17 when a width overflows.
uint16_t ModulesToRuns(const ModuleList& modules, int32_t module_width, BarRunList& runs);

// The digit line of the family: cells of seven modules with `pitch_gap`
// between them, the text height for that cell and the gap (neither with
// flag bit 23), then the heights across the bars for a digit pitch of
// `pitch`. Starts `layout` afresh. 0 or an error code (256 when the
// rectangle has no height to fit and no bar height is given).
uint16_t LayDigitLine(LinearState& state, SymbolLayout& layout, int32_t pitch_gap, int32_t pitch,
                      AcrossHeights& heights);

// Writes the values used into the request: those every linear symbology
// writes, and no element ratio, inter-character gap or extension.
void WriteEanResults(const LinearState& state, BarCodeRequest& request);

// Turns boxes laid out upright (u along the bars' sequence from the
// symbol's start, v across from the side the bars stand on) into device
// rectangles inside a symbol area of `length` by `thickness` at `origin`,
// turned clockwise by `rotation`. Halvings made upright therefore mirror in
// the turned symbol.
struct UprightFrame {
  int32_t origin_x = 0, origin_y = 0;
  int32_t length = 0, thickness = 0;
  int32_t rotation = 0;

  bool across() const { return rotation == 90 || rotation == 270; }
  platform::gdi::Rect box(int32_t u, int32_t v, int32_t along, int32_t over) const;
  // Upright extent along and across of a turned device bitmap w x h.
  int32_t along_of(int32_t w, int32_t h) const { return across() ? h : w; }
  int32_t over_of(int32_t w, int32_t h) const { return across() ? w : h; }
};

}  // namespace barsymbols
