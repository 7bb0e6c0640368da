// Code 128: encoding into symbol values with code sets A, B and C, the check
// value, the module layout and the runs. GS1-128 and the payment form reuse
// the state and the steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/barcode/linear_layout.h"
#include "forms/barcode/linear_state.h"
#include "forms/barcode/request.h"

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
// Turns the marks into a start character and code switches, then shifts.
std::vector<uint8_t> Code128Finish(const std::vector<uint8_t>& marked);

// 1, or 0 with state.error set.
int Code128Prepare(Code128State& state, const BarCodeRequest& request, bool second_generation);
int Code128LayOut(Hdc dc, Code128State& state, SymbolLayout& layout, BarRunList& runs,
                  const BarWidthCorrection* corrections);
void Code128WriteBack(BarCodeRequest& request, const Code128State& state);

int Code128Draw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection* corrections);
int Code128Size(Hdc dc, BarCodeRequest* request, const BarWidthCorrection* corrections);

}  // namespace barsymbols
