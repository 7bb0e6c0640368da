// Code 128: encoding into symbol values with code sets A, B and C, the check
// value, the module layout and the runs. GS1-128 and the payment form reuse
// the state and the steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/barcode/frame/linear_layout.h"
#include "forms/barcode/frame/linear_state.h"
#include "forms/barcode/frame/request.h"

namespace barsymbols {

// Data bytes beyond ASCII that Code 128 carries.
constexpr uint8_t kFnc1 = 0xF0, kFnc2 = 0xF1, kFnc3 = 0xF2, kFnc4 = 0xF3;

struct Code128State : LinearState {
  std::string text;             // the data copy, then the human-readable text
  std::vector<uint8_t> values;  // start, data values and switches, check value
};

// Encodes data into values with set marks (103 set A only, 104 set B only,
// 105 set C, 106 A or B). Empty when a byte cannot be encoded.
std::vector<uint8_t> Code128Encode(const uint8_t* data, int32_t length);
// How a mark that allows set A or B is resolved: Code 128 takes B only when
// the next set mark further on is B; GS1-128 takes A only when it is A.
enum class AorB { kPreferA, kPreferB };
// Turns the marks into a start character and code switches, then shifts.
std::vector<uint8_t> Code128Finish(const std::vector<uint8_t>& marked,
                                   AorB resolve = AorB::kPreferA);

// Drops control characters, DEL and bytes of 0x80 and above.
void KeepPrintable(std::string& text);

// 1, or 0 with state.error set.
int Code128Prepare(Code128State& state, const BarCodeRequest& request, bool second_generation);
// The element widths, in modules, of the values and the stop pattern (bar
// first, bars and spaces alternating), reversed at 180 and 270 degrees.
// Empty with state.error set for a value without a pattern.
std::vector<uint8_t> Code128Elements(Code128State& state);
// The modules those elements span.
int32_t Code128ModuleCount(const std::vector<uint8_t>& elements);
// The elements `module_width` wide each module, with the second generation's
// corrections (flag bit 10). 1 with the bars' length, or 0 with state.error.
int Code128Runs(Code128State& state, const std::vector<uint8_t>& elements, int32_t module_width,
                const BarWidthCorrection* corrections, BarRunList& runs, int64_t* length);
int Code128LayOut(Hdc dc, Code128State& state, SymbolLayout& layout, BarRunList& runs,
                  const BarWidthCorrection* corrections);
void Code128WriteBack(BarCodeRequest& request, const Code128State& state);

// Prepare, lay out, write back and (when `draw`) paint, with the given
// preparation step: the skeleton GS1-128 shares with Code 128.
using Code128PrepareStep = int (*)(Code128State&, const BarCodeRequest&, bool second_generation);
int Code128Run(Hdc dc, BarCodeRequest* request, const BarWidthCorrection* corrections, bool draw,
               Code128PrepareStep prepare);

int Code128Draw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection* corrections);
int Code128Size(Hdc dc, BarCodeRequest* request, const BarWidthCorrection* corrections);

}  // namespace barsymbols
